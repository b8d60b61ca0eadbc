#pragma once
// Ending a child process for good when its owner goes away.
class QProcess;

namespace wertan {

// Terminates the process, waits a bounded time for it (then kills it) and deletes it; nothing for
// a null process. It waits for the process to end, so it is only for destructors that run as the
// program ends, after the event loop has finished: a server must not outlive the program.
void endProcessNow(QProcess* process);

// Kills the process (which cannot refuse), reaps it and deletes it; nothing for a null process. For
// an owner that goes away while a short-lived helper still runs: no event loop turn may be left
// to reap it, and the wait is only the system's bookkeeping of a killed process.
void killProcessNow(QProcess* process);

} // namespace wertan
