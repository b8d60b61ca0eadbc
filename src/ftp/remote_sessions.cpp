/*
 * Maps a protocol to the class that speaks it. The three FTP variants all get FtpSession and SFTP
 * gets SftpSession.
 */
#include "ftp/remote_sessions.h"

#include "ftp/ftp_session.h"
#include "ftp/sftp_session.h"

namespace wertan::ftp {

std::unique_ptr<RemoteSession> createRemoteSession(RemoteProtocol protocol, QString* unavailable,
                                                   QObject* parent) {
    switch (protocol) {
    case RemoteProtocol::Ftp:
    case RemoteProtocol::FtpExplicitTls:
    case RemoteProtocol::FtpImplicitTls:
        return std::make_unique<FtpSession>(parent);
    case RemoteProtocol::Sftp:
        return std::make_unique<SftpSession>(parent);
    }
    // This is reached only by a value outside the listed enumerators. The reason is written only
    // when the caller passed somewhere to put it.
    if (unavailable) *unavailable = QStringLiteral("Nieznany protokół.");
    return nullptr;
}

} // namespace wertan::ftp
