#pragma once
// The findings of a coding-standard check in an editor: a wavy line under the place each finding
// names (red for errors, orange for warnings), from its column to the end of the word or the run
// of spaces there. The marks move with the text as it is edited, until the next check.
#include "codestyle/style_findings.h"

#include <vector>

namespace wertan {
class CodeEditor;
}

namespace wertan::codestyle {

class StyleMarks {
public:
    // The editor's indicators the findings use (the editor's own are 8 and 9).
    static constexpr int kErrorIndicator = 14;
    static constexpr int kWarningIndicator = 15;

    static void install(CodeEditor* editor);
    // Marks the findings (those of other files are left out); an empty list clears the marks.
    static void show(CodeEditor* editor, const std::vector<StyleFinding>& findings);
    // The byte range [start, end) a finding is marked over in the editor's text.
    static std::pair<long, long> rangeOf(const CodeEditor* editor, const StyleFinding& finding);
    // The index (in the list last shown) of the finding marked at a byte position; -1 for none.
    static int findingAt(const CodeEditor* editor, long position);
    // The indices of the findings marked on a 0-based line, in the order of their places.
    static std::vector<int> findingsOnLine(const CodeEditor* editor, int line);
    // The 0-based lines that carry a mark, in order (for tests).
    static std::vector<int> markedLines(const CodeEditor* editor);
};

} // namespace wertan::codestyle
