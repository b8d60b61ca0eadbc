#include "debugger/debug_places.h"

#include <QDir>
#include <QFileInfo>

namespace wertan {

namespace {
bool isNameByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           u >= 0x80;
}

bool isUnder(const QString& path, const QString& folder) {
    if (folder.trimmed().isEmpty()) return false;
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return file.startsWith(root + QLatin1Char('/')) || (root == QStringLiteral("/") && file.startsWith(root));
}
} // namespace

QString hoverExpressionAt(std::string_view line, long position) {
    const long size = long(line.size());
    if (position < 0 || position >= size) return {};
    // The name the position is in ("$" counts as its start).
    long start = position;
    if (line[std::size_t(start)] == '$') ++start;
    if (start >= size || !isNameByte(line[std::size_t(start)])) {
        if (position > 0 && isNameByte(line[std::size_t(position - 1)]))
            start = position - 1;
        else
            return {};
    }
    while (start > 0 && isNameByte(line[std::size_t(start - 1)]))
        --start;
    long end = start;
    while (end < size && isNameByte(line[std::size_t(end)]))
        ++end;
    // Back over "->name" links to the variable that starts the chain.
    long chainStart = start;
    for (;;) {
        if (chainStart > 0 && line[std::size_t(chainStart - 1)] == '$') {
            --chainStart;
            break;
        }
        if (chainStart >= 2 && line.substr(std::size_t(chainStart - 2), 2) == "->") {
            long before = chainStart - 2;
            if (before == 0 || !isNameByte(line[std::size_t(before - 1)])) return {};
            while (before > 0 && isNameByte(line[std::size_t(before - 1)]))
                --before;
            chainStart = before;
            continue;
        }
        return {}; // a function, a constant or a keyword: no variable
    }
    const std::string_view expression = line.substr(std::size_t(chainStart), std::size_t(end - chainStart));
    if (expression.size() < 2 || !isNameByte(expression[1]) || (expression[1] >= '0' && expression[1] <= '9'))
        return {};
    return QString::fromUtf8(expression.data(), qsizetype(expression.size()));
}

std::optional<LineShift> lineShiftOfEdit(int linesBefore, int linesAfter, int line, bool atLineStart) {
    const int delta = linesAfter - linesBefore;
    if (delta == 0 || line < 0) return std::nullopt;
    // Lines inserted at a line's start push that line down; inserted within it, the lines after it.
    // Lines removed join the line the removal began on: their breakpoints go to it.
    const int first = delta < 0 || atLineStart ? line + 1 : line + 2;
    return LineShift{first, delta};
}

QString debugServedFolder(const QString& pagePath, const QString& documentRoot, const QString& projectDir) {
    for (const QString& folder : {documentRoot, projectDir})
        if (isUnder(pagePath, folder)) return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return QFileInfo(pagePath).absolutePath();
}

QString breakpointFileFor(const QString& projectDir, const QString& projectName, const QString& sessionFile) {
    if (projectDir.trimmed().isEmpty() || projectName.trimmed().isEmpty()) return sessionFile;
    return QDir(projectDir).filePath(projectName.trimmed() + QStringLiteral(".phb"));
}

} // namespace wertan
