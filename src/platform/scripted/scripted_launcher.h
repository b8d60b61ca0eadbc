#pragma once
// A launcher for tests: records what would have been started or opened; programs run in the
// background give the output and exit code scripted for them.
#include "platform/launcher.h"

#include <QHash>
#include <vector>

namespace wertan {

class ScriptedLauncher : public Launcher {
public:
    struct Launch {
        QString program; // or the opened document/address
        QStringList arguments;
        QString workingDirectory;
        bool document = false;
    };
    // What a program run in the background prints and how it ends.
    struct Outcome {
        QStringList lines;
        int exitCode = 0;
        bool finishes = true; // false: it keeps running
    };
    // When set, every launch fails with this reason.
    QString failWith;
    // Outcomes by program; others print nothing and end with 0.
    QHash<QString, Outcome> outcomes;

    const std::vector<Launch>& launches() const { return launches_; }

    bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                      QString* error) override;
    bool openDocument(const QString& pathOrUrl, QString* error) override;
    ProgramRun* runProgram(const QString& program, const QStringList& arguments, QObject* parent) override;

private:
    std::vector<Launch> launches_;
};

} // namespace wertan
