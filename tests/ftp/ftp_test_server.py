"""A real FTP server on loopback for the tests and benchmarks of the FTP client.

Serves --root with two users: "wertan" with password "tajne", and "bezhasla", whom the server
logs in at USER (answered 230, no PASS wanted). Listens on a free port chosen by the system and
prints "PORT <number>" once it accepts connections. Ends when its standard input closes, so it
never outlives the process that started it.

Faults on demand, for the tests of failed uploads:
  --read-only DIR       DIR (relative to the root) may be listed and read, not written (STOR 550)
  --no-rename           RNFR is refused with 502
  --drop-stor-after N   the control and data connections are dropped once a STOR has received
                        N bytes
  --idle-timeout S      a control connection that sends nothing for S seconds is closed (a
                        server that stops waiting for a client)

Encryption, with a self-signed certificate for "localhost" and its key in one PEM file, made
here when the file does not exist yet (so a test can keep one certificate across servers):
  --tls explicit CERT   AUTH TLS, then TLS required on the control and data connections
  --tls implicit CERT   TLS from the first byte of every connection, as on port 990
"""
import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class Handler(FTPHandler):
    auth_failed_timeout = 0
    no_rename = False

    def ftp_USER(self, line):
        if line == "bezhasla" and not self.authenticated:
            self.username = line
            self.handle_auth_success(self.authorizer.get_home_dir(line), "", "Zalogowano bez hasla.")
            return
        FTPHandler.ftp_USER(self, line)

    def ftp_RNFR(self, path):
        if Handler.no_rename:
            self.respond("502 Zmiana nazwy niedozwolona.")
            return
        FTPHandler.ftp_RNFR(self, path)


class EarlyHandshakeDTPHandler(TLS_DTPHandler):
    # A client may begin a data connection's handshake before it sends the transfer command (curl
    # does); the base class takes any readable data connection without a transfer for a closed one.
    def readable(self):
        if not self.receive and not self._initialized:
            return self._ssl_accepting or self._ssl_want_read
        return TLS_DTPHandler.readable(self)


class TlsHandler(TLS_FTPHandler):
    dtp_handler = EarlyHandshakeDTPHandler
    auth_failed_timeout = 0
    tls_control_required = True
    tls_data_required = True
    ftp_USER = Handler.ftp_USER
    ftp_RNFR = Handler.ftp_RNFR


class ImplicitTlsHandler(TlsHandler):
    def handle(self):
        # The handshake comes first; the greeting follows once it is done.
        self.secure_connection(self.ssl_context)

    def handle_ssl_established(self):
        TLS_FTPHandler.handle(self)


class DroppingDTPHandler(DTPHandler):
    drop_after = None

    def handle_read(self):
        DTPHandler.handle_read(self)
        if self.drop_after is not None and self.receive and self.tot_bytes_received >= self.drop_after:
            self.cmd_channel.close()
            self.close()

    handle_read_event = handle_read  # the base class calls its own handle_read through this name


def make_certificate(path):
    from OpenSSL import crypto
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = "localhost"
    cert.get_subject().O = "Wertan test"
    cert.set_serial_number(int.from_bytes(os.urandom(8), "big"))
    cert.gmtime_adj_notBefore(-3600)
    cert.gmtime_adj_notAfter(2 * 24 * 3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.sign(key, "sha256")
    with open(path, "wb") as out:
        out.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
        out.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--read-only", action="append", default=[])
    parser.add_argument("--no-rename", action="store_true")
    parser.add_argument("--drop-stor-after", type=int)
    parser.add_argument("--tls", nargs=2, metavar=("MODE", "CERT"))
    parser.add_argument("--idle-timeout", type=float)
    args = parser.parse_args()
    handler = Handler
    if args.tls:
        handler = ImplicitTlsHandler if args.tls[0] == "implicit" else TlsHandler
        if not os.path.exists(args.tls[1]):
            make_certificate(args.tls[1])
        handler.certfile = args.tls[1]

    authorizer = DummyAuthorizer()
    authorizer.add_user("wertan", "tajne", args.root, perm="elradfmwMT")
    authorizer.add_user("bezhasla", "", args.root, perm="elradfmwMT")
    for folder in args.read_only:
        authorizer.override_perm("wertan", os.path.join(args.root, folder), "elr", recursive=True)
    handler.authorizer = authorizer
    if args.idle_timeout is not None:
        handler.timeout = args.idle_timeout
    Handler.no_rename = args.no_rename
    if args.drop_stor_after is not None:
        DroppingDTPHandler.drop_after = args.drop_stor_after
        Handler.dtp_handler = DroppingDTPHandler
    server = FTPServer((args.host, 0), handler)
    server.max_cons = 512

    def watch_stdin():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(timeout=0.5, handle_exit=False)


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.ERROR)
    main()
