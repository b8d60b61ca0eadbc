#pragma once
// Small rules of the debugger's views kept out of them: which expression the mouse points at in
// the editor, how an edit moves the lines below it, which folder a debug run serves, and where the
// breakpoints are kept.
#include <QString>
#include <optional>
#include <string_view>

namespace wertan {

// The variable the byte at `position` of a line belongs to, with the properties after it up to
// the pointed one: "$a", "$this->name", "$x->y->z"; empty when it is not in a variable.
QString hoverExpressionAt(std::string_view line, long position);

// Lines inserted before firstLine (count > 0) or -count lines removed from firstLine on (1-based),
// as the breakpoints take it.
struct LineShift {
    int firstLine = 0;
    int count = 0;
    bool operator==(const LineShift&) const = default;
};
// What an edit did to the lines: the document had linesBefore lines and has linesAfter; the edit
// began at 0-based line `line` of the text after it, at the line's start when atLineStart.
std::optional<LineShift> lineShiftOfEdit(int linesBefore, int linesAfter, int line, bool atLineStart);

// The folder a debug run's server serves for a page: the document root when the page lies under
// it, else the open project's folder when it does, else the page's own folder.
QString debugServedFolder(const QString& pagePath, const QString& documentRoot, const QString& projectDir);

// Where the breakpoints are kept: beside an open project's description, in "<name>.phb" of its
// folder; without a project, in the file of the last session.
QString breakpointFileFor(const QString& projectDir, const QString& projectName, const QString& sessionFile);

} // namespace wertan
