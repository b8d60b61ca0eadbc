/*
 * Keeps breakpoints (a file path, a 1-based line and an optional condition) and the
 * stop-on-exceptions switch, and stores them in a line-based text file. Paths go through
 * breakpointPath before every comparison, so lookups match however a path was written. The model
 * keeps its list sorted by path and line. It emits changed only when something differs, except in
 * setList. It shifts breakpoints as lines are inserted or removed. breakpointListText and
 * readBreakpointList write and read the file, with backslashes, tabs and line breaks escaped, and
 * paths written relative to a base folder when they lie under it.
 */
#include "debugger/breakpoints.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace wertan {

QString breakpointPath(const QString& path) {
    // Relative paths resolve against the process's current folder, so the same relative path can
    // name different files if that folder changes.
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

namespace {

// Backslashes are doubled so that an escape cannot be confused with a real backslash in the text:
// a real backslash followed by "t" becomes two backslashes and "t".
QString escaped(const QString& s) {
    QString out;
    for (const QChar c : s) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

QString unescaped(QStringView s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A lone backslash at the end is kept as it is. An unknown escape such as a backslash
        // before "x" yields just "x".
        if (s[i] != QLatin1Char('\\') || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar n = s[++i];
        out += n == QLatin1Char('t')   ? QChar(u'\t')
               : n == QLatin1Char('n') ? QChar(u'\n')
               : n == QLatin1Char('r') ? QChar(u'\r')
                                       : n;
    }
    return out;
}

// Orders by path, then line. The model sorts with this after every change to its list.
bool byPlace(const Breakpoint& a, const Breakpoint& b) {
    return a.path != b.path ? a.path < b.path : a.line < b.line;
}

} // namespace

QByteArray breakpointListText(const BreakpointList& list, const QString& baseFolder) {
    QString text = QStringLiteral("# Wertan PHP: punkty przerwania\n");
    text += QStringLiteral("exceptions=%1\n").arg(list.stopOnExceptions ? 1 : 0);
    const QDir base(baseFolder);
    const QString prefix = baseFolder.isEmpty() ? QString() : QDir::cleanPath(baseFolder) + QLatin1Char('/');
    for (const Breakpoint& b : list.breakpoints) {
        QString path = QDir::cleanPath(b.path);
        if (!prefix.isEmpty() && path.startsWith(prefix)) path = base.relativeFilePath(path);
        // Fields are separated by tabs: the line, the path, then the condition when there is one,
        // e.g. "break=12", tab, "src/a.php", tab, "$x > 3".
        text += QStringLiteral("break=%1\t%2").arg(b.line).arg(escaped(path));
        if (!b.condition.isEmpty()) text += QLatin1Char('\t') + escaped(b.condition);
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

BreakpointList readBreakpointList(const QByteArray& bytes, const QString& baseFolder) {
    BreakpointList list;
    // With no base folder, relative paths resolve against the current folder.
    const QDir base(baseFolder.isEmpty() ? QDir::currentPath() : baseFolder);
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Files with CRLF line ends read the same as those with LF.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char(';')))
            continue;
        // The line is split at its first '=', so a value may itself contain '='. A line with no
        // '=' is taken whole as the key with an empty value: "exceptions" alone turns the switch
        // off, and "break" alone is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QStringView key = eq < 0 ? trimmed : line.left(eq).trimmed();
        const QStringView value = eq < 0 ? QStringView() : line.mid(eq + 1);
        if (key == QLatin1String("exceptions")) {
            // Only "1" turns the switch on. A later exceptions line overrides an earlier one.
            list.stopOnExceptions = value.trimmed() == QLatin1String("1");
        } else if (key == QLatin1String("break")) {
            const QList<QStringView> fields = value.split(QLatin1Char('\t'));
            bool ok = false;
            // Splitting always gives at least one field, so fields[0] exists even for an empty
            // value.
            const int number = fields[0].trimmed().toInt(&ok);
            const QString path = fields.size() > 1 ? unescaped(fields[1]) : QString();
            // A line number that does not parse or is below 1, or a missing path, makes the line
            // count as skipped without failing the read.
            if (!ok || number < 1 || path.isEmpty()) {
                ++list.skippedLines;
                continue;
            }
            // Relative paths resolve against the base folder. Absolute paths are only cleaned.
            Breakpoint b{QDir::cleanPath(base.absoluteFilePath(path)), number,
                         fields.size() > 2 ? unescaped(fields[2]).trimmed() : QString()};
            // A repeated path and line replaces the earlier entry, so the last such line in the
            // file wins. The list read is not sorted here; setList sorts it.
            const auto same =
                std::find_if(list.breakpoints.begin(), list.breakpoints.end(),
                             [&](const auto& o) { return o.path == b.path && o.line == b.line; });
            if (same != list.breakpoints.end())
                *same = b;
            else
                list.breakpoints.append(b);
        } else {
            ++list.skippedLines;
        }
    }
    return list;
}

BreakpointModel::BreakpointModel(QObject* parent) : QObject(parent) {}

QList<Breakpoint> BreakpointModel::breakpointsIn(const QString& path) const {
    const QString key = breakpointPath(path);
    QList<Breakpoint> result;
    for (const Breakpoint& b : breakpoints_)
        if (b.path == key) result.append(b);
    return result;
}

const Breakpoint* BreakpointModel::find(const QString& path, int line) const {
    const QString key = breakpointPath(path);
    for (const Breakpoint& b : breakpoints_)
        if (b.path == key && b.line == line) return &b;
    return nullptr;
}

void BreakpointModel::set(const QString& path, int line, const QString& condition) {
    // Lines below 1 and empty paths are ignored, and no signal is sent.
    if (line < 1 || path.isEmpty()) return;
    const QString key = breakpointPath(path);
    // Conditions are compared trimmed, so setting "  $x " over "$x" changes nothing and emits
    // nothing.
    const QString cond = condition.trimmed();
    for (Breakpoint& b : breakpoints_) {
        if (b.path == key && b.line == line) {
            if (b.condition == cond) return;
            b.condition = cond;
            emit changed();
            return;
        }
    }
    breakpoints_.append({key, line, cond});
    std::sort(breakpoints_.begin(), breakpoints_.end(), byPlace);
    emit changed();
}

void BreakpointModel::remove(const QString& path, int line) {
    const QString key = breakpointPath(path);
    if (breakpoints_.removeIf([&](const Breakpoint& b) { return b.path == key && b.line == line; }) > 0)
        emit changed();
}

bool BreakpointModel::toggle(const QString& path, int line) {
    // Returns the new state. set() refuses a line below 1 or an empty path, and the final find
    // then reports false.
    if (find(path, line)) {
        remove(path, line);
        return false;
    }
    set(path, line);
    return find(path, line) != nullptr;
}

void BreakpointModel::clear() {
    if (breakpoints_.isEmpty()) return;
    breakpoints_.clear();
    emit changed();
}

void BreakpointModel::setStopOnExceptions(bool on) {
    if (stopOnExceptions_ == on) return;
    stopOnExceptions_ = on;
    emit changed();
}

void BreakpointModel::linesChanged(const QString& path, int firstLine, int count) {
    // A positive count shifts breakpoints at or after firstLine down by that many lines. A
    // negative count removes lines starting at firstLine. Zero does nothing.
    if (count == 0 || firstLine < 1) return;
    const QString key = breakpointPath(path);
    bool moved = false;
    QList<Breakpoint> kept;
    for (Breakpoint b : std::as_const(breakpoints_)) {
        if (b.path == key && b.line >= firstLine) {
            const int before = b.line;
            if (count > 0)
                b.line += count;
            else
                b.line = b.line < firstLine - count ? firstLine : b.line + count;
            moved = moved || b.line != before;
        }
        // Two on the same line after a removal: the one that was there first stays.
        const bool taken = std::any_of(kept.begin(), kept.end(), [&](const Breakpoint& o) {
            return o.path == b.path && o.line == b.line;
        });
        // A dropped duplicate counts as a change, so the merged list replaces the old one.
        if (taken)
            moved = true;
        else
            kept.append(b);
    }
    // Nothing moved and nothing merged, so the list stays as it was and no signal is sent.
    if (!moved) return;
    breakpoints_ = kept;
    std::sort(breakpoints_.begin(), breakpoints_.end(), byPlace);
    emit changed();
}

BreakpointList BreakpointModel::list() const {
    // The skipped count is 0 because it describes only a list read from text.
    return {breakpoints_, stopOnExceptions_, 0};
}

void BreakpointModel::setList(const BreakpointList& list) {
    breakpoints_ = list.breakpoints;
    // Every path is brought to breakpointPath form and the list is sorted, so lookups and the sort
    // order hold. changed is emitted even when nothing differs.
    for (Breakpoint& b : breakpoints_)
        b.path = breakpointPath(b.path);
    std::sort(breakpoints_.begin(), breakpoints_.end(), byPlace);
    stopOnExceptions_ = list.stopOnExceptions;
    emit changed();
}

bool BreakpointModel::save(const QString& filePath, const QString& baseFolder, QString* error) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(breakpointListText(list(), baseFolder)) < 0 ||
        !file.commit()) {
        if (error)
            *error = QStringLiteral("Nie można zapisać punktów przerwania w pliku %1: %2.")
                         .arg(QDir::toNativeSeparators(filePath), file.errorString());
        return false;
    }
    return true;
}

bool BreakpointModel::load(const QString& filePath, const QString& baseFolder, QString* error,
                           QString* note) {
    QFile file(filePath);
    // A missing file is not an error: it loads an empty list.
    if (!file.exists()) {
        setList({});
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Nie można odczytać punktów przerwania z pliku %1: %2.")
                         .arg(QDir::toNativeSeparators(filePath), file.errorString());
        return false;
    }
    // Only the first 1 MiB of the file is read; anything beyond that is ignored.
    const BreakpointList read = readBreakpointList(file.read(1024 * 1024), baseFolder);
    if (note)
        *note = read.skippedLines == 0
                    ? QString()
                    : QStringLiteral("W pliku punktów przerwania %1 pominięto nieczytelne wiersze: %2.")
                          .arg(QDir::toNativeSeparators(filePath))
                          .arg(read.skippedLines);
    setList(read);
    return true;
}

} // namespace wertan
