#pragma once
// The protocols a site may be reached by, their names and default ports.
#include "documents/remote_origin.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace wertan::ftp {

using RemoteProtocol = wertan::RemoteProtocol;

// The name the user picks the protocol by.
QString protocolLabel(RemoteProtocol protocol);
// The port a protocol uses when the site names none: 21, 21, 990, 22.
quint16 defaultPort(RemoteProtocol protocol);
// The short names of the command line and of the stored site data: ftp, ftpes, ftps, sftp.
std::string protocolName(RemoteProtocol protocol);
std::optional<RemoteProtocol> protocolFromName(std::string_view name);

} // namespace wertan::ftp
