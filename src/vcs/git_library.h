#pragma once
// libgit2 set up once per process, and the text of its last error.
#include <QString>

namespace wertan::vcs {

// Initialises libgit2 on first use (thread-safe); it stays initialised until the process ends.
void ensureGitLibrary();

// libgit2's description of the last failure on this thread ("" when it gave none).
QString lastGitError();

} // namespace wertan::vcs
