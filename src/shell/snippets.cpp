/*
 * Builds the keyword bars, the code templates and their sub-menus as tables made on first use and
 * kept in function-local statics, so later calls return the same objects. Template captions and
 * hints pass through cp when built; code lines stay as written. Tagged lines get their tag case
 * only when snippetInsertLines hands them out. Menus name templates by SnippetId, and getSnippet
 * looks each one up in the table.
 */
#include "shell/snippets.h"

#include "text/tag_case.h"
#include "text/win1250.h"

#include <stdexcept>

namespace wertan {

namespace {

// The texts are written here in UTF-8 and kept as Windows-1250 bytes.
std::string cp(const char* utf8) {
    return utf8ToWin1250(utf8);
}

std::string keywordHint(const std::string& caption) {
    return "Dodaje \"" + caption + "\" do kodu.";
}

// Every button except the one at hintlessIndex gets a hint built from its caption; -1 matches no
// index, so every button gets one.
std::vector<KeywordButton> buildBar(std::initializer_list<const char*> captions, int hintlessIndex) {
    std::vector<KeywordButton> buttons;
    int index = 0;
    for (const char* caption : captions) {
        KeywordButton b{caption, {}};
        if (index != hintlessIndex) b.hint = keywordHint(b.caption);
        buttons.push_back(std::move(b));
        ++index;
    }
    return buttons;
}

SnippetLine plain(const char* text) {
    return SnippetLine{text, false};
}
// Marks a line that passes through the tag-case rule when it is inserted.
SnippetLine tagged(const char* text) {
    return SnippetLine{text, true};
}

// Five spaces: the body line placed between a block's opening and closing lines.
constexpr const char* kFive = "     ";

std::vector<Snippet> buildSnippets() {
    using L = std::vector<SnippetLine>;
    std::vector<Snippet> s;
    // hint and hasAction default to empty and true. Only ElseIfBlock passes false, with no lines,
    // so snippetInsertLines gives nothing for it.
    auto add = [&](SnippetId id, const char* caption, L lines, const char* hint = "", bool hasAction = true) {
        s.push_back(Snippet{id, cp(caption), cp(hint), hasAction, std::move(lines)});
    };
    add(SnippetId::Function, "Funkcja", L{plain("function ( ){ "), plain(kFive), plain("} ")});
    add(SnippetId::IfBlock, "if { }", L{plain("if { "), plain(kFive), plain("} ")});
    add(SnippetId::IfElseBlock, "if { } else { }",
        L{plain("if { "), plain(kFive), plain("} "), plain("else { "), plain(kFive), plain("} ")});
    add(SnippetId::IfElseIfBlock, "if { } else if { } ",
        L{plain("if { "), plain(kFive), plain("} "), plain("else if { "), plain(kFive), plain("} ")});
    add(SnippetId::ElseIfBlock, "else if { }", L{}, "", false);
    add(SnippetId::IfElseIfElseBlock, "if { } else if { } else { }",
        L{plain("if { "), plain(kFive), plain("} "), plain("else if { "), plain(kFive), plain("} "),
          plain("else { "), plain(kFive), plain("} ")});
    add(SnippetId::IfColon, "if: ", L{plain("if: "), plain(kFive), plain("endif; ")});
    add(SnippetId::IfElseColon,
        "if:   else:", L{plain("if: "), plain(kFive), plain("else: "), plain(kFive), plain("endif; ")});
    add(SnippetId::IfElseIfColon, "if:   else if:   ",
        L{plain("if: "), plain(kFive), plain("else if: "), plain(kFive), plain("endif; ")});
    add(SnippetId::ElseIfColon, "else if:", L{plain("else if: "), plain(kFive)});
    add(SnippetId::IfElseIfElseColon, "if:   else if:   else:",
        L{plain("if: "), plain(kFive), plain("else if: "), plain(kFive), plain("else: "), plain(kFive),
          plain("endif; ")});
    add(SnippetId::EndIf, "endif;", L{plain("endif;")});
    // The switch templates indent case by four spaces and break by twelve rather than using the
    // five-space body line.
    add(SnippetId::Switch, "switch: case:",
        L{plain("switch ( ) { "), plain("    case 0: "), plain("            break;"), plain("} ")});
    add(SnippetId::SwitchDefault, "switch: case: default:",
        L{plain("switch ( ) { "), plain("    case 0: "), plain("            break;"), plain("    default:"),
          plain("} ")});
    add(SnippetId::For, "for", L{plain("for ( ; ; ){ "), plain(kFive), plain("} ")});
    add(SnippetId::WhileBlock, "while { }", L{plain("while ( ){ "), plain(kFive), plain("} ")});
    add(SnippetId::WhileColon, "while:", L{plain("while( ): "), plain(kFive), plain("endwhile;")});
    add(SnippetId::DoWhile, "do { }", L{plain("do { "), plain(kFive), plain("} while ( );")});
    add(SnippetId::EndWhile, "endwhile;", L{plain("endwhile;")});
    add(SnippetId::ClassVariable, "Zmienna klasy", L{plain(" var $")});
    add(SnippetId::PhpInfo, "PHP Info", L{plain(" phpinfo();")},
        "Wstawia funkcję wyświetlającą informacje o php.");
    add(SnippetId::JavaScriptTags, "Tagi JavaScript",
        L{tagged("<SCRIPT LANGUAGE=\"JavaScript\">"), plain("<!--"), plain(" "), plain("//-->"),
          tagged("</SCRIPT>")},
        "Wstawia słowa kluczowe skryptu JavaScript do aktualnego dokumentu.");
    add(SnippetId::NoScriptTags, "Tagi <NOSCRIPT>",
        L{tagged("<NOSCRIPT>"), plain(" "), tagged("</NOSCRIPT>")},
        "Wstawia słowa kluczowe skryptu, dla przeglądarek nie obsługujących JavaScript'u");
    // The HTML5 lines are set here because add takes none. They are already lower case and skip
    // the tag-case rule.
    for (Snippet& snippet : s) {
        if (snippet.id == SnippetId::JavaScriptTags) snippet.html5Lines = {"<script>", " ", "</script>"};
        if (snippet.id == SnippetId::NoScriptTags) snippet.html5Lines = {"<noscript>", " ", "</noscript>"};
    }
    return s;
}

SnippetMenuEntry item(SnippetId id) {
    return SnippetMenuEntry{false, id};
}
SnippetMenuEntry separator() {
    return SnippetMenuEntry{true, SnippetId::Function};
}

} // namespace

// Both bars are built on the first call for either kind. The PHP list's 14 captions end at index
// 13 and the SQL list's 16 captions at 15, as PhpBarLast and SqlBarLast state.
const std::vector<KeywordButton>& keywordBarButtons(KeywordBarKind kind) {
    // "endif" (index 6) has no hint.
    static const std::vector<KeywordButton> php =
        buildBar({"<?php", "?>", "if", "else", "elseif", "else if", "endif", "while", "endwhile", "switch",
                  "include", "require", "new", "echo"},
                 6);
    static const std::vector<KeywordButton> sql =
        buildBar({"USE", "CREATE", "DROP", "SELECT", "DATABASE", "TABLE", "INSERT", "INTO", "VALUES", "WHERE",
                  "FROM", "DELETE", "KEY", "INDEX", "REPLACE", "SHOW"},
                 -1);
    return kind == KeywordBarKind::Php ? php : sql;
}

std::string keywordInsertText(const KeywordButton& button) {
    return button.caption + " ";
}

std::vector<KeywordButtonPlace> layoutKeywordBar(const std::vector<KeywordButton>& buttons,
                                                 int fontPointSize) {
    std::vector<KeywordButtonPlace> places;
    places.reserve(buttons.size());
    int left = 0;
    for (const KeywordButton& b : buttons) {
        // Width uses the caption's byte count, one byte per character in these captions. At 8
        // points, "<?php" spans 0 to 40, "?>" starts at 41 with width 16, and the next button
        // starts at 58.
        const int width = int(b.caption.size()) * fontPointSize;
        places.push_back({left, 4, width});
        left += width + 1;
    }
    return places;
}

const std::vector<Snippet>& allSnippets() {
    // Built on the first call; later calls return the same vector.
    static const std::vector<Snippet> snippets = buildSnippets();
    return snippets;
}

const Snippet& getSnippet(SnippetId id) {
    // A linear scan over 23 templates. Every SnippetId has an entry, so only a value outside the
    // enumeration reaches the throw.
    for (const Snippet& s : allSnippets())
        if (s.id == id) return s;
    throw std::out_of_range("unknown snippet");
}

std::vector<std::string> snippetInsertLines(SnippetId id, bool lowerCaseTags, bool html5) {
    const Snippet& snippet = getSnippet(id);
    // HTML5 lines replace the whole template and skip applyTagCase. A template without them falls
    // through to its ordinary lines even when html5 is true.
    if (html5 && !snippet.html5Lines.empty()) return snippet.html5Lines;
    std::vector<std::string> texts;
    for (const SnippetLine& line : snippet.lines)
        texts.push_back(line.tagCased ? applyTagCase(line.text, lowerCaseTags) : line.text);
    return texts;
}

const SnippetMenu& conditionalSnippetMenu() {
    // The caption here is plain ASCII and is used as written; ElseIfBlock sits between separators,
    // although its hasAction is false.
    static const SnippetMenu menu{
        "Funkcja warunkowa",
        {item(SnippetId::IfBlock), item(SnippetId::IfElseBlock), item(SnippetId::IfElseIfBlock), separator(),
         item(SnippetId::ElseIfBlock), separator(), item(SnippetId::IfElseIfElseBlock), separator(),
         item(SnippetId::IfColon), item(SnippetId::IfElseColon), item(SnippetId::IfElseIfColon), separator(),
         item(SnippetId::ElseIfColon), separator(), item(SnippetId::IfElseIfElseColon), separator(),
         item(SnippetId::EndIf)}};
    return menu;
}

const SnippetMenu& switchSnippetMenu() {
    static const SnippetMenu menu{"Funkcja wyboru",
                                  {item(SnippetId::Switch), item(SnippetId::SwitchDefault)}};
    return menu;
}

const SnippetMenu& loopSnippetMenu() {
    // This caption holds a Polish letter, so unlike the other two menu captions it goes through
    // cp.
    static const SnippetMenu menu{cp("Pętle"),
                                  {item(SnippetId::For), item(SnippetId::WhileBlock),
                                   item(SnippetId::WhileColon), item(SnippetId::DoWhile), separator(),
                                   item(SnippetId::EndWhile)}};
    return menu;
}

} // namespace wertan
