#pragma once
// Colouring of style sheets as browsers read them today: names with hyphens (custom properties
// "--main-color" too), property names (Key) before ":" inside a block, at-rules and "!important"
// (Key), numbers with their units, "#id" and ".class" selectors, hexadecimal colours, strings in
// either quote with escapes, unquoted url(...), comments, and nested blocks.
#include "editor/lexers/lexer_types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wertan::lexers {

// What a style sheet line leaves open for the next one. The label of the line state holds the
// number of open "{" blocks (up to 255).
enum class CssMode : std::uint8_t {
    Code = 0,
    BlockComment = 1,
    SingleQuoted = 2, // a string continued after a backslash at the end of the line
    DoubleQuoted = 3,
};
inline constexpr int kCssModeCount = 4;

LineState lexCssLine(std::string_view line, LineState state, TokenBuffer& tokens);
// The same scan, stopped at the first token boundary at or after `stopAt` (see lexLinePart).
LineState lexCssLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                         std::size_t* stoppedAt);

} // namespace wertan::lexers
