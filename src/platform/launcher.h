#pragma once
// The shell "open": start a program, or open a document or address with its default handler; and
// programs run in the background with their output captured.
#include <QObject>
#include <QString>
#include <QStringList>

namespace wertan {

// A program running in the background: every line it prints (standard output and error) and its
// end are reported. Nothing waits for it.
class ProgramRun : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Lets the program run on after this object goes (at the program's end) instead of ending it.
    virtual void release() {}
    // True while the program runs.
    virtual bool isRunning() const = 0;

signals:
    void outputLine(const QString& line);
    // started is false when the program could not be started at all (error says why); exitCode is
    // the program's exit code otherwise.
    void finished(bool started, int exitCode, const QString& error);
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts a program detached; false with a reason when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingDirectory, QString* error) = 0;
    // Opens a file or an address with the platform's default handler.
    virtual bool openDocument(const QString& pathOrUrl, QString* error) = 0;
    // Runs a program in the background (no shell), its output captured. The run belongs to the
    // parent; its finished() comes later, never during this call.
    virtual ProgramRun* runProgram(const QString& program, const QStringList& arguments, QObject* parent) = 0;
};

} // namespace wertan
