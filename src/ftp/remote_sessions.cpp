#include "ftp/remote_sessions.h"

#include "ftp/ftp_session.h"

namespace wertan::ftp {

std::unique_ptr<RemoteSession> createRemoteSession(RemoteProtocol protocol, QString* unavailable,
                                                   QObject* parent) {
    switch (protocol) {
    case RemoteProtocol::Ftp:
    case RemoteProtocol::FtpExplicitTls:
    case RemoteProtocol::FtpImplicitTls:
        return std::make_unique<FtpSession>(parent);
    case RemoteProtocol::Sftp:
        break;
    }
    if (unavailable)
        *unavailable = QStringLiteral("Protokół %1 nie jest jeszcze dostępny w tej wersji programu; "
                                      "wybierz dla witryny FTP lub FTPS.")
                           .arg(protocolLabel(protocol));
    return nullptr;
}

} // namespace wertan::ftp
