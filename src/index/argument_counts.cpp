/*
 * Turns the lines of PHP's function catalogue into names with argument ranges, kept in a map keyed
 * by the lower-cased name. `addCatalogue` splits the text at line ends and passes each line to
 * `parseSignatureLine`. That function takes the leading name, then counts the parameters between
 * the '(' right after it and the last ')' of the line. `add` merges the forms of a name listed
 * more than once, and `find` looks a name up with a single leading backslash dropped.
 */
#include "index/argument_counts.h"

#include "index/types.h"

#include <algorithm>

namespace wertan::index {

namespace {

// Letters, with ASCII case folded by setting bit 0x20, digits, '_', '\\' for namespaced names, and
// every byte from 0x80 up, so UTF-8 names pass whole.
bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '_' || u == '\\' || u >= 0x80 || (u >= '0' && u <= '9') ||
           ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
}

// Strips spaces and tabs at both ends, and a '\r' only at the end.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The parameters between the outer parentheses, split at the commas of their own level (defaults
// such as "[1, 2]" or "array(1, 2)" and quoted texts hold commas of their own).
std::vector<std::string_view> parameters(std::string_view list) {
    std::vector<std::string_view> out;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (quote) {
            // Inside quotes, a backslash skips the next character, so an escaped quote does not
            // end the quoted text.
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 0) {
            out.push_back(trimmed(list.substr(start, i - start)));
            start = i + 1;
        }
    }
    // The last piece is kept when it is non-empty or when commas came before it. So "()" gives no
    // parameters, and "(a,)" gives "a" and an empty piece, which the caller skips.
    if (const std::string_view last = trimmed(list.substr(start)); !last.empty() || !out.empty())
        out.push_back(last);
    return out;
}

} // namespace

std::optional<FunctionSignature> parseSignatureLine(std::string_view line) {
    line = trimmed(line);
    std::size_t n = 0;
    while (n < line.size() && isNameChar(line[n]))
        ++n;
    // The name must be followed directly by '(': "name (" or a bare name is no signature.
    if (n == 0 || n >= line.size() || line[n] != '(') return std::nullopt;
    const std::size_t close = line.rfind(')');
    if (close == std::string_view::npos || close < n) return std::nullopt;
    FunctionSignature out;
    out.name = std::string(line.substr(0, n));
    // A required parameter after optional ones (PHP's older forms) makes those before it required.
    for (std::string_view p : parameters(line.substr(n + 1, close - n - 1))) {
        if (p.empty()) continue;
        const bool bracketed = p.front() == '[';
        if (bracketed) p.remove_prefix(1);
        if (p.front() == '&') p.remove_prefix(1);
        // A variadic parameter lifts the upper limit and is not counted.
        if (p.rfind("...", 0) == 0) {
            out.range.max = -1;
            continue;
        }
        // Once the limit is lifted (-1), later parameters leave it lifted.
        if (out.range.max >= 0) ++out.range.max;
        // A required parameter raises `min` to every parameter counted so far. "f($a, [$b], $c)"
        // gives 1/1, then max 2, then 3/3, so min is 3. "explode($separator, $string, $limit =
        // PHP_INT_MAX)" gives min 2 and max 3.
        if (!bracketed && p.find('=') == std::string_view::npos) out.range.min = out.range.max;
    }
    return out;
}

// The first form of a name is stored as it is. A later form widens it: the smaller `min`, and the
// larger `max`, or -1 if either form has no limit. {1,2} and {2,3} give {1,3}.
void ArgumentCounts::add(const FunctionSignature& signature) {
    const std::string key = lowerAscii(signature.name);
    const auto [it, added] = ranges_.emplace(key, signature.range);
    if (added) return;
    ArgumentRange& r = it->second;
    r.min = std::min(r.min, signature.range.min);
    r.max = r.max < 0 || signature.range.max < 0 ? -1 : std::max(r.max, signature.range.max);
}

void ArgumentCounts::addCatalogue(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        if (const auto signature = parseSignatureLine(text.substr(pos, end - pos))) add(*signature);
        // Skips one line-end character. A "\r\n" pair leaves an empty line between the two, which
        // `parseSignatureLine` rejects.
        pos = end + 1;
    }
}

std::optional<ArgumentRange> ArgumentCounts::find(std::string_view name) const {
    std::string key = lowerAscii(name);
    // A fully qualified "\strlen" finds the entry for "strlen".
    if (!key.empty() && key[0] == '\\') key.erase(0, 1);
    const auto it = ranges_.find(key);
    if (it == ranges_.end()) return std::nullopt;
    return it->second;
}

} // namespace wertan::index
