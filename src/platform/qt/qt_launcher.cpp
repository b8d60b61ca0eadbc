#include "platform/qt/qt_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace wertan {

namespace {

// A QProcess whose output is cut into lines. Its process runs in a session of its own, so that a
// signal to the program's process group (Ctrl+C in a terminal) does not reach a server it started.
class ProcessRun : public ProgramRun {
public:
    ProcessRun(const QString& program, const QStringList& arguments, QObject* parent)
        : ProgramRun(parent), process_(new QProcess) {
        process_->setProgram(program);
        process_->setArguments(arguments);
        process_->setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_UNIX
        process_->setChildProcessModifier([] { ::setsid(); });
#endif
        QObject::connect(process_, &QProcess::readyRead, this, [this] { readLines(false); });
        QObject::connect(process_, &QProcess::finished, this,
                         [this](int exitCode, QProcess::ExitStatus status) {
                             readLines(true);
                             emit finished(true, status == QProcess::NormalExit ? exitCode : -1, QString());
                         });
        QObject::connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            emit finished(false, -1, process_->errorString());
        });
        // Started from the event loop, so that the caller connects its slots first.
        QTimer::singleShot(0, this, [this] { process_->start(); });
    }

    ~ProcessRun() override {
        if (!process_) return;
        QObject::disconnect(process_, nullptr, this, nullptr);
        delete process_; // ends a program still running
    }

    void release() override {
        if (!process_) return;
        QObject::disconnect(process_, nullptr, this, nullptr);
        // Left alone on purpose: deleting the QProcess would kill the program.
        process_ = nullptr;
    }

    bool isRunning() const override {
        return process_ && process_->state() != QProcess::NotRunning;
    }

private:
    void readLines(bool atEnd) {
        buffer_ += process_->readAll();
        for (qsizetype end; (end = buffer_.indexOf('\n')) >= 0;) {
            emit outputLine(QString::fromLocal8Bit(buffer_.left(end)).remove(QLatin1Char('\r')));
            buffer_.remove(0, end + 1);
        }
        if (atEnd && !buffer_.isEmpty()) {
            emit outputLine(QString::fromLocal8Bit(buffer_).remove(QLatin1Char('\r')));
            buffer_.clear();
        }
    }

    QProcess* process_;
    QByteArray buffer_;
};

} // namespace

bool QtLauncher::startProgram(const QString& program, const QStringList& arguments,
                              const QString& workingDirectory, QString* error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    if (process.startDetached()) return true;
    if (error)
        *error = QStringLiteral("Nie można uruchomić programu %1: %2").arg(program, process.errorString());
    return false;
}

bool QtLauncher::openDocument(const QString& pathOrUrl, QString* error) {
    const QUrl url =
        QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl::fromUserInput(pathOrUrl);
    if (QDesktopServices::openUrl(url)) return true;
    if (error) *error = QStringLiteral("Nie można otworzyć: %1").arg(pathOrUrl);
    return false;
}

ProgramRun* QtLauncher::runProgram(const QString& program, const QStringList& arguments, QObject* parent) {
    return new ProcessRun(program, arguments, parent);
}

} // namespace wertan
