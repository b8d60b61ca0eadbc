#pragma once
// Colouring of whole pages: a PHP document is HTML with PHP blocks in it, and the HTML of a page (of
// a PHP or an HTML document) holds scripts and style sheets. The text outside the PHP blocks is
// coloured by the HTML lexer, the inside of <script> by the JavaScript lexer and of <style> by the
// CSS lexer, each token drawn from its own language's colour scheme. A PHP block may stand anywhere
// in the HTML, a script or a style sheet (inside an attribute value, a string or a comment too):
// PHP reads the page before any browser does. The block is coloured as PHP and the text after it
// goes on where it was.
//
// How a line is read: the PHP lexer finds the blocks (it knows the strings and comments in which
// "?>" ends nothing). The rest of the line, with every block replaced by as many "x" bytes, is read
// by the HTML lexer, which hands the inside of <script> and <style> to the JavaScript and CSS
// lexers; a block left open at the line's end ends the replacement in a backslash, so that a string
// of the script around it goes on, and a block that an HTML attribute value holds is remembered
// (OpenValue) so that the value goes on after the block on a later line. The tokens of that reading
// are cut where the blocks stand. Lines that hold no PHP block are the HTML's tokens as they are,
// and lines of PHP alone the PHP lexer's.
#include "editor/lexers/lexer_types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wertan::lexers {

// Where the HTML of a page is: in the HTML itself, or inside a script or a style sheet.
enum class PageHost : std::uint8_t {
    Html = 0,
    Script = 1,
    Style = 2,
};

// An HTML attribute value that a PHP block left open at the end of a line stands in: the value goes
// on after the block ("<a href=\"<?php" ... "?>\" class=\"x\">").
enum class OpenValue : std::uint8_t {
    None = 0,
    DoubleQuoted = 1,
    SingleQuoted = 2,
    Unquoted = 3,
};

// Everything a page's line leaves open for the next one.
struct PageState {
    PageHost host = PageHost::Html;
    // Inside the start tag of a script or style element (between "<script" and its ">"), the host
    // that the ">" opens; Html elsewhere.
    PageHost openingTag = PageHost::Html;
    // The state of the host's lexer (HtmlMode, or the JavaScript or CSS state).
    LineState hostState;
    // The PHP lexer's state: PhpMode::Html outside the PHP blocks (always in an HTML document).
    LineState php;
    // The attribute value the open PHP block stands in (the host is then Html); None elsewhere.
    OpenValue openValue = OpenValue::None;

    friend bool operator==(const PageState&, const PageState&) = default;
};

// A page state as the 15 bits of a LineState. The commonest states keep the encodings of the single
// lexers: in a PHP document, a state whose HTML is plain text is the PHP lexer's state; in an HTML
// document, a state in the HTML outside a start tag of a script or style is the HTML lexer's. Any
// other state is mode kPageStateMode with the id of the state in a table of the process (ids the
// same for the same state as long as the program runs, as heredoc labels are). When that table is
// full (after 2047 different states), a new state is taken as the nearest state that needs no id:
// its PHP state alone in a PHP document, text in an HTML document.
inline constexpr std::uint8_t kPageStateMode = 15;
LineState encodePageState(const PageState& state, bool phpDocument);
PageState pageStateOfId(std::uint16_t id);
inline PageState decodePageState(LineState state, bool phpDocument) {
    if (state.mode == kPageStateMode) return pageStateOfId(state.label);
    PageState page;
    (phpDocument ? page.php : page.hostState) = state;
    return page;
}

// A line of a PHP document or of an HTML document, without its line break (see lexLine).
LineState lexPhpPageLine(std::string_view line, LineState state, TokenBuffer& tokens);
LineState lexHtmlPageLine(std::string_view line, LineState state, TokenBuffer& tokens);
// The same scans for the pieces of long lines (see lexLinePart). A page is read a line at a time:
// the scan goes on to the line's end wherever `stopAt` lies.
LineState lexPhpPageLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                             std::size_t* stoppedAt);
LineState lexHtmlPageLinePart(std::string_view line, LineState state, TokenBuffer& tokens, std::size_t stopAt,
                              std::size_t* stoppedAt);

} // namespace wertan::lexers
