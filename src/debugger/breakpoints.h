#pragma once
// The user's breakpoints: one per file and line, each with an optional condition (a PHP
// expression: the engine stops only when it holds), and the "stop on error or exception" switch.
// They move with the lines edited above them, and are kept for a project or the last session in a
// small text file:
//
//     # Wertan PHP: punkty przerwania
//     exceptions=1
//     break=12	index.php
//     break=30	lib/db.inc	$i > 3
//
// One "break=" line per breakpoint: the line number, a tab, the path (relative to the folder the
// list is kept for, or absolute), and optionally a tab and the condition. A tab, a line end or a
// backslash in a path or condition is written as \t, \n or \\. The file is UTF-8. Reading is
// tolerant: blank lines, "#" comments, unknown keys and malformed lines are skipped and counted.
#include <QList>
#include <QObject>
#include <QString>

namespace wertan {

struct Breakpoint {
    QString path; // absolute, clean
    int line = 0; // 1-based
    QString condition;
    bool operator==(const Breakpoint&) const = default;
};

struct BreakpointList {
    QList<Breakpoint> breakpoints;
    bool stopOnExceptions = false;
    int skippedLines = 0; // lines the reader could not use
};

// The text of a list; paths under baseFolder are written relative to it.
QByteArray breakpointListText(const BreakpointList& list, const QString& baseFolder);
// Reads a list; relative paths are taken under baseFolder.
BreakpointList readBreakpointList(const QByteArray& text, const QString& baseFolder);

class BreakpointModel : public QObject {
    Q_OBJECT
public:
    explicit BreakpointModel(QObject* parent = nullptr);

    const QList<Breakpoint>& breakpoints() const { return breakpoints_; }
    QList<Breakpoint> breakpointsIn(const QString& path) const;
    const Breakpoint* find(const QString& path, int line) const;
    bool stopOnExceptions() const { return stopOnExceptions_; }

    // Adds a breakpoint, or replaces the condition of the one at that place.
    void set(const QString& path, int line, const QString& condition = QString());
    void remove(const QString& path, int line);
    // Removes the breakpoint at the line, or adds one without condition; true when one was added.
    bool toggle(const QString& path, int line);
    void clear();
    void setStopOnExceptions(bool on);

    // Lines were inserted (count > 0) before line firstLine, or -count lines removed starting at
    // firstLine, in the file at path. Breakpoints below move with their lines; those on removed
    // lines move to firstLine, where they merge with one already there.
    void linesChanged(const QString& path, int firstLine, int count);

    BreakpointList list() const;
    void setList(const BreakpointList& list);
    // Writes the list to a file (replaced whole); false with a Polish reason quoting the system's.
    bool save(const QString& filePath, const QString& baseFolder, QString* error) const;
    // Reads the list from a file; a missing file is an empty list. False with a Polish reason when
    // the file cannot be read; note says how many lines were skipped, if any.
    bool load(const QString& filePath, const QString& baseFolder, QString* error, QString* note = nullptr);

signals:
    // Any change: added, removed, moved, condition, the exception switch.
    void changed();

private:
    QList<Breakpoint> breakpoints_;
    bool stopOnExceptions_ = false;
};

// The clean absolute form of a path, as breakpoints are keyed.
QString breakpointPath(const QString& path);

} // namespace wertan
