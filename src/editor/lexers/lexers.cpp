/*
 * Maps a Language to its whole-line and part-line scanner functions, to its start state for bare
 * code and to its number of line state modes. PHP and HTML documents both go through the page
 * lexers, which switch between languages inside one page.
 */
#include "editor/lexers/lexers.h"

#include "editor/lexers/page_lexer.h"

namespace wertan::lexers {

LineLexer lexerFor(Language language) {
    switch (language) {
    case Language::Php:
        return &lexPhpPageLine;
    case Language::Css:
        return &lexCssLine;
    case Language::Sql:
        return &lexSqlLine;
    case Language::Html:
        return &lexHtmlPageLine;
    case Language::JavaScript:
        return &lexJsLine;
    }
    // A value outside the enum falls back to the PHP page lexer, as partLexerFor does.
    return &lexPhpPageLine;
}

LinePartLexer partLexerFor(Language language) {
    switch (language) {
    case Language::Php:
        return &lexPhpPageLinePart;
    case Language::Css:
        return &lexCssLinePart;
    case Language::Sql:
        return &lexSqlLinePart;
    case Language::Html:
        return &lexHtmlPageLinePart;
    case Language::JavaScript:
        return &lexJsLinePart;
    }
    return &lexPhpPageLinePart;
}

LineState codeStartState(Language language) {
    return language == Language::Php ? LineState{std::uint8_t(PhpMode::Code)} : LineState{};
}

int modeCount(Language language) {
    switch (language) {
    case Language::Php:
    case Language::Html:
        // Page states use modes up to kPageStateMode, hence one more.
        return kPageStateMode + 1;
    case Language::JavaScript:
        return kJsModeCount;
    case Language::Css:
        return kCssModeCount;
    case Language::Sql:
        return 2;
    }
    return 1;
}

} // namespace wertan::lexers
