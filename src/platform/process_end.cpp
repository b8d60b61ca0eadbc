#include "platform/process_end.h"

#include <QProcess>

// The only place in the program that waits for a process: both functions run where no event loop
// could deliver the process's end (an owner's destructor, at the program's end or on the spot).
namespace wertan {

namespace {
constexpr int kGraceMs = 3000;
}

void endProcessNow(QProcess* process) {
    if (!process) return;
    process->disconnect();
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(kGraceMs)) {
            process->kill();
            process->waitForFinished(kGraceMs);
        }
    }
    delete process;
}

void killProcessNow(QProcess* process) {
    if (!process) return;
    process->disconnect();
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kGraceMs);
    }
    delete process;
}

} // namespace wertan
