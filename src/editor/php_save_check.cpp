#include "editor/php_save_check.h"

#include "platform/process_end.h"

#include <QProcess>
#include <QRegularExpression>
#include <utility>

namespace wertan {

PhpLintResult readPhpLintOutput(const QByteArray& output, int exitCode) {
    PhpLintResult result;
    if (exitCode == 0) return result;
    result.clean = false;
    const QString text = QString::fromUtf8(output);
    // "PHP Parse error:  syntax error, unexpected ... in /path/a.php on line 3"
    static const QRegularExpression error(
        QStringLiteral("(?:PHP )?(?:Parse|Fatal) error:\\s*(.*) in (.*) on line (\\d+)"));
    const QRegularExpressionMatch match = error.match(text);
    if (match.hasMatch()) {
        result.phpMessage = match.captured(1).trimmed();
        result.line = match.captured(3).toInt();
        return result;
    }
    // Anything else PHP said, without the closing "Errors parsing" line.
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("Errors parsing")))
            lines << line.trimmed();
    result.phpMessage = lines.join(QLatin1Char(' '));
    return result;
}

QString phpLintStatus(const PhpLintResult& result) {
    if (result.clean) return {};
    const QString message =
        result.phpMessage.isEmpty() ? QStringLiteral("PHP nie podał opisu") : result.phpMessage;
    if (result.line > 0)
        return QStringLiteral("Błąd składni PHP w wierszu %1: %2").arg(result.line).arg(message);
    return QStringLiteral("Błąd składni PHP: %1").arg(message);
}

QStringList phpLintArguments(const QString& filePath) {
    // Errors shown on the output, not logged, in plain text: one line to read. Xdebug off: a
    // syntax check needs no debugger and runs several times faster without it.
    return {QStringLiteral("-d"), QStringLiteral("xdebug.mode=off"),
            QStringLiteral("-d"), QStringLiteral("display_errors=1"),
            QStringLiteral("-d"), QStringLiteral("log_errors=0"),
            QStringLiteral("-d"), QStringLiteral("html_errors=0"),
            QStringLiteral("-l"), filePath};
}

PhpSaveCheck::PhpSaveCheck(const QString& phpProgram, QObject* parent)
    : QObject(parent), program_(phpProgram) {}

PhpSaveCheck::~PhpSaveCheck() {
    // A check still running is about a file nobody waits for any more.
    for (QProcess* process : std::as_const(running_))
        killProcessNow(process);
}

void PhpSaveCheck::check(const QString& filePath) {
    if (off_) return;
    if (QProcess* old = running_.take(filePath)) {
        // Superseded: its answer is about a text that is no longer the file's.
        old->disconnect(this);
        old->kill();
        connect(old, &QProcess::finished, old, &QObject::deleteLater);
        connect(old, &QProcess::errorOccurred, old, &QObject::deleteLater);
    }
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    running_.insert(filePath, process);
    connect(process, &QProcess::finished, this, [this, process, filePath] { finish(process, filePath); });
    connect(process, &QProcess::errorOccurred, this, [this, process, filePath](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return; // a crash ends in finished()
        running_.remove(filePath);
        process->deleteLater();
        if (off_) return;
        off_ = true;
        emit phpUnavailable(
            QStringLiteral(
                "Nie można uruchomić PHP (%1): %2. Zapisane dokumenty PHP nie będą sprawdzane, dopóki "
                "program nie zostanie uruchomiony ponownie z zainstalowanym PHP (pakiet php-cli).")
                .arg(program_, process->errorString()));
    });
    process->start(program_, phpLintArguments(filePath));
    if (running_.value(filePath) == process) emit checkStarted(filePath);
}

void PhpSaveCheck::finish(QProcess* process, const QString& filePath) {
    if (running_.value(filePath) != process) return;
    running_.remove(filePath);
    process->deleteLater();
    const int code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    emit checked(filePath, readPhpLintOutput(process->readAll(), code));
}

} // namespace wertan
