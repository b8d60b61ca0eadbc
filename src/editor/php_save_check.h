#pragma once
// The syntax check of a saved PHP document: "php -l" on the saved file, started in the background
// (no shell, never waited for), its answer read into a line and PHP's own message.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace wertan {

struct PhpLintResult {
    bool clean = true;
    int line = 0;       // 1-based line of the error; 0 when PHP named none
    QString phpMessage; // PHP's text, e.g. `syntax error, unexpected token ";"`
    bool operator==(const PhpLintResult&) const = default;
};

// The arguments of the check: "php -d xdebug.mode=off -d display_errors=1 ... -l FILE".
QStringList phpLintArguments(const QString& filePath);

// Reads the output of "php -d display_errors=1 -l FILE" (both channels) and its exit code.
PhpLintResult readPhpLintOutput(const QByteArray& output, int exitCode);

// The status bar's text for an error: Polish words around PHP's own message.
QString phpLintStatus(const PhpLintResult& result);

class PhpSaveCheck : public QObject {
    Q_OBJECT
public:
    // phpProgram: the PHP command-line program (a name looked up on PATH or a full path).
    explicit PhpSaveCheck(const QString& phpProgram, QObject* parent = nullptr);
    ~PhpSaveCheck() override;

    // Starts the check of a saved file. A check of the same file still running is superseded: it is
    // stopped and its answer never reported. Does nothing once PHP was found missing.
    void check(const QString& filePath);
    bool isRunning(const QString& filePath) const { return running_.contains(filePath); }
    bool isOff() const { return off_; }

signals:
    void checkStarted(const QString& filePath);
    void checked(const QString& filePath, const wertan::PhpLintResult& result);
    // Once, when PHP cannot be started; no check runs after it.
    void phpUnavailable(const QString& note);

private:
    void finish(QProcess* process, const QString& filePath);

    QString program_;
    QHash<QString, QProcess*> running_;
    bool off_ = false;
};

} // namespace wertan
