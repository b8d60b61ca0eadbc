/*
 * Gives googletest a readable form for ChangeHunk, so failed comparisons show kind, both line
 * ranges and the base text.
 */
#pragma once
// Readable hunks in test failures.
#include "vcs/line_changes.h"

#include <ostream>

namespace wertan::vcs {

inline void PrintTo(const ChangeHunk& hunk, std::ostream* out) {
    // Indexed by the kind's integer value, so this order must follow ChangeKind's values.
    static const char* const kinds[] = {"Added", "Changed", "DeletedAfter"};
    *out << kinds[static_cast<int>(hunk.kind)] << " lines " << hunk.firstLine << "+" << hunk.lineCount
         << " base " << hunk.baseFirstLine << "+" << hunk.baseLineCount << " \"" << hunk.baseText << "\"";
}

} // namespace wertan::vcs
