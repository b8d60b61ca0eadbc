/*
 * Runs PHP_CodeSniffer's phpcs (checks) and phpcbf (fixes) as scripts of the php interpreter in
 * asynchronous QProcess jobs, and reports each job by id through checkFinished or fixFinished.
 * check, checkFiles and fix build a Run record and the arguments and hand both to start, which
 * files the Run in runs_ under its process. runEnded takes the Run out again, and deliver turns
 * the process's exit state and output into a result. Document text goes to the tool as UTF-8 with
 * LF line ends, and a fix's output is turned back into the document's encoding, line ends and
 * byte-order mark. Results arrive through the event loop, even for a missing tool, while cancelAll
 * drops pending runs without any signal.
 */
#include "codestyle/code_sniffer.h"

#include "text/win1250.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

namespace wertan::codestyle {

// State carried from start to deliver. bytes is kept only for a fix, so the result can be compared
// with the original, and timedOut is set before the kill so that deliver can tell a timeout from a
// crash.
struct CodeSniffer::Run {
    int id = 0;
    bool isFix = false;
    TextFormat format;
    QByteArray bytes; // the document's bytes, for a fix
    bool timedOut = false;
};

namespace {

// The first lines a tool wrote about its failure, for a message.
QString toolWords(const QByteArray& errors, const QByteArray& output) {
    // Standard error is preferred and standard output used only when it is empty. At most six
    // lines are kept, cut to 600 characters with an ellipsis.
    QString words = QString::fromUtf8(errors).trimmed();
    if (words.isEmpty()) words = QString::fromUtf8(output).trimmed();
    words = words.split(QLatin1Char('\n')).mid(0, 6).join(QLatin1Char('\n')).trimmed();
    if (words.isEmpty()) return QStringLiteral("(program nie podał przyczyny)");
    return words.size() > 600 ? words.left(600) + QStringLiteral("…") : words;
}

QStringList commonArguments(const QString& standard) {
    // --encoding=utf-8 matches the text that toolTextOf produces from the document, and
    // --no-colors keeps terminal escape codes out of the output.
    return {QStringLiteral("--standard=") + standard, QStringLiteral("-q"), QStringLiteral("--no-colors"),
            QStringLiteral("--no-cache"), QStringLiteral("--encoding=utf-8")};
}

// The document's text on standard input, named by its path. PHP_CodeSniffer skips a path whose
// extension it does not read as PHP (the program's .php3 pages, a template the user asks about):
// phpcs then reports nothing and phpcbf prints a note instead of the text, so the document's own
// extension is read as PHP too.
QStringList stdinArguments(const QString& documentPath) {
    QStringList arguments;
    if (!documentPath.isEmpty()) {
        QString extensions = kPhpExtensions;
        const QString own = QFileInfo(documentPath).suffix();
        const QStringList known = kPhpExtensions.split(QLatin1Char(','));
        // An extension already listed, alone or with "/php", is not added again. A document
        // "page.php3", with php3 not in kPhpExtensions, adds ",php3/php".
        if (!own.isEmpty() && !known.contains(own) && !known.contains(own + QStringLiteral("/php")))
            extensions += QStringLiteral(",%1/php").arg(own);
        arguments << QStringLiteral("--extensions=") + extensions
                  << QStringLiteral("--stdin-path=") + documentPath;
    }
    // "-" makes the tool read the text from standard input; without a path, this is the only
    // argument.
    arguments << QStringLiteral("-");
    return arguments;
}

QString folderOf(const QString& documentPath) {
    // The folder is empty when there is no path or the folder does not exist, and start then
    // leaves the working directory unset.
    const QString folder = documentPath.isEmpty() ? QString() : QFileInfo(documentPath).absolutePath();
    return QFileInfo(folder).isDir() ? folder : QString();
}

QByteArray toBytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CodeStyleTools CodeStyleTools::find(const QStringList& searchPath) {
    CodeStyleTools tools;
    // A program not found gives an empty string; an empty search path means the system PATH.
    // missingTool reports the empty ones.
    tools.php = QStandardPaths::findExecutable(QStringLiteral("php"), searchPath);
    tools.phpcs = QStandardPaths::findExecutable(QStringLiteral("phpcs"), searchPath);
    tools.phpcbf = QStandardPaths::findExecutable(QStringLiteral("phpcbf"), searchPath);
    return tools;
}

std::string toolTextOf(std::string_view documentBytes, const TextFormat& format, bool keepMark) {
    // Windows-1250 text is converted to UTF-8. UTF-8 text keeps its mark only when keepMark is
    // set, and either way line ends become LF.
    if (format.encoding == TextEncoding::Windows1250)
        return withLineEnds(win1250ToUtf8(documentBytes), LineEnd::Lf);
    const std::string_view text = keepMark ? documentBytes : withoutUtf8Mark(documentBytes);
    return withLineEnds(text, LineEnd::Lf);
}

bool documentBytesOf(std::string_view toolText, const TextFormat& format, std::string* bytes) {
    // The tool's output loses any mark and gets the document's line ends back.
    const std::string lines = withLineEnds(withoutUtf8Mark(toolText), format.lineEnd);
    if (format.encoding == TextEncoding::Windows1250) {
        std::size_t lost = 0;
        std::string encoded = utf8ToWin1250(lines, &lost);
        // When any character has no Windows-1250 form, false is returned and *bytes is left
        // untouched.
        if (lost != 0) return false;
        *bytes = std::move(encoded);
        return true;
    }
    *bytes = format.byteOrderMark ? std::string(kUtf8Mark) + lines : lines;
    return true;
}

CodeSniffer::CodeSniffer(QObject* parent) : QObject(parent), tools_(CodeStyleTools::find()) {
    // Registered so that results can travel through queued signal connections.
    qRegisterMetaType<wertan::codestyle::CheckResult>();
    qRegisterMetaType<wertan::codestyle::FixResult>();
}

CodeSniffer::~CodeSniffer() {
    // No sniffer process outlives the object, and no signal comes from a destroyed sniffer.
    cancelAll();
}

QString CodeSniffer::missingToolNote() {
    return QStringLiteral("PHP_CodeSniffer nie jest zainstalowany (brak programów phpcs i phpcbf). "
                          "Zainstaluj go poleceniem:\nsudo apt install php-codesniffer");
}

QString CodeSniffer::missingTool(bool fixer) const {
    // The tool this kind of run needs is checked first, then the php interpreter that runs it.
    if ((fixer ? tools_.phpcbf : tools_.phpcs).isEmpty()) return missingToolNote();
    if (tools_.php.isEmpty())
        return QStringLiteral("Nie znaleziono interpretera PHP (php), w którym działa PHP_CodeSniffer. "
                              "Zainstaluj go poleceniem:\nsudo apt install php-cli");
    return {};
}

int CodeSniffer::check(const QString& documentPath, const QByteArray& bytes, const TextFormat& format,
                       const QString& standard) {
    Run run;
    // Ids count up from 1 for each sniffer and tell the caller which answer belongs to which
    // request.
    run.id = ++nextId_;
    run.format = format;
    const QByteArray input =
        toBytes(toolTextOf({bytes.constData(), std::size_t(bytes.size())}, format, true));
    QStringList arguments = commonArguments(standard) << QStringLiteral("--report=json");
    arguments += stdinArguments(documentPath);
    return start(std::move(run), tools_.phpcs, arguments, input, folderOf(documentPath));
}

int CodeSniffer::checkFiles(const QStringList& paths, const QString& standard) {
    Run run;
    run.id = ++nextId_;
    QStringList arguments = commonArguments(standard)
                            << QStringLiteral("--report=json")
                            << QStringLiteral("--extensions=") + kPhpExtensions << QStringLiteral("--");
    arguments += paths;
    // There is no input: the files are read from disk. The working folder is that of the first
    // path.
    return start(std::move(run), tools_.phpcs, arguments, {},
                 paths.isEmpty() ? QString() : folderOf(paths.first()));
}

int CodeSniffer::fix(const QString& documentPath, const QByteArray& bytes, const TextFormat& format,
                     const QString& standard) {
    Run run;
    run.id = ++nextId_;
    run.isFix = true;
    run.format = format;
    run.bytes = bytes;
    const QByteArray input = toBytes(toolTextOf({bytes.constData(), std::size_t(bytes.size())}, format));
    // No report option: with "-", phpcbf prints the fixed text on standard output, which deliver
    // converts back.
    const QStringList arguments = commonArguments(standard) + stdinArguments(documentPath);
    return start(std::move(run), tools_.phpcbf, arguments, input, folderOf(documentPath));
}

int CodeSniffer::start(Run run, const QString& program, const QStringList& toolArguments,
                       const QByteArray& input, const QString& workingFolder) {
    const int id = run.id;
    const QString missing = missingTool(run.isFix);
    if (!missing.isEmpty()) {
        // Answered from the event loop like every other run, never from inside the call.
        QMetaObject::invokeMethod(
            this, [this, id, isFix = run.isFix, missing] { failRun(id, isFix, missing); },
            Qt::QueuedConnection);
        return id;
    }
    auto* process = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Xdebug is turned off both through the environment and by the ini setting below, so an
    // installed Xdebug does not run under the tool.
    environment.insert(QStringLiteral("XDEBUG_MODE"), QStringLiteral("off"));
    process->setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) process->setWorkingDirectory(workingFolder);
    process->setProgram(tools_.php);
    // The command is php, the Xdebug setting, the tool's path, then the tool's arguments.
    process->setArguments(QStringList{QStringLiteral("-dxdebug.mode=off"), program} + toolArguments);
    // The timer is a child of the process, so deleting the process also stops and deletes it.
    auto* timer = new QTimer(process);
    timer->setSingleShot(true);
    // The heap Run belongs to runs_ until runEnded or cancelAll deletes it.
    runs_.insert(process, new Run(std::move(run)));
    connect(timer, &QTimer::timeout, process, [this, process] {
        // The run is marked before the kill; finished follows, and deliver reports a timeout
        // rather than a crash.
        if (Run* running = runs_.value(process)) running->timedOut = true;
        process->kill();
    });
    connect(process, &QProcess::finished, this, [this, process] { runEnded(process); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Only a failed start ends a run here; a crash or a kill is followed by finished, which
        // handles it.
        if (error == QProcess::FailedToStart) runEnded(process);
    });
    process->start();
    // timeoutMs_ counts from the start request, so time spent starting is included.
    timer->start(timeoutMs_);
    // QProcess keeps what is written before the program has started and hands it over then.
    if (!input.isEmpty()) process->write(input);
    // Closing the write channel gives the tool end of input; without it a tool reading "-" would
    // wait for more.
    process->closeWriteChannel();
    return id;
}

void CodeSniffer::failRun(int id, bool isFix, const QString& error) {
    if (isFix) {
        FixResult result;
        result.error = error;
        emit fixFinished(id, result);
    } else {
        CheckResult result;
        result.error = error;
        emit checkFinished(id, result);
    }
}

void CodeSniffer::runEnded(QProcess* process) {
    Run* run = runs_.take(process);
    // take makes sure a run is delivered at most once, even if a failed start and finished both
    // reach here.
    if (!run) return;
    deliver(*run, process);
    delete run;
    // Disconnected before deleteLater, so no later signal from this process reaches runEnded.
    process->disconnect(this);
    process->deleteLater();
}

void CodeSniffer::deliver(const Run& run, QProcess* process) {
    const QString tool = run.isFix ? QStringLiteral("phpcbf") : QStringLiteral("phpcs");
    if (process->error() == QProcess::FailedToStart)
        return failRun(
            run.id, run.isFix,
            QStringLiteral("Nie można uruchomić programu %1: %2").arg(tools_.php, process->errorString()));
    // The timeout is checked before the crash test, because a killed process also ends with
    // CrashExit.
    if (run.timedOut)
        return failRun(run.id, run.isFix,
                       QStringLiteral("Program %1 nie skończył pracy w ciągu %2 s i został zatrzymany.")
                           .arg(tool)
                           .arg(timeoutMs_ / 1000));
    if (process->exitStatus() == QProcess::CrashExit)
        return failRun(run.id, run.isFix, QStringLiteral("Program %1 zakończył się awaryjnie.").arg(tool));
    const QByteArray output = process->readAllStandardOutput();
    const QByteArray errors = process->readAllStandardError();
    // Exit code 3 is PHP_CodeSniffer's own failure (an unknown standard, a bad rule file); 1 and 2
    // tell that it found (or fixed) something.
    const bool failed = process->exitCode() > 2;
    const QString failure =
        QStringLiteral("PHP_CodeSniffer (%1) zgłosił błąd:\n%2").arg(tool, toolWords(errors, output));
    if (!run.isFix) {
        CheckResult result;
        QString error;
        // ok needs both an exit code of 2 or less and a report that parses; the tool's failure
        // text wins over the parse error.
        result.ok = !failed && parseJsonReport(output, &result.findings, &error);
        if (!result.ok) result.error = failed ? failure : error;
        emit checkFinished(run.id, result);
        return;
    }
    FixResult result;
    if (failed) {
        result.error = failure;
        emit fixFinished(run.id, result);
        return;
    }
    // The result starts as the original bytes, so exit code 0 or an empty output returns the
    // document unchanged.
    std::string bytes(run.bytes.constData(), std::size_t(run.bytes.size()));
    // Exit code 0: phpcbf fixed nothing because its rules left the document out (an excluded
    // path); what it printed is its note ("No fixable errors were found"), not the text. The
    // document stays as it is, as it does when nothing was printed.
    if (process->exitCode() != 0 && !output.isEmpty() &&
        !documentBytesOf({output.constData(), std::size_t(output.size())}, run.format, &bytes)) {
        result.error =
            QStringLiteral("Poprawiony tekst zawiera znaki, których nie można zapisać w kodowaniu %1; "
                           "dokument pozostaje bez zmian.")
                .arg(QString::fromUtf8(encodingName(run.format).data()));
        emit fixFinished(run.id, result);
        return;
    }
    result.ok = true;
    result.bytes = toBytes(bytes);
    // changed compares with the original bytes. phpcbf exit 1 with output that converts back to
    // the same bytes gives ok with changed false.
    result.changed = result.bytes != run.bytes;
    emit fixFinished(run.id, result);
}

void CodeSniffer::cancelAll() {
    // The keys are copied first because take shrinks runs_ during the loop. Cancelled runs emit no
    // signal.
    const auto processes = runs_.keys();
    for (QProcess* process : processes) {
        delete runs_.take(process);
        process->disconnect(this);
        process->kill();
        delete process; // reaps the killed program
    }
}

} // namespace wertan::codestyle
