/*
 * Reads phpcs JSON reports into StyleFinding lists, words a finding in Polish, and picks a
 * project's standard from a rule file in its folder. A report is accepted when it parses as JSON
 * and has a "files" key. Each file's messages are sorted by line and column. Files follow in
 * QJsonObject's key order, which is sorted, so they come by name.
 */
#include "codestyle/style_findings.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace wertan::codestyle {

QString StyleFinding::polishText() const {
    const QString kind = error ? QStringLiteral("błąd stylu") : QStringLiteral("uwaga do stylu");
    return QStringLiteral("Wiersz %1, kolumna %2: %3: „%4” (%5)")
        .arg(line)
        .arg(column)
        .arg(kind, message, source);
}

bool parseJsonReport(const QByteArray& json, std::vector<StyleFinding>* findings, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // This is read before the error check. A failed parse gives an empty object, so the files
    // object is simply empty then.
    const QJsonObject files = document.object().value(QStringLiteral("files")).toObject();
    // A parse error and a missing "files" key both reject the whole report, with the reason put in
    // the message.
    if (parseError.error != QJsonParseError::NoError ||
        !document.object().contains(QStringLiteral("files"))) {
        *error = QStringLiteral("PHP_CodeSniffer nie podał wyników w oczekiwanej postaci (JSON): %1")
                     .arg(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                       : QStringLiteral("brak listy plików"));
        return false;
    }
    // The list is cleared only once the report is known to be good, so a rejected report leaves
    // the caller's earlier findings in place.
    findings->clear();
    for (auto file = files.begin(); file != files.end(); ++file) {
        std::vector<StyleFinding> ofFile;
        const QJsonArray messages = file.value().toObject().value(QStringLiteral("messages")).toArray();
        for (const QJsonValue& value : messages) {
            const QJsonObject message = value.toObject();
            StyleFinding finding;
            finding.filePath = file.key();
            finding.line = message.value(QStringLiteral("line")).toInt();
            finding.column = message.value(QStringLiteral("column")).toInt();
            finding.message = message.value(QStringLiteral("message")).toString();
            finding.source = message.value(QStringLiteral("source")).toString();
            finding.severity = message.value(QStringLiteral("severity")).toInt();
            // Any type other than WARNING, including a missing type, counts as an error.
            finding.error = message.value(QStringLiteral("type")).toString() != QLatin1String("WARNING");
            finding.fixable = message.value(QStringLiteral("fixable")).toBool();
            ofFile.push_back(std::move(finding));
        }
        // stable_sort keeps the report's own order among findings at the same line and column.
        std::stable_sort(ofFile.begin(), ofFile.end(), [](const StyleFinding& a, const StyleFinding& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        findings->insert(findings->end(), ofFile.begin(), ofFile.end());
    }
    return true;
}

QString standardForProject(const QString& projectFolder) {
    if (projectFolder.isEmpty()) return kDefaultStandard;
    const QDir folder(projectFolder);
    // The first name that exists as a file wins, in the order listed. A folder with one of these
    // names is passed over, because isFile is required.
    for (const char* name : {".phpcs.xml", "phpcs.xml", ".phpcs.xml.dist", "phpcs.xml.dist"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (QFileInfo(path).isFile()) return path;
    }
    return kDefaultStandard;
}

} // namespace wertan::codestyle
