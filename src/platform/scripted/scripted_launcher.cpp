/*
 * Test launcher: every call is recorded in launches_, and setting failWith makes each call fail. A
 * background run is a ScriptedRun that replays its scripted outcome from the event loop.
 */
#include "platform/scripted/scripted_launcher.h"

#include <QTimer>

namespace wertan {

namespace {

class ScriptedRun : public ProgramRun {
public:
    ScriptedRun(const ScriptedLauncher::Outcome& outcome, const QString& failure, QObject* parent)
        : ProgramRun(parent), running_(failure.isEmpty()) {
        // The outcome is replayed on the next pass of the event loop, after the caller has
        // connected to outputLine and finished.
        QTimer::singleShot(0, this, [this, outcome, failure] {
            if (!failure.isEmpty()) {
                emit finished(false, -1, failure);
                return;
            }
            for (const QString& line : outcome.lines)
                emit outputLine(line);
            // An outcome that does not finish stays running and never emits finished.
            if (!outcome.finishes) return;
            running_ = false;
            emit finished(true, outcome.exitCode, QString());
        });
    }
    bool isRunning() const override { return running_; }

private:
    bool running_;
};

} // namespace

bool ScriptedLauncher::startProgram(const QString& program, const QStringList& arguments,
                                    const QString& workingDirectory, QString* error) {
    launches_.push_back({program, arguments, workingDirectory, false});
    if (!failWith.isEmpty() && error) *error = failWith;
    return failWith.isEmpty();
}

bool ScriptedLauncher::openDocument(const QString& pathOrUrl, QString* error) {
    launches_.push_back({pathOrUrl, {}, {}, true});
    if (!failWith.isEmpty() && error) *error = failWith;
    return failWith.isEmpty();
}

ProgramRun* ScriptedLauncher::runProgram(const QString& program, const QStringList& arguments,
                                         QObject* parent) {
    launches_.push_back({program, arguments, {}, false});
    // A program with no scripted outcome gets a default one: no lines, exit code 0, and it
    // finishes.
    return new ScriptedRun(outcomes.value(program), failWith, parent);
}

} // namespace wertan
