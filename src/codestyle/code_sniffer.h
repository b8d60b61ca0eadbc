#pragma once
// PHP_CodeSniffer run on a document's text in the background: `phpcs` for the findings, `phpcbf`
// for the corrected text, which the editor puts in place of the document's text (the file behind
// it is never touched). PHP runs with Xdebug off. The tools read the text as UTF-8 with LF line
// ends; the corrected text comes back in the document's own encoding,
// line ends and mark, which are properties of the document that the program keeps.
#include "codestyle/style_findings.h"
#include "text/text_format.h"

#include <QHash>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <string>
#include <string_view>

namespace wertan::codestyle {

// Where the programs are; an empty path is a program not found.
struct CodeStyleTools {
    QString php;
    QString phpcs;
    QString phpcbf;
    // The programs found in `searchPath` (the folders of PATH when empty).
    static CodeStyleTools find(const QStringList& searchPath = {});
};

// What PHP_CodeSniffer is given: the document's text as UTF-8 with LF line ends. The byte order
// mark of a UTF-8 document is kept only when asked (the check reports it; the correction keeps it,
// since the encoding is the document's own choice).
std::string toolTextOf(std::string_view documentBytes, const TextFormat& format, bool keepMark = false);
// The tool's text back in the document's encoding, line ends and mark (a mark the text starts with
// is not doubled). False when a character of the text has no byte in the document's encoding (then
// `bytes` is left as it was).
bool documentBytesOf(std::string_view toolText, const TextFormat& format, std::string* bytes);

struct CheckResult {
    bool ok = false;
    QString error; // Polish, when not ok
    std::vector<StyleFinding> findings;
};

struct FixResult {
    bool ok = false;
    QString error;    // Polish, when not ok
    QByteArray bytes; // the corrected document bytes (equal to the given ones when nothing changed)
    bool changed = false;
};

class CodeSniffer : public QObject {
    Q_OBJECT
public:
    explicit CodeSniffer(QObject* parent = nullptr);
    // Ends the runs still going (their answers are not given).
    ~CodeSniffer() override;

    void setTools(const CodeStyleTools& tools) { tools_ = tools; }
    const CodeStyleTools& tools() const { return tools_; }
    // The time a run may take before it is ended with an error.
    void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

    // Checks a document's bytes (as its file would hold them) against `standard` (a standard's
    // name or a rule file, see standardForProject()); checkFinished follows with the returned id.
    // `documentPath` names the document for the tool's rules ("" for an untitled one).
    int check(const QString& documentPath, const QByteArray& bytes, const TextFormat& format,
              const QString& standard = kDefaultStandard);
    // Checks files and folders on disk (a project); findings name their files.
    int checkFiles(const QStringList& paths, const QString& standard = kDefaultStandard);
    // The document's bytes as phpcbf corrects them; fixFinished follows with the returned id.
    int fix(const QString& documentPath, const QByteArray& bytes, const TextFormat& format,
            const QString& standard = kDefaultStandard);

    // Ends every run still going; their answers are not given.
    void cancelAll();
    bool isRunning() const { return !runs_.isEmpty(); }

    // The note shown when PHP_CodeSniffer is not installed.
    static QString missingToolNote();

signals:
    void checkFinished(int id, const wertan::codestyle::CheckResult& result);
    void fixFinished(int id, const wertan::codestyle::FixResult& result);

private:
    struct Run;
    int start(Run run, const QString& program, const QStringList& toolArguments, const QByteArray& input,
              const QString& workingFolder);
    void runEnded(QProcess* process);
    void failRun(int id, bool isFix, const QString& error);
    QString missingTool(bool fixer) const;
    void deliver(const Run& run, QProcess* process);

    CodeStyleTools tools_;
    int timeoutMs_ = 120000;
    int nextId_ = 0;
    QHash<QProcess*, Run*> runs_;
};

} // namespace wertan::codestyle

Q_DECLARE_METATYPE(wertan::codestyle::CheckResult)
Q_DECLARE_METATYPE(wertan::codestyle::FixResult)
