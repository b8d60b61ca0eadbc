#pragma once
// Git's change marks in an editor: a narrow margin of their own beside the line numbers and the
// bookmarks, with a green bar beside added lines, a blue bar beside changed lines and a red
// triangle where lines were deleted. The margin takes clicks (the editor's marginClicked) and
// stays at no width for a document that has no marks to show: no repository, no marks.
#include "vcs/change_marks.h"

#include <vector>

namespace wertan {
class CodeEditor;
}

namespace wertan::vcs {

class ChangeMargin {
public:
    // The editor's margin and markers the marks use; the bookmarks (0 to 9) and the error mark (10)
    // are the editor's own.
    static constexpr int kMargin = 2;
    static constexpr int kAddedMarker = 20;
    static constexpr int kChangedMarker = 21;
    static constexpr int kDeletedMarker = 22;
    static constexpr int kWidth = 7;

    // Sets the margin and its markers up in an editor (again is harmless).
    static void install(CodeEditor* editor);
    // Shows the marks; the margin narrows to nothing while the document is in no repository.
    static void show(CodeEditor* editor, const ChangeMarks& marks);

    // The marker each line of the editor shows (-1 for none), for tests and the screenshots' checks.
    static std::vector<int> markedLines(const CodeEditor* editor);
};

// The hunk a line belongs to: a line of its run, or the line that carries a deletion's mark;
// -1 when the line is unchanged.
int hunkAtLine(const ChangeMarks& marks, int line);

} // namespace wertan::vcs
