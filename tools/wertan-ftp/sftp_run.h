#pragma once
// wertan-ftp over SFTP: the commands as jobs of the SFTP remote session, each awaited in turn.
#include "options.h"

namespace wertan::ftptool {

// Connects, runs the commands until one fails, disconnects; the exit code (0 or 1).
int runSftp(const Options& options);

} // namespace wertan::ftptool
