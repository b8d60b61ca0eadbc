#pragma once
// What PHP_CodeSniffer found, read from its JSON report, and the texts the program shows about it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace wertan::codestyle {

struct StyleFinding {
    QString filePath; // as the report names the file (the document's path for a document)
    int line = 0;     // from 1
    int column = 0;   // from 1, in characters
    QString message;  // PHP_CodeSniffer's own words
    QString source;   // the rule ("PSR12.Files.FileHeader.SpacingAfterBlock")
    int severity = 0;
    bool error = true; // false for a warning
    bool fixable = false;
    bool operator==(const StyleFinding&) const = default;

    // The finding in Polish words around the tool's quoted message:
    // "Wiersz 3, kolumna 1: błąd stylu: „Line indented incorrectly…” (Generic.WhiteSpace…)".
    QString polishText() const;
};

// The findings of a report of `phpcs --report=json`, by file name and within a
// file by line and column. False, with a Polish reason, when the text is no such report.
bool parseJsonReport(const QByteArray& json, std::vector<StyleFinding>* findings, QString* error);

// The standard a project is checked with: its own rule file (.phpcs.xml, phpcs.xml, .phpcs.xml.dist
// or phpcs.xml.dist, as PHP_CodeSniffer looks for them) in the project folder, else PSR-12.
QString standardForProject(const QString& projectFolder);
inline const QString kDefaultStandard = QStringLiteral("PSR12");

// The extensions a project check reads as PHP (the program's PHP documents).
inline const QString kPhpExtensions = QStringLiteral("php,inc,php3/php,php4/php,php5/php,phtml/php");

} // namespace wertan::codestyle
