/*
 * Speaks SFTP through libssh for one connection at a time. open() connects, checks the host key
 * against known_hosts or the site's trusted fingerprint, logs in and starts the SFTP subsystem,
 * reporting the login folder. The requests that follow run one at a time and block. Each returns
 * an empty text on success or a Polish error, most of them built by failure() from the SFTP status
 * and libssh's own message. callbacks_ supplies the log, the trust and passphrase questions and an
 * abort check that is polled between blocks. interrupt() shuts the socket down under socketLock_
 * so that reads and writes on it end, and close() frees everything.
 */
#include "ftp/sftp_connection.h"

#include "ftp/download_file.h"
#include "ftp/sftp_listing.h"
#include "ftp/sftp_packets.h"
#include "text/error_text.h"

#include <QDir>
#include <QFile>
#include <QSslSocket>

#include <libssh/libssh.h>
#include <libssh/server.h> // ssh_send_keepalive, which clients use as well
#include <libssh/sftp.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>

#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace wertan::ftp {

namespace {

// Reads go out as this many requests of this size at once, so that the server streams the file
// instead of answering one block per round trip.
constexpr std::uint32_t kReadBlock = 64 * 1024;
// With 64 KiB blocks, 32 requests keep up to 2 MiB asked for ahead of the block being read.
constexpr int kReadsInFlight = 32;
// Writes likewise: this many requests are sent before the first answer is awaited.
constexpr std::size_t kWriteBlock = 64 * 1024;
// Likewise, up to 32 × 64 KiB = 2 MiB of file data may be sent but not yet confirmed by the
// server.
constexpr int kWritesInFlight = 32;
// The key file is imported at most this many times: once with again false, then up to twice more
// with again set after a wrong passphrase.
constexpr int kPassphraseAttempts = 3;

// This is the error of a request stopped through callbacks_.aborted. open() compares errors
// against this exact text to tell an abort from other failures.
const char* const kAborted = "Przerwano na życzenie użytkownika.";

// Wraps the displayed form of a remote name in Polish quotation marks, as every error shows it.
QString quoted(const std::string& name) {
    return QStringLiteral("„%1”").arg(displayName(name));
}

// Turns an SFTP status code into a Polish reason. Codes not listed, SSH_FX_OK among them, give an
// empty text, which failure() replaces with libssh's message.
QString sftpReason(int code) {
    switch (code) {
    case SSH_FX_EOF:
        return QStringLiteral("nieoczekiwany koniec pliku");
    case SSH_FX_NO_SUCH_FILE:
        return QStringLiteral("nie ma takiego pliku ani folderu");
    case SSH_FX_PERMISSION_DENIED:
        return QStringLiteral("brak uprawnień");
    case SSH_FX_FAILURE:
        return QStringLiteral("serwer odmówił wykonania");
    case SSH_FX_BAD_MESSAGE:
        return QStringLiteral("serwer nie zrozumiał żądania");
    case SSH_FX_NO_CONNECTION:
    case SSH_FX_CONNECTION_LOST:
        return QStringLiteral("połączenie z serwerem zostało zerwane");
    case SSH_FX_OP_UNSUPPORTED:
        return QStringLiteral("serwer nie obsługuje tego działania");
    case SSH_FX_FILE_ALREADY_EXISTS:
        return QStringLiteral("plik już istnieje");
    case SSH_FX_WRITE_PROTECT:
        return QStringLiteral("nośnik jest zabezpieczony przed zapisem");
    default:
        return {};
    }
}

// The key files of libssh free themselves with the scope.
struct KeyDeleter {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<ssh_key>, KeyDeleter>;

// Frees the attribute records that sftp_stat and sftp_readdir hand out, so every early return
// releases them.
struct AttributesDeleter {
    void operator()(sftp_attributes attributes) const { sftp_attributes_free(attributes); }
};
using Attributes = std::unique_ptr<std::remove_pointer_t<sftp_attributes>, AttributesDeleter>;

// Travels through libssh's userdata pointer to answerPassphrase. asked tells a wrong passphrase
// apart from a file libssh rejected without asking, and cancelled marks the user giving no
// passphrase.
struct PassphraseRequest {
    const SftpCallbacks* callbacks;
    QString keyFile;
    bool again = false;
    bool asked = false;
    bool cancelled = false;
};

// The libssh authentication callback: it asks callbacks_.passphrase and copies the UTF-8 answer,
// NUL-terminated, into libssh's buffer. It returns -1, failing the import, when there is no answer
// or the answer and its terminator do not fit; for example, a 10-byte passphrase needs a length of
// at least 11.
int answerPassphrase(const char*, char* buffer, size_t length, int, int, void* userdata) {
    auto* request = static_cast<PassphraseRequest*>(userdata);
    request->asked = true;
    const std::optional<QString> answer =
        request->callbacks->passphrase ? request->callbacks->passphrase(request->keyFile, request->again)
                                       : std::nullopt;
    if (!answer) {
        request->cancelled = true;
        return -1;
    }
    const QByteArray bytes = answer->toUtf8();
    if (std::size_t(bytes.size()) + 1 > length) return -1;
    std::copy(bytes.begin(), bytes.end(), buffer);
    buffer[bytes.size()] = '\0';
    return 0;
}

// Gives the SHA-256 fingerprint of a key in libssh's text form, or an empty text when libssh
// cannot hash or format it. Both the raw hash and the text are freed here.
std::string keyFingerprint(ssh_key key) {
    unsigned char* hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK) return {};
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    if (!text) return {};
    std::string fingerprint = text;
    ssh_string_free_char(text);
    return fingerprint;
}

} // namespace

// Works out the target path without asking the server. An absolute folder stands as given, and
// ".." takes the parent of current, or "/" when remoteDirectoryOf gives none. Anything else is
// joined to current, or to "." when current is empty; for example, ("/a", "/b") gives "/b".
std::string sftpFolderPath(const std::string& current, const std::string& folder) {
    if (!folder.empty() && folder.front() == '/') return folder;
    if (folder == "..") {
        const std::string parent = remoteDirectoryOf(current);
        return parent.empty() ? std::string("/") : parent;
    }
    return remoteFileIn(current.empty() ? std::string(".") : current, folder);
}

SftpConnection::SftpConnection(SftpCallbacks callbacks) : callbacks_(std::move(callbacks)) {}

// Destroying the connection ends the session, with a proper disconnect while it is still
// connected.
SftpConnection::~SftpConnection() {
    close();
}

// Notes go to the log with the "! " prefix, requests with "> " (sent) and list counts with "< ".
// Nothing is logged while callbacks_.log is empty.
void SftpConnection::note(const QString& text) const {
    if (callbacks_.log) callbacks_.log(QStringLiteral("! ") + text);
}

void SftpConnection::sent(const std::string& request) const {
    if (callbacks_.log) callbacks_.log(QStringLiteral("> ") + displayName(request));
}

// Returns libssh's last error text for the session, or empty when there is no session or no text.
// It is the detail of most errors here.
QString SftpConnection::libsshReason() const {
    const char* reason = session_ ? ssh_get_error(session_) : nullptr;
    return reason && *reason ? QString::fromUtf8(reason) : QString();
}

// The error of a failed SFTP request: what failed, on what, the reason in Polish, and libssh's
// own words (which carry the server's message).
QString SftpConnection::failure(RemoteJob::Kind kind, const std::string& subject) const {
    // An abort outranks whatever failed, so a request broken by stopping reads as stopped by the
    // user.
    if (callbacks_.aborted && callbacks_.aborted()) return QString::fromUtf8(kAborted);
    QString text = jobFailureTitle(kind);
    if (!subject.empty()) text += QLatin1Char(' ') + quoted(subject);
    // A channel the server closed while answers were still unread is not yet "closed" to libssh
    // (its close is delayed until they are read); its refusal of the next request names it.
    const bool lost =
        !session_ || !ssh_is_connected(session_) ||
        (sftp_ && (ssh_channel_is_closed(sftp_->channel) || ssh_channel_is_eof(sftp_->channel))) ||
        std::string_view(ssh_get_error(session_)) == "Remote channel is closed";
    // A lost connection takes precedence over the SFTP status code. With no sftp_, the code 0 maps
    // to no reason, so libssh's text becomes the reason.
    QString reason =
        lost ? sftpReason(SSH_FX_CONNECTION_LOST) : sftpReason(sftp_ ? sftp_get_error(sftp_) : 0);
    const QString library = libsshReason();
    // Example of the result: "<title> „plik”: brak uprawnień (<libssh text>)". With no Polish
    // reason, libssh's text stands alone, or "nieznana przyczyna" when that is empty too.
    if (reason.isEmpty())
        reason = library.isEmpty() ? QStringLiteral("nieznana przyczyna") : library;
    else if (!library.isEmpty())
        reason += QStringLiteral(" (%1)").arg(library);
    return text + QStringLiteral(": ") + reason;
}

// Shuts the socket down in both directions so that libssh's reads and writes on it end, leaving
// the session for close() to free. It does nothing once close() has set the socket to -1.
void SftpConnection::interrupt() {
    std::lock_guard lock(socketLock_);
    const int socket = socket_.load();
    if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

// The socket is cleared first, under the lock, so interrupt() cannot shut down a descriptor after
// libssh has closed it. The SFTP channel is freed before the session it lives on, and both
// pointers end null, so close() may run any number of times.
void SftpConnection::close() {
    {
        std::lock_guard lock(socketLock_);
        socket_ = -1;
    }
    if (sftp_) sftp_free(sftp_);
    sftp_ = nullptr;
    if (session_) {
        if (ssh_is_connected(session_))
            ssh_disconnect(session_);
        else
            ssh_silent_disconnect(session_);
        ssh_free(session_);
    }
    session_ = nullptr;
}

// Reports whether the session and its SFTP channel still stand, without waiting, since the poll
// has a zero timeout.
bool SftpConnection::alive() {
    if (!session_ || !sftp_ || !ssh_is_connected(session_)) return false;
    // Lets libssh read a close, an end of file or a keep-alive answer that came in while idle.
    if (ssh_channel_poll_timeout(sftp_->channel, 0, 0) == SSH_ERROR) return false;
    return ssh_is_connected(session_) && !ssh_channel_is_eof(sftp_->channel) &&
           !ssh_channel_is_closed(sftp_->channel);
}

// ---------------------------------------------------------------------------------------------
// Connecting.

QString SftpConnection::open(const RemoteEndpoint& endpoint, std::string* directory,
                             std::string* newlyTrusted) {
    // Any earlier session is dropped first, so open() always starts from nothing and every failure
    // below leaves no session behind.
    close();
    const QString title = jobFailureTitle(RemoteJob::Kind::Connect);
    session_ = ssh_new();
    if (!session_) return title + QStringLiteral(": nie można utworzyć sesji SSH");
    // known_hosts is the user's ~/.ssh/known_hosts unless knownHosts_ names another file. libssh
    // both reads it and appends to it.
    const QString knownHosts =
        knownHosts_.isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh/known_hosts") : knownHosts_;
    const QByteArray knownHostsPath = QFile::encodeName(knownHosts);
    unsigned int port = endpoint.effectivePort();
    // libssh's timeout is in whole seconds, so the milliseconds are rounded up to at least 1:
    // 15000 ms gives 15, 1500 ms gives 2 and 0 ms gives 1.
    long seconds = std::max<long>(1, long((endpoint.timeout.count() + 999) / 1000));
    ssh_options_set(session_, SSH_OPTIONS_HOST, endpoint.host.c_str());
    // libssh reads the port and the timeout through pointers to an unsigned int and a long, which
    // is why they are held in locals of those types.
    ssh_options_set(session_, SSH_OPTIONS_PORT, &port);
    if (!endpoint.login.empty()) ssh_options_set(session_, SSH_OPTIONS_USER, endpoint.login.c_str());
    ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &seconds);
    ssh_options_set(session_, SSH_OPTIONS_KNOWNHOSTS, knownHostsPath.constData());
    // Each write waits for its answer; with Nagle's delay every one would wait for an ACK too.
    int noDelay = 1;
    ssh_options_set(session_, SSH_OPTIONS_NODELAY, &noDelay);
    note(
        QStringLiteral("Łączenie z %1, port %2 (SFTP)").arg(QString::fromStdString(endpoint.host)).arg(port));
    if (ssh_connect(session_) != SSH_OK) {
        const QString reason = libsshReason();
        close();
        return title + QStringLiteral(": ") + reason;
    }
    // The socket is recorded only now, before the host key check and the login that may wait on
    // the user, so interrupt() can reach it then.
    socket_ = ssh_get_fd(session_);
    // An abort asked for while ssh_connect blocked is honoured before any question is put to the
    // user.
    if (callbacks_.aborted && callbacks_.aborted()) {
        close();
        return QString::fromUtf8(kAborted);
    }
    // Reset for each open(). checkHostKey and logIn set it when they asked the user something,
    // which changes how a closed connection is explained below.
    waitedForUser_ = false;
    QString error = checkHostKey(endpoint, newlyTrusted);
    if (error.isEmpty()) error = logIn(endpoint);
    // The login waited for the user (a host key, a passphrase) and the server closed the
    // connection meanwhile: it stopped waiting.
    if (!error.isEmpty() && waitedForUser_ && error != QString::fromUtf8(kAborted) &&
        !ssh_is_connected(session_))
        error =
            title + QStringLiteral(": serwer przestał czekać na odpowiedź i zamknął połączenie; połącz się "
                                   "ponownie (%1)")
                        .arg(libsshReason());
    if (!error.isEmpty()) {
        close();
        return error;
    }
    // The SFTP subsystem starts only after login. A server that allows SSH but not SFTP fails
    // here.
    sftp_ = sftp_new(session_);
    if (!sftp_ || sftp_init(sftp_) != SSH_OK) {
        error = title + QStringLiteral(": serwer nie udostępnia SFTP (%1)").arg(libsshReason());
        close();
        return error;
    }
    // The server resolves "." to the login folder. When it cannot, "/" is reported instead.
    // directory must not be null.
    char* home = sftp_canonicalize_path(sftp_, ".");
    *directory = home ? home : "/";
    if (home) ssh_string_free_char(home);
    return {};
}

// Returns libssh's version text; the argument 0 asks for no minimum version.
QString libsshVersion() {
    return QString::fromLatin1(ssh_version(0));
}

// Builds one line with the versions of Qt, its TLS library (or "bez TLS" when Qt has none) and
// libssh.
QString connectionLibraries() {
    const QString tls = QSslSocket::sslLibraryVersionString();
    return QStringLiteral("Qt Network %1, %2, libssh %3")
        .arg(QString::fromLatin1(qVersion()), tls.isEmpty() ? QStringLiteral("bez TLS") : tls,
             libsshVersion());
}

// A key that known_hosts holds is accepted, and one that matches the site's trusted fingerprint
// also passes. A host that known_hosts records with another key is refused outright. Otherwise
// callbacks_.trustHost is asked; on yes, the fingerprint goes to *newlyTrusted and the key is
// appended to known_hosts.
QString SftpConnection::checkHostKey(const RemoteEndpoint& endpoint, std::string* newlyTrusted) {
    const QString title = jobFailureTitle(RemoteJob::Kind::Connect);
    ssh_key rawKey = nullptr;
    if (ssh_get_server_publickey(session_, &rawKey) != SSH_OK)
        return title + QStringLiteral(": serwer nie przedstawił klucza (%1)").arg(libsshReason());
    // The key is owned from here, so every return below frees it.
    const Key key(rawKey);
    ServerIdentity identity;
    identity.fingerprint = keyFingerprint(key.get());
    identity.keyType = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key.get())));
    const QString shown =
        QStringLiteral("%1 %2").arg(identity.keyType, QString::fromStdString(identity.fingerprint));
    // This is the file as the user is shown it: "~/.ssh/known_hosts" unless another one is set.
    const QString knownHosts = knownHosts_.isEmpty() ? QStringLiteral("~/.ssh/known_hosts") : knownHosts_;
    switch (ssh_session_is_known_server(session_)) {
    case SSH_KNOWN_HOSTS_OK:
        note(QStringLiteral("Klucz serwera zgodny z zapisanym w %1: %2").arg(knownHosts, shown));
        return {};
    // known_hosts holds a different key, or a key of another type, for this host. Neither a site
    // fingerprint nor the user can override that here.
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        return title +
               QStringLiteral(": UWAGA: klucz serwera (%1) różni się od zapisanego dla niego w pliku %2. "
                              "Ktoś może podszywać się pod serwer; połączenie odrzucone. Jeśli "
                              "administrator zmienił klucz, usuń stary wpis z tego pliku "
                              "(ssh-keygen -R %3).")
                   .arg(shown, knownHosts, QString::fromStdString(endpoint.host));
    case SSH_KNOWN_HOSTS_ERROR:
        return title + QStringLiteral(": nie można sprawdzić klucza serwera w pliku %1 (%2)")
                           .arg(knownHosts, libsshReason());
    // An unknown host falls through to the site's trusted fingerprint, then to the question.
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    case SSH_KNOWN_HOSTS_UNKNOWN:
        break;
    }
    if (!endpoint.trustedFingerprint.empty() && endpoint.trustedFingerprint == identity.fingerprint) {
        note(QStringLiteral("Klucz serwera zaufany dla tej witryny: %1").arg(shown));
        return {};
    }
    identity.problems = QStringLiteral("serwera nie ma w pliku %1").arg(knownHosts);
    // A site that trusted another fingerprint is shown as changed, with the old one beside the new
    // one. A match has already returned above.
    identity.changed = !endpoint.trustedFingerprint.empty();
    identity.previousFingerprint = endpoint.trustedFingerprint;
    // This is set before the call, because a question that waits on the user lets open() explain a
    // connection the server closed meanwhile.
    waitedForUser_ = waitedForUser_ || bool(callbacks_.trustHost);
    if (!callbacks_.trustHost || !callbacks_.trustHost(identity)) {
        // A refusal that comes from an abort is reported as the abort, not as a distrusted key.
        if (callbacks_.aborted && callbacks_.aborted()) return QString::fromUtf8(kAborted);
        return title +
               (identity.changed
                    ? QStringLiteral(": klucz serwera (%1) różni się od zaufanego dla tej witryny (%2); "
                                     "połączenie odrzucone")
                          .arg(shown, QString::fromStdString(identity.previousFingerprint))
                    : QStringLiteral(": klucz serwera nie jest zaufany (nieznany serwer; %1); "
                                     "połączenie odrzucone")
                          .arg(shown));
    }
    *newlyTrusted = identity.fingerprint;
    // The folder of known_hosts is created first, so that appending the key can work on an account
    // that has no such folder yet.
    QDir().mkpath(QFileInfo(knownHosts_.isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh/known_hosts")
                                                  : knownHosts_)
                      .absolutePath());
    // A failed append is only noted: the user trusted the key, and the login goes on.
    if (ssh_session_update_known_hosts(session_) == SSH_OK)
        note(QStringLiteral("Klucz serwera dopisany do %1: %2").arg(knownHosts, shown));
    else
        note(QStringLiteral("Nie dopisano klucza serwera do %1: %2").arg(knownHosts, libsshReason()));
    return {};
}

// Loads the private key, asking for its passphrase when needed, and offers the key to the server.
// An empty text with *accepted false means the server declined the key, so logIn tries other
// methods; any non-empty text ends the login.
QString SftpConnection::logInWithKeyFile(const RemoteEndpoint& endpoint, bool* accepted) {
    const QString title = jobFailureTitle(RemoteJob::Kind::Connect);
    const QByteArray path = QFile::encodeName(endpoint.keyFile);
    // probe is opened only to get the system's reason why the file cannot be read, for the error
    // text.
    if (!QFileInfo(endpoint.keyFile).isReadable()) {
        QFile probe(endpoint.keyFile);
        probe.open(QIODevice::ReadOnly);
        return title + QStringLiteral(": nie można odczytać pliku klucza %1: %2")
                           .arg(endpoint.keyFile, polishErrorReason(probe.errorString(), ENOENT));
    }
    PassphraseRequest request{&callbacks_, endpoint.keyFile};
    ssh_key rawKey = nullptr;
    // A wrong passphrase leaves asked set and cancelled clear, so again is set and the user is
    // asked once more. After the third failure rawKey is null and the wrong-passphrase error
    // follows. A file rejected without asking ends at once, as a format problem.
    for (int attempt = 0; attempt < kPassphraseAttempts; ++attempt) {
        request.asked = false;
        const int imported =
            ssh_pki_import_privkey_file(path.constData(), nullptr, answerPassphrase, &request, &rawKey);
        waitedForUser_ = waitedForUser_ || request.asked;
        if (imported == SSH_OK) break;
        // Cleared on every failure, so that a null rawKey after the loop means every attempt
        // failed.
        rawKey = nullptr;
        if (request.cancelled)
            return title + QStringLiteral(": nie podano hasła do klucza %1").arg(endpoint.keyFile);
        if (!request.asked)
            return title + QStringLiteral(": plik %1 nie zawiera klucza prywatnego w znanym formacie (%2)")
                               .arg(endpoint.keyFile, libsshReason());
        request.again = true;
    }
    if (!rawKey) return title + QStringLiteral(": błędne hasło do klucza %1").arg(endpoint.keyFile);
    const Key key(rawKey);
    // SSH_AUTH_DENIED and SSH_AUTH_PARTIAL leave *accepted false, so the agent and the password
    // still get their turn.
    const int result = ssh_userauth_publickey(session_, nullptr, key.get());
    if (result == SSH_AUTH_ERROR) return title + QStringLiteral(": ") + libsshReason();
    *accepted = result == SSH_AUTH_SUCCESS;
    if (*accepted) note(QStringLiteral("Zalogowano kluczem z pliku %1").arg(endpoint.keyFile));
    return {};
}

// Tries "none", the key file, the SSH agent and the password, in that order. It stops at the first
// success or at a libssh error. Each method the server declines adds a Polish reason to refused,
// and the final error lists them joined by "; ".
QString SftpConnection::logIn(const RemoteEndpoint& endpoint) {
    const QString title = jobFailureTitle(RemoteJob::Kind::Connect);
    // The "none" attempt is also what lets ssh_userauth_list report the methods the server
    // accepts.
    int result = ssh_userauth_none(session_, nullptr);
    if (result == SSH_AUTH_SUCCESS) return {};
    if (result == SSH_AUTH_ERROR) return title + QStringLiteral(": ") + libsshReason();
    const int methods = ssh_userauth_list(session_, nullptr);
    QStringList refused;
    if (!endpoint.keyFile.isEmpty()) {
        bool accepted = false;
        const QString error = logInWithKeyFile(endpoint, &accepted);
        if (!error.isEmpty() || accepted) return error;
        refused << QStringLiteral("serwer nie przyjął klucza z pliku %1").arg(endpoint.keyFile);
    }
    // The agent is tried only when the server takes keys and SSH_AUTH_SOCK names an agent socket.
    if ((methods & SSH_AUTH_METHOD_PUBLICKEY) && !qEnvironmentVariableIsEmpty("SSH_AUTH_SOCK")) {
        result = ssh_userauth_agent(session_, nullptr);
        if (result == SSH_AUTH_SUCCESS) {
            note(QStringLiteral("Zalogowano kluczem z agenta SSH"));
            return {};
        }
        // An agent error with the connection still up counts as a refusal, so the password is
        // still tried.
        if (result == SSH_AUTH_ERROR && !ssh_is_connected(session_))
            return title + QStringLiteral(": ") + libsshReason();
        refused << QStringLiteral("serwer nie przyjął żadnego klucza agenta SSH");
    }
    if (!endpoint.password.empty()) {
        if (methods & SSH_AUTH_METHOD_PASSWORD) {
            result = ssh_userauth_password(session_, nullptr, endpoint.password.c_str());
        } else if (methods & SSH_AUTH_METHOD_INTERACTIVE) {
            // The password answers the server's hidden prompts.
            result = ssh_userauth_kbdint(session_, nullptr, nullptr);
            for (int round = 0; result == SSH_AUTH_INFO && round < 4; ++round) {
                const int prompts = ssh_userauth_kbdint_getnprompts(session_);
                for (int i = 0; i < prompts; ++i) {
                    char echo = 0;
                    ssh_userauth_kbdint_getprompt(session_, unsigned(i), &echo);
                    ssh_userauth_kbdint_setanswer(session_, unsigned(i),
                                                  echo ? "" : endpoint.password.c_str());
                }
                result = ssh_userauth_kbdint(session_, nullptr, nullptr);
            }
        } else {
            result = SSH_AUTH_DENIED;
            refused << QStringLiteral("serwer nie przyjmuje logowania hasłem");
        }
        if (result == SSH_AUTH_SUCCESS) {
            note(QStringLiteral("Zalogowano hasłem"));
            return {};
        }
        if (result == SSH_AUTH_ERROR) return title + QStringLiteral(": ") + libsshReason();
        // A server that took the password and refused it gets the wrong-name-or-password reason.
        // The branch with neither method has already added its own reason.
        if (methods & (SSH_AUTH_METHOD_PASSWORD | SSH_AUTH_METHOD_INTERACTIVE))
            refused << QStringLiteral("błędna nazwa użytkownika lub hasło");
    }
    // refused is empty here only when no key file was set, no agent was tried and no password was
    // given.
    if (refused.isEmpty()) refused << QStringLiteral("nie podano hasła ani pliku klucza");
    return title + QStringLiteral(": serwer odmówił zalogowania użytkownika %1 (%2)")
                       .arg(QString::fromStdString(endpoint.login), refused.join(QStringLiteral("; ")));
}

// ---------------------------------------------------------------------------------------------
// Requests.

bool SftpConnection::exists(const std::string& path) {
    // A successful stat means the path exists, whatever its type. A stat that fails for any reason
    // counts as absent.
    return Attributes(sftp_stat(sftp_, path.c_str())) != nullptr;
}

// The server resolves the target, so ".." and links become a real path. The path is then checked
// to be a folder. *directory is written only on success.
QString SftpConnection::changeFolder(const std::string& current, const std::string& folder,
                                     std::string* directory) {
    const std::string target = sftpFolderPath(current, folder);
    sent("cd " + target);
    char* canonical = sftp_canonicalize_path(sftp_, target.c_str());
    if (!canonical) return failure(RemoteJob::Kind::ChangeFolder, folder);
    const std::string resolved = canonical;
    ssh_string_free_char(canonical);
    const Attributes attributes(sftp_stat(sftp_, resolved.c_str()));
    if (!attributes) return failure(RemoteJob::Kind::ChangeFolder, folder);
    if (attributes->type != SSH_FILEXFER_TYPE_DIRECTORY)
        return jobFailureTitle(RemoteJob::Kind::ChangeFolder) +
               QStringLiteral(" %1: to nie jest folder").arg(quoted(folder));
    *directory = resolved;
    return {};
}

// Reads the folder entry by entry, resolving symbolic links to what they lead to, and builds the
// listing with listingFromSftpEntries. An error partway through gives the error, never a partial
// listing.
QString SftpConnection::list(const std::string& folder, RemoteListing* listing) {
    sent("ls " + folder);
    sftp_dir dir = sftp_opendir(sftp_, folder.c_str());
    if (!dir) return failure(RemoteJob::Kind::List, folder);
    std::vector<SftpEntry> entries;
    while (sftp_attributes raw = sftp_readdir(sftp_, dir)) {
        const Attributes attributes(raw);
        SftpEntry entry;
        entry.name = attributes->name ? attributes->name : "";
        entry.type = attributes->type;
        entry.hasPermissions = (attributes->flags & SSH_FILEXFER_ATTR_PERMISSIONS) != 0;
        entry.permissions = attributes->permissions;
        // Links whose names isListableName refuses are not looked up. Every other link costs one
        // more stat round trip.
        if (sftpEntryKind(entry) == SftpEntryType::Symlink && isListableName(entry.name)) {
            // A link is listed as what it leads to; a broken one is left out.
            const Attributes target(sftp_stat(sftp_, remoteFileIn(folder, entry.name).c_str()));
            // A broken link keeps the Unknown type and gets no permissions.
            entry.type = target ? target->type : std::uint8_t(SftpEntryType::Unknown);
            entry.hasPermissions = target && (target->flags & SSH_FILEXFER_ATTR_PERMISSIONS);
            entry.permissions = target ? target->permissions : 0;
        }
        entries.push_back(std::move(entry));
    }
    // sftp_readdir returns null both at the end and on an error. Only sftp_dir_eof tells the two
    // apart, so it is asked before the handle is closed.
    const bool complete = sftp_dir_eof(dir);
    const QString error = complete ? QString() : failure(RemoteJob::Kind::List, folder);
    sftp_closedir(dir);
    if (!error.isEmpty()) return error;
    *listing = listingFromSftpEntries(entries);
    if (callbacks_.log) callbacks_.log(QStringLiteral("< %1 pozycji").arg(entries.size()));
    return {};
}

// Downloads remoteFile into a DownloadFile and commits it only after the last block. On any error,
// out.cancel() is called instead of commit().
QString SftpConnection::get(const std::string& remoteFile, const QString& localFile,
                            const SftpProgress& progress) {
    sent("get " + remoteFile);
    sftp_file file = sftp_open(sftp_, remoteFile.c_str(), O_RDONLY, 0);
    if (!file) return failure(RemoteJob::Kind::Get, remoteFile);
    DownloadFile out(localFile);
    if (!out.open()) {
        sftp_close(file);
        return jobFailureTitle(RemoteJob::Kind::Get) +
               QStringLiteral(" %1: %2").arg(quoted(remoteFile), out.errorString());
    }
    // The reads are asked for ahead; a short answer (the server's limit on a read) makes the ones
    // asked after it start at the wrong place, so they are drained and asked again from there.
    struct Pending {
        int id;
        std::uint64_t offset;
    };
    // Each outstanding read keeps its id and the offset it was asked at. Reads are taken in the
    // order they were asked.
    std::deque<Pending> pending;
    std::vector<char> buffer(kReadBlock);
    std::uint64_t offset = 0; // the next one asked for
    std::uint64_t written = 0;
    bool atEnd = false;
    QString error;
    // Collects the answers to every outstanding read into the buffer and discards them, leaving no
    // request unanswered on the channel.
    auto drain = [&] {
        for (const Pending& request : pending)
            sftp_async_read(file, buffer.data(), kReadBlock, std::uint32_t(request.id));
        pending.clear();
    };
    while (error.isEmpty()) {
        // Keeps kReadsInFlight requests outstanding. At the start, 32 reads cover offsets 0 to 2
        // MiB − 64 KiB, and each block taken makes room for one more.
        while (!atEnd && pending.size() < std::size_t(kReadsInFlight)) {
            const int id = sftp_async_read_begin(file, kReadBlock);
            if (id < 0) {
                error = failure(RemoteJob::Kind::Get, remoteFile);
                break;
            }
            pending.push_back({id, offset});
            offset += kReadBlock;
        }
        // pending is empty here only when the end was reached and every answer has been taken.
        if (!error.isEmpty() || pending.empty()) break;
        const Pending request = pending.front();
        pending.pop_front();
        const int read = sftp_async_read(file, buffer.data(), kReadBlock, std::uint32_t(request.id));
        if (read < 0) {
            error = failure(RemoteJob::Kind::Get, remoteFile);
            break;
        }
        // A zero-length answer is the end of the file. The reads asked beyond it are drained
        // before leaving.
        if (read == 0) {
            atEnd = true;
            drain();
            break;
        }
        if (!out.write(buffer.data(), read)) {
            error = jobFailureTitle(RemoteJob::Kind::Get) +
                    QStringLiteral(" %1: %2").arg(quoted(remoteFile), out.errorString());
            break;
        }
        written += std::uint64_t(read);
        if (progress) progress(std::int64_t(written));
        if (callbacks_.aborted && callbacks_.aborted()) {
            error = QString::fromUtf8(kAborted);
            break;
        }
        // A server that caps reads at 32 KiB answers the first request (offset 0) with 32768
        // bytes, while the second was asked at 65536. So all outstanding reads are dropped, the
        // position moves to 32768 and reading resumes there. A short answer with nothing pending
        // needs no reseek.
        if (std::uint32_t(read) < kReadBlock && !pending.empty()) {
            drain();
            sftp_seek64(file, written);
            offset = written;
        }
    }
    // After a failure the local file is cancelled. Outstanding reads are drained and the handle
    // closed only while the session is still connected, since both need the server.
    if (!error.isEmpty()) {
        out.cancel();
        if (ssh_is_connected(session_)) {
            drain();
            sftp_close(file);
        }
        return error;
    }
    sftp_close(file);
    // A failed commit is reported with the download file's own reason.
    if (!out.commit())
        return jobFailureTitle(RemoteJob::Kind::Get) +
               QStringLiteral(" %1: %2").arg(quoted(remoteFile), out.errorString());
    return {};
}

// Reads one packet from the SFTP channel as the STATUS answer to a write; an empty text when it
// is one (in *status), else the reason the upload cannot go on.
QString SftpConnection::readWriteStatus(const std::string& remoteFile, SftpStatus* status) {
    // Reads until count bytes have arrived, because one ssh_channel_read may return fewer.
    auto readExactly = [this](char* into, std::size_t count) {
        for (std::size_t done = 0; done < count;) {
            const int n = ssh_channel_read(sftp_->channel, into + done, std::uint32_t(count - done), 0);
            if (n <= 0) return false; // an error, the end of the channel or the session's timeout
            done += std::size_t(n);
        }
        return true;
    };
    // An SFTP packet starts with its length as four big-endian bytes; for example, 00 00 00 1C
    // gives 28.
    char lengthBytes[4];
    if (!readExactly(lengthBytes, sizeof lengthBytes)) return failure(RemoteJob::Kind::Put, remoteFile);
    std::uint32_t length = 0;
    for (const char byte : lengthBytes)
        length = length << 8 | std::uint8_t(byte);
    std::string body;
    std::optional<SftpStatus> parsed;
    // Only a length up to kSftpLongestStatus is read and parsed. A longer one is treated as an
    // invalid answer without being read.
    if (length <= kSftpLongestStatus) {
        body.resize(length);
        if (!readExactly(body.data(), body.size())) return failure(RemoteJob::Kind::Put, remoteFile);
        parsed = parseSftpStatus(body);
    }
    if (!parsed) {
        // The packets that follow cannot be found again: the connection is of no further use.
        interrupt();
        return jobFailureTitle(RemoteJob::Kind::Put) +
               QStringLiteral(" %1: %2").arg(quoted(remoteFile),
                                             QStringLiteral("nieprawidłowa odpowiedź serwera"));
    }
    *status = *parsed;
    return {};
}

// Sends the file as WRITE requests, up to kWritesInFlight of them before the first answer is
// read, as a window of requests that moves on with every answer: the transfer then runs at the
// speed of the connection instead of one block per round trip. Every request is answered, also
// after a failure, so the channel is left between packets for the requests that follow.
QString SftpConnection::writeBlocks(QFile& in, sftp_file_struct* file, const QString& localFile,
                                    const std::string& remoteFile, const SftpProgress& progress) {
    const QString title = jobFailureTitle(RemoteJob::Kind::Put);
    // The remote handle from libssh's file record goes into each WRITE header built here. The
    // packets bypass sftp_write so that many can be outstanding at once.
    const std::string_view handle(static_cast<const char*>(ssh_string_data(file->handle)),
                                  ssh_string_len(file->handle));
    const std::size_t headerSize = sftpWriteHeaderSize(handle.size());
    // One buffer holds the header and the block behind it, so each request leaves in a single
    // channel write and the file data is read straight into place.
    std::vector<char> packet(headerSize + kWriteBlock);
    std::deque<std::pair<std::uint32_t, std::uint32_t>> inFlight; // request id, its byte count
    std::uint64_t offset = 0;
    std::int64_t confirmed = 0;
    bool atEnd = false;
    QString error;
    while (true) {
        // Once an error is set, nothing more is sent, but the loop goes on reading the answers
        // still owed.
        const bool stopped = !error.isEmpty();
        if (!stopped && !atEnd && inFlight.size() < std::size_t(kWritesInFlight)) {
            const qint64 read = in.read(packet.data() + headerSize, qint64(kWriteBlock));
            if (read < 0) {
                error = title + QStringLiteral(": nie można odczytać pliku %1: %2")
                                    .arg(localFile, polishErrorReason(in.errorString()));
                // continue with the error set moves on to collecting the outstanding answers. The
                // same goes for reaching the end of the file.
                continue;
            }
            if (read == 0) {
                atEnd = true;
                continue;
            }
            // Ids come from the session's counter, as libssh's own requests take them.
            const std::uint32_t id = ++sftp_->id_counter;
            const std::string header = sftpWriteHeader(id, handle, offset, std::uint32_t(read));
            std::copy(header.begin(), header.end(), packet.begin());
            const std::size_t size = headerSize + std::size_t(read);
            if (ssh_channel_write(sftp_->channel, packet.data(), std::uint32_t(size)) != int(size)) {
                error = failure(RemoteJob::Kind::Put, remoteFile);
                break; // the connection is gone: no answer will come
            }
            inFlight.emplace_back(id, std::uint32_t(read));
            offset += std::uint64_t(read);
            continue;
        }
        // Nothing is left to send and nothing is owed: the file is done, or every request after an
        // error has been answered.
        if (inFlight.empty()) break;
        SftpStatus status;
        if (const QString lost = readWriteStatus(remoteFile, &status); !lost.isEmpty()) {
            if (error.isEmpty()) error = lost;
            break;
        }
        // Answers are matched by id, not taken from the front, so they may arrive in any order.
        const auto answered = std::find_if(inFlight.begin(), inFlight.end(),
                                           [&](const auto& request) { return request.first == status.id; });
        // An id that no request is waiting for leaves the stream out of step, so the socket is
        // shut and the connection is not used again.
        if (answered == inFlight.end()) {
            if (error.isEmpty())
                error = title + QStringLiteral(" %1: %2").arg(
                                    quoted(remoteFile), QStringLiteral("nieprawidłowa odpowiedź serwera"));
            interrupt();
            break;
        }
        const std::uint32_t bytes = answered->second;
        inFlight.erase(answered);
        // Only the first failure becomes the error; for example, SSH_FX_PERMISSION_DENIED gives
        // "brak uprawnień" plus the server's message. errnum is set so that sftp_get_error reports
        // this status, as it would after libssh's own request.
        if (status.code != SSH_FX_OK) {
            if (error.isEmpty()) {
                sftp_->errnum = int(status.code);
                QString reason = sftpReason(int(status.code));
                if (reason.isEmpty()) reason = QStringLiteral("błąd serwera SFTP nr %1").arg(status.code);
                error = title + QStringLiteral(" %1: %2").arg(quoted(remoteFile), reason);
                if (!status.message.empty())
                    error += QStringLiteral(" (%1)").arg(QString::fromUtf8(status.message));
            }
            continue;
        }
        // Bytes count as confirmed only while no error is set. After an error, answers are merely
        // collected.
        if (!error.isEmpty()) continue;
        confirmed += bytes;
        if (progress) progress(confirmed);
        // The abort is checked after each confirmed block. Blocks already sent are still answered
        // before the method returns.
        if (callbacks_.aborted && callbacks_.aborted()) error = QString::fromUtf8(kAborted);
    }
    return error;
}

// Writes the local file to a remote name; *openError is the server's refusal to create it, 0 when
// it was created (or the local file was what failed).
QString SftpConnection::writeFile(const QString& localFile, const std::string& remoteFile, int mode,
                                  const SftpProgress& progress, int* openError) {
    *openError = 0;
    const QString title = jobFailureTitle(RemoteJob::Kind::Put);
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        return title + QStringLiteral(": nie można odczytać pliku %1: %2")
                           .arg(localFile, polishErrorReason(in.errorString()));
    sent("put " + remoteFile);
    // O_TRUNC writes an existing file of that name from the start. mode is passed as the
    // permissions of a file the server creates.
    sftp_file file = sftp_open(sftp_, remoteFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode_t(mode));
    if (!file) {
        *openError = sftp_get_error(sftp_);
        return failure(RemoteJob::Kind::Put, remoteFile);
    }
    QString error = writeBlocks(in, file, localFile, remoteFile, progress);
    // Closing is where some servers report a failed write (a full disk).
    if (sftp_close(file) != SSH_NO_ERROR && error.isEmpty())
        error = failure(RemoteJob::Kind::Put, remoteFile);
    return error;
}

// Writes to temporaryUploadName(remoteFile) and renames it over the target. When the server will
// not create the temporary file, or no rename puts it in place, the file is written directly under
// its own name and *storedDirectly is set.
QString SftpConnection::put(const QString& localFile, const std::string& remoteFile,
                            const SftpProgress& progress, bool* storedDirectly) {
    *storedDirectly = false;
    // A new file gets 0644. An existing target lends its permission bits, masked with 07777 so
    // that only permission bits reach the open.
    int mode = 0644;
    if (const Attributes target{sftp_stat(sftp_, remoteFile.c_str())};
        target && (target->flags & SSH_FILEXFER_ATTR_PERMISSIONS))
        mode = int(target->permissions & 07777); // the replacement keeps the file's rights
    const std::string temporary = temporaryUploadName(remoteFile);
    int openError = 0;
    QString error = writeFile(localFile, temporary, mode, progress, &openError);
    const bool connected = session_ && ssh_is_connected(session_);
    if (!error.isEmpty()) {
        // Only a refusal to create the temporary file (permission denied or a plain failure) leads
        // to storing directly. A failure while writing, or an abort, is returned as it stands.
        const bool refused = openError == SSH_FX_PERMISSION_DENIED || openError == SSH_FX_FAILURE;
        if (connected && refused && !(callbacks_.aborted && callbacks_.aborted())) {
            note(QStringLiteral("Serwer nie przyjął pliku tymczasowego; zapis bezpośrednio pod nazwą pliku"));
            *storedDirectly = true;
            return writeFile(localFile, remoteFile, mode, progress, &openError);
        }
        // Whatever part of the file arrived under the temporary name is removed.
        if (connected && openError == 0) sftp_unlink(sftp_, temporary.c_str());
        return error;
    }
    sent("rename " + temporary + " " + remoteFile);
    // A server that replaces the target on rename is done here.
    if (sftp_rename(sftp_, temporary.c_str(), remoteFile.c_str()) == SSH_NO_ERROR) return {};
    if (!ssh_is_connected(session_))
        return failure(RemoteJob::Kind::Put, remoteFile); // the target is untouched
    // SFTP version 3 renames only to a free name: the old file steps aside for the new one and
    // comes back if the new one cannot take its place.
    const std::string aside =
        remoteDirectoryOf(remoteFile).empty()
            ? "~wertan-old-" + remoteFile
            : remoteFileIn(remoteDirectoryOf(remoteFile), "~wertan-old-" + remoteNameOf(remoteFile));
    // The target is renamed to aside, the temporary file to the target, and aside is deleted. If
    // the second rename fails, the first is undone so the target keeps its old content. With no
    // folder from remoteDirectoryOf, "index.html" goes aside as "~wertan-old-index.html".
    if (exists(remoteFile)) {
        sftp_unlink(sftp_, aside.c_str()); // left by an earlier interrupted store
        sent("rename " + remoteFile + " " + aside);
        if (sftp_rename(sftp_, remoteFile.c_str(), aside.c_str()) == SSH_NO_ERROR) {
            sent("rename " + temporary + " " + remoteFile);
            if (sftp_rename(sftp_, temporary.c_str(), remoteFile.c_str()) == SSH_NO_ERROR) {
                sent("rm " + aside);
                sftp_unlink(sftp_, aside.c_str());
                return {};
            }
            sftp_rename(sftp_, aside.c_str(), remoteFile.c_str());
        }
    }
    // Any failed rename above falls through to a direct write unless the connection was lost.
    if (!ssh_is_connected(session_)) return failure(RemoteJob::Kind::Put, remoteFile);
    note(QStringLiteral("Serwer nie zmienił nazwy pliku tymczasowego; zapis bezpośrednio pod nazwą pliku"));
    *storedDirectly = true;
    // The temporary copy is removed after the direct write, whether that write succeeded or not,
    // as long as the connection stands.
    error = writeFile(localFile, remoteFile, mode, progress, &openError);
    if (ssh_is_connected(session_)) sftp_unlink(sftp_, temporary.c_str());
    return error;
}

QString SftpConnection::remove(const std::string& remoteFile) {
    sent("rm " + remoteFile);
    if (sftp_unlink(sftp_, remoteFile.c_str()) != SSH_NO_ERROR)
        return failure(RemoteJob::Kind::Delete, remoteFile);
    return {};
}

QString SftpConnection::makeFolder(const std::string& path) {
    sent("mkdir " + path);
    // The folder is asked for with mode 0755: the owner writes, and everyone may read and enter.
    if (sftp_mkdir(sftp_, path.c_str(), 0755) != SSH_NO_ERROR)
        return failure(RemoteJob::Kind::MakeFolder, path);
    return {};
}

QString SftpConnection::fileSize(const std::string& remoteFile, std::int64_t* size) {
    sent("size " + remoteFile);
    const Attributes attributes(sftp_stat(sftp_, remoteFile.c_str()));
    if (!attributes) return failure(RemoteJob::Kind::Size, remoteFile);
    // When the server leaves the size out of the attributes, the job fails with its own message
    // instead of reporting 0.
    if (!(attributes->flags & SSH_FILEXFER_ATTR_SIZE))
        return jobFailureTitle(RemoteJob::Kind::Size) +
               QStringLiteral(" %1: serwer go nie podał").arg(quoted(remoteFile));
    *size = std::int64_t(attributes->size);
    return {};
}

// Sends an SSH-level keep-alive, then checks with alive() that the session and channel still
// stand. If either step fails, the result is the KeepAlive error with libssh's reason.
QString SftpConnection::keepAlive() {
    sent("keepalive@openssh.com");
    if (ssh_send_keepalive(session_) != SSH_OK || !alive())
        return jobFailureTitle(RemoteJob::Kind::KeepAlive) + QStringLiteral(": ") + libsshReason();
    return {};
}

} // namespace wertan::ftp
