#pragma once
// wertan-ftp's session: the commands as jobs of the program's remote session for the protocol
// (FTP, FTP over TLS or SFTP), each awaited in turn.
#include "options.h"

namespace wertan::ftptool {

// Connects, runs the commands until one fails, disconnects; the exit code (0 or 1, 2 for a port
// that names no port).
int runSession(const Options& options);

} // namespace wertan::ftptool
