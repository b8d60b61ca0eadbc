/*
 * Supports word completion in the editor: it finds the word typed just before the caret, picks the
 * entry of a completion list that matches it, moves a selection within the list, and supplies the
 * SQL keyword list. completionWordBeforeCaret yields the prefix that selectCompletionEntry
 * compares against each entry. moveCompletionPosition keeps a list position inside the list when
 * it is moved by a signed step. The keyword list is built once, on first use, and kept for the
 * rest of the program.
 */
#include "editor/completion_rules.h"

#include <algorithm>

namespace wertan {

// A byte ends a word when its value is 32 or less (space, control bytes, NUL) or when
// kCompletionWordEnds holds it. Because the parameter is unsigned, bytes from 0x80 up compare
// above 32 and stay part of a word unless that set lists them.
bool endsCompletionWord(unsigned char ch) {
    return ch <= 32 || kCompletionWordEnds.find(char(ch)) != std::string_view::npos;
}

// column is 1-based, with the caret just before the byte at column - 1, so the word is the run of
// non-ending bytes left of the caret. Example: in "select fr" with column 10, end is 9; the scan
// steps back over "r" and "f", stops at the space at index 6, and gives start 7 and the word "fr".
std::string completionWordBeforeCaret(std::string_view line, int column) {
    // A column of 0 or less, or one that lies more than one past the line's end, gives an empty
    // word. A column of size + 1, with the caret at the end of the line, is still accepted.
    if (column < 1 || std::size_t(column - 1) > line.size()) return {};
    const std::size_t end = std::size_t(column - 1);
    std::size_t start = end;
    // Walks left until the byte before start ends a word or the line's start is reached. A caret
    // right after a space leaves start == end and yields an empty word.
    while (start > 0 && !endsCompletionWord(static_cast<unsigned char>(line[start - 1])))
        --start;
    return std::string(line.substr(start, end - start));
}

// Returns the index of the first entry, in list order, whose leading bytes equal current; failing
// that, position clamped into the list; or -1 for an empty list. The comparison is exact and
// case-sensitive. With the SQL word list and current "bi", "bigint " at index 9 comes before "bit
// " and "binary " and is chosen.
int selectCompletionEntry(const std::vector<std::string>& entries, std::string_view current, int position) {
    if (entries.empty()) return -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (std::string_view(entries[i]).substr(0, current.size()) == current) return int(i);
    // When no entry matches, the caller's position is kept but clamped into 0..size-1: position 7
    // on a 3-entry list gives 2, and -4 gives 0.
    return std::clamp(position, 0, int(entries.size()) - 1);
}

// Steps a list position by delta and pins it to the first or last entry instead of wrapping.
// Example: position 2 with delta -5 and count 4 gives 0, and position 2 with delta 10 gives 3.
int moveCompletionPosition(int position, int delta, int count) {
    // An empty or negative-sized list has no valid position, signalled by -1. This also keeps
    // clamp from getting an upper bound below its lower one.
    if (count <= 0) return -1;
    // The sum is taken in long long so that a position near INT_MAX plus a positive delta cannot
    // overflow int before clamping.
    const long long moved = static_cast<long long>(position) + delta;
    return int(std::clamp<long long>(moved, 0, count - 1));
}

namespace {
// The words the SQL completion list offers, in the order it shows them.
constexpr const char* kSqlWords[] = {"action",
                                     "add",
                                     "all",
                                     "alter",
                                     "and",
                                     "as",
                                     "asc",
                                     "auto_increment",
                                     "between",
                                     "bigint",
                                     "bit",
                                     "binary",
                                     "blob",
                                     "both",
                                     "by",
                                     "cascade",
                                     "char",
                                     "character",
                                     "change",
                                     "check",
                                     "column",
                                     "columns",
                                     "create",
                                     "data",
                                     "database",
                                     "databases",
                                     "date",
                                     "datetime",
                                     "day",
                                     "day_hour",
                                     "day_minute",
                                     "day_second",
                                     "dayofweek",
                                     "dec decimal",
                                     "default",
                                     "delete",
                                     "desc",
                                     "describe",
                                     "distinct",
                                     "double",
                                     "drop",
                                     "escaped",
                                     "enclosed",
                                     "enum",
                                     "explain",
                                     "fields",
                                     "float",
                                     "float4",
                                     "float8",
                                     "foreign",
                                     "from",
                                     "for",
                                     "full",
                                     "grant",
                                     "group",
                                     "having",
                                     "hour",
                                     "hour_minute",
                                     "hour_second",
                                     "ignore",
                                     "in",
                                     "index",
                                     "infile",
                                     "insert",
                                     "int",
                                     "integer",
                                     "interval",
                                     "int1",
                                     "int2",
                                     "int3",
                                     "int4",
                                     "int8",
                                     "into",
                                     "is",
                                     "join",
                                     "key",
                                     "keys",
                                     "leading",
                                     "left",
                                     "like",
                                     "lines",
                                     "limit",
                                     "lock",
                                     "load",
                                     "long",
                                     "longblob",
                                     "longtext",
                                     "match",
                                     "mediumblob",
                                     "mediumtext",
                                     "mediumint",
                                     "middleint",
                                     "minute",
                                     "minute_second",
                                     "month",
                                     "natural",
                                     "numeric",
                                     "no",
                                     "not",
                                     "null",
                                     "on",
                                     "option",
                                     "optionally",
                                     "or",
                                     "order",
                                     "outer",
                                     "outfile",
                                     "partial",
                                     "precision",
                                     "primary",
                                     "procedure",
                                     "privileges",
                                     "read",
                                     "real",
                                     "references",
                                     "rename",
                                     "regexp",
                                     "repeat",
                                     "replace",
                                     "restrict",
                                     "rlike",
                                     "select",
                                     "set",
                                     "show",
                                     "smallint",
                                     "sql_big_tables",
                                     "sql_big_selects",
                                     "sql_select_limit",
                                     "sql_log_off",
                                     "straight_join",
                                     "starting",
                                     "table",
                                     "tables",
                                     "terminated",
                                     "text",
                                     "time",
                                     "timestamp",
                                     "tinyblob",
                                     "tinytext",
                                     "tinyint",
                                     "trailing",
                                     "to",
                                     "use",
                                     "using",
                                     "unique",
                                     "unlock",
                                     "unsigned",
                                     "update",
                                     "usage",
                                     "values",
                                     "varchar",
                                     "varying",
                                     "varbinary",
                                     "with",
                                     "write",
                                     "where",
                                     "year",
                                     "year_month",
                                     "zerofill"};
} // namespace

// Returns the keywords as completion entries, each word but the last followed by one space:
// "select" becomes "select ", while "zerofill" stays as it is. The list keeps kSqlWords' order,
// which is not strictly alphabetical ("bit" precedes "binary"), and that order decides which entry
// selectCompletionEntry finds first.
const std::vector<std::string>& sqlCompletionWords() {
    // A function-local static filled by an immediately called lambda. It is built on the first
    // call only, C++ runs that initialisation once even with concurrent callers, and the returned
    // reference stays valid for the program's lifetime.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> result;
        // count is the array's element count, so adding words to kSqlWords needs no other change
        // here.
        const std::size_t count = std::size(kSqlWords);
        for (std::size_t i = 0; i < count; ++i)
            result.push_back(i + 1 < count ? std::string(kSqlWords[i]) + ' ' : std::string(kSqlWords[i]));
        return result;
    }();
    return words;
}

} // namespace wertan
