#pragma once
// The origin of a remote document (its server, remote name and local copy) is part of the
// document model, so that the document itself carries it.
#include "documents/remote_origin.h"

#include <QString>
#include <string>
#include <string_view>

namespace wertan::ftp {

using RemoteOrigin = wertan::RemoteOrigin;

// The local name of a remote document as the document workspace forms it: the part of the
// remote path after its last "/" or ":".
QString localCopyName(const QString& remotePath);
// A local name that may be created in a folder: not empty, not "." or "..", no "/" and no
// control characters.
bool isSafeLocalName(const QString& name);

// The origin of a file in a remote directory of a server; the local copy lies in the folder of
// that remote directory inside the working folder. Empty localCopy when the name cannot be a local
// file name.
RemoteOrigin originFor(std::string_view host, std::string_view port, std::string_view login,
                       std::string_view directory, std::string_view rawName, const QString& remotePath,
                       const QString& workingFolder);

// The same server and login.
bool sameServer(const RemoteOrigin& origin, std::string_view host, std::string_view port,
                std::string_view login);

} // namespace wertan::ftp
