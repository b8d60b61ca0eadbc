#pragma once
// Colouring of JavaScript as an ES2023 parser reads it: keywords, strings with escapes (and line
// continuations), template literals with "${...}" substitutions nested across lines, regular
// expression literals told apart from division by the token before them, numbers of every base
// with separators and BigInt, "#private" names, and operators as one symbol each.
#include "editor/lexers/lexer_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace wertan::lexers {

// What a JavaScript line leaves open for the next one. The label of the line state holds the
// template literals and substitutions the line ends inside (see the lexer).
enum class JsMode : std::uint8_t {
    Code = 0,         // where an expression may start: "/" opens a regular expression
    AfterOperand = 1, // after a name, number, string or closing bracket: "/" divides
    AfterDot = 2,     // after "." or "?.": a name is a property, never a keyword
    BlockComment = 3, // then Code
    BlockCommentAfterOperand = 4,
    TemplateText = 5,
    SingleQuoted = 6, // a string continued after a backslash at the end of the line
    DoubleQuoted = 7,
};
inline constexpr int kJsModeCount = 8;

LineState lexJsLine(std::string_view line, LineState state, TokenBuffer& tokens);
// The same scan, stopped at the first token boundary at or after `stopAt` (see lexLinePart).
LineState lexJsLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                        std::size_t* stoppedAt);

// The keywords and literals of ES2023, with the contextual words let, static, async, await, of.
std::span<const std::string_view> jsReservedWords();

} // namespace wertan::lexers
