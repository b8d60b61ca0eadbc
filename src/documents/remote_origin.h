#pragma once
// Where a remote document comes from and where its local copy lives. A document opened from or
// saved to a server remembers its server (protocol, host, port, login) and its full remote name,
// so that a later save stores it back exactly there, and it has a local copy of its own in a
// folder for its remote folder, so that same-named files of different folders never share a copy.
#include <QString>
#include <string>

namespace wertan {

// The protocols a site may be reached by.
enum class RemoteProtocol { Ftp, FtpExplicitTls, FtpImplicitTls, Sftp };

// The protocol's name where it is stored (site files, journals): "ftp", "ftpes", "ftps", "sftp".
inline const char* remoteProtocolName(RemoteProtocol protocol) {
    switch (protocol) {
    case RemoteProtocol::FtpExplicitTls:
        return "ftpes";
    case RemoteProtocol::FtpImplicitTls:
        return "ftps";
    case RemoteProtocol::Sftp:
        return "sftp";
    case RemoteProtocol::Ftp:
        break;
    }
    return "ftp";
}

struct RemoteOrigin {
    std::string host;
    std::string port;
    std::string login;
    std::string remoteFile; // the full remote name, as the server's directory and listing gave it
    QString localCopy;      // the document's copy in the FTP working folder
    // Origins recorded before the protocol was kept are plain FTP.
    RemoteProtocol protocol = RemoteProtocol::Ftp;
    bool operator==(const RemoteOrigin&) const = default;
};

} // namespace wertan
