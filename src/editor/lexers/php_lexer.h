#pragma once
// Colouring of PHP pages, read as PHP reads them: a page starts outside PHP, "<?php" and "<?="
// open a PHP block and "?>" closes it. Inside a block: comments ("?>" ends a one-line comment),
// strings in both quotes with their escapes, shell commands in backticks, heredoc and nowdoc
// bodies across lines up to their closing label, "#[" attributes, numbers with separators and
// 0x/0o/0b, names and variables with letters beyond ASCII, operators of several characters.
#include "editor/lexers/lexer_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace wertan::lexers {

// What a PHP line leaves open for the next one.
enum class PhpMode : std::uint8_t {
    Html = 0, // outside the PHP blocks
    Code = 1,
    SingleQuoted = 2,
    DoubleQuoted = 3,
    Backtick = 4,
    BlockComment = 5,
    Heredoc = 6, // the state's label is the closing label
    Nowdoc = 7,
    Member = 8, // code right after "->" or "?->", where a name is a property or method
};
inline constexpr int kPhpModeCount = 9;

// Scans one line without its line break, starting in `state`; fills `tokens` and returns the state
// for the next line.
LineState lexPhpLine(std::string_view line, LineState state, TokenBuffer& tokens);
// The same scan, stopped at the first token boundary at or after `stopAt` (see lexLinePart).
LineState lexPhpLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                         std::size_t* stoppedAt);
// The scan of lexPhpLine for the page lexer, which needs to know whether the line holds text outside
// the PHP blocks: `inlineHtml` tells whether a token is such text.
LineState lexPhpLineOfPage(std::string_view line, LineState state, TokenBuffer& tokens, bool& inlineHtml);

// The keywords, types, literals and magic constants of PHP 8.3, matched without regard to case.
std::span<const std::string_view> phpReservedWords();

// The id a heredoc or nowdoc closing label is kept under in the line state, the same for the same
// label for the life of the program. Ids run from 1; 0 stands for a label that no longer fitted the
// table (after kLabelLimit - 1 different labels), whose body then ends at the first line holding
// only a name, optionally followed by ";", "," or ")".
std::uint16_t phpHeredocLabelId(std::string_view label);
std::string_view phpHeredocLabel(std::uint16_t id);

} // namespace wertan::lexers
