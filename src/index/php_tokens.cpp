/*
 * Turns PHP text into the compact TokenList in two ways. lexerTokens runs the editor's line lexer
 * one line at a time, carrying its LineState over, and joins a comment or string that spans lines
 * into one token. treeTokens walks a tree-sitter tree in pre-order: comments, strings, variables
 * and names are taken whole, and other leaves become words or punctuation by their first byte.
 * Both return nothing for text beyond kMaxScannedText, and both split over-long tokens through
 * addToken.
 */
#include "index/php_tokens.h"

#include "editor/lexers/php_lexer.h"

#include <cstring>
#include <tree_sitter/api.h>

namespace wertan::index {

using lexers::Attribute;
using lexers::LineState;
using lexers::PhpMode;

namespace {

// Modes in which a line ends inside a string literal, so the next line's first string token goes
// on with it.
bool continuesString(std::uint8_t mode) {
    const auto m = PhpMode(mode);
    return m == PhpMode::SingleQuoted || m == PhpMode::DoubleQuoted || m == PhpMode::Backtick ||
           m == PhpMode::Heredoc || m == PhpMode::Nowdoc;
}

TokenKind kindOf(Attribute attribute, std::uint32_t length) {
    switch (attribute) {
    case Attribute::Identifier:
    case Attribute::ReservedWord:
        return TokenKind::Word;
    case Attribute::Variable:
        // A Variable token one byte long is a lone "$", which counts as punctuation.
        return length > 1 ? TokenKind::Variable : TokenKind::Punct;
    case Attribute::String:
        return TokenKind::String;
    case Attribute::Comment:
        return TokenKind::Comment;
    default:
        return TokenKind::Punct;
    }
}

// A token longer than a token can be is added as several of its kind.
void addToken(TokenList& out, TokenKind kind, std::uint32_t begin, std::uint32_t end) {
    // For example, a length of kMaxLength + 10 gives one token of kMaxLength bytes and one of 10.
    for (; end - begin > Token::kMaxLength; begin += Token::kMaxLength)
        out.push_back(Token(kind, begin, begin + Token::kMaxLength));
    out.push_back(Token(kind, begin, end));
}

} // namespace

TokenList lexerTokens(std::string_view text) {
    if (text.size() > kMaxScannedText) return {};
    TokenList out;
    lexers::TokenBuffer buffer;
    LineState state;
    std::size_t start = 0;
    // The <= lets the text after the last newline, even when empty, be lexed once; the loop ends
    // when no newline is left.
    while (start <= text.size()) {
        const void* hit = std::memchr(text.data() + start, '\n', text.size() - start);
        const std::size_t end = hit ? std::size_t(static_cast<const char*>(hit) - text.data()) : text.size();
        const LineState before = state;
        // The lexer refills the buffer for each line, with starts relative to the line, so start
        // is added to get offsets in the text.
        state = lexers::lexPhpLine(text.substr(start, end - start), state, buffer);
        bool first = true;
        for (const lexers::Token& t : buffer) {
            if (t.attribute == Attribute::Space || t.attribute == Attribute::Text) continue;
            const auto begin = std::uint32_t(start + t.start);
            const TokenKind kind = kindOf(t.attribute, t.length);
            // A comment or string left open by the previous line goes on in this line's first token.
            const bool goesOn =
                first && !out.empty() && out.back().kind() == kind &&
                ((kind == TokenKind::Comment && PhpMode(before.mode) == PhpMode::BlockComment) ||
                 (kind == TokenKind::String && continuesString(before.mode)));
            first = false;
            // Only the line's first token may join the previous one, and only when the previous
            // line ended in that mode. If extendTo refuses because the token would grow past
            // kMaxLength, a new token of the same kind is added instead.
            if (goesOn && out.back().extendTo(begin + t.length)) continue;
            addToken(out, kind, begin, begin + t.length);
        }
        if (!hit) break;
        start = end + 1;
    }
    return out;
}

namespace {

struct TreeWalk {
    std::string_view text;
    TokenList* out;

    void add(TSNode node, TokenKind kind) {
        const std::uint32_t begin = ts_node_start_byte(node);
        const std::uint32_t end = ts_node_end_byte(node);
        // Zero-length nodes and ranges past the text give no token.
        if (end <= begin || end > text.size()) return;
        addToken(*out, kind, begin, end);
    }

    // Nodes the scanner takes whole; false for those it looks into.
    bool atomic(TSNode node, const char* type) {
        // Unnamed nodes are never taken whole here; they fall to leaf() or to their children.
        if (!ts_node_is_named(node)) return false; // keywords such as "string" share the names
        if (!std::strcmp(type, "comment")) {
            add(node, TokenKind::Comment);
        } else if (!std::strcmp(type, "string") || !std::strcmp(type, "encapsed_string") ||
                   !std::strcmp(type, "heredoc") || !std::strcmp(type, "nowdoc") ||
                   !std::strcmp(type, "shell_command_expression")) {
            add(node, TokenKind::String);
        } else if (!std::strcmp(type, "variable_name")) {
            add(node, TokenKind::Variable);
        } else if (!std::strcmp(type, "qualified_name") || !std::strcmp(type, "namespace_name") ||
                   !std::strcmp(type, "relative_name") || !std::strcmp(type, "name") ||
                   !std::strcmp(type, "cast_type")) {
            add(node, TokenKind::Word);
        } else if (!std::strcmp(type, "text")) {
            // the page around the PHP blocks
        } else {
            return false;
        }
        return true;
    }

    void leaf(TSNode node) {
        // Missing nodes inserted by error recovery have no text and give no token.
        if (ts_node_is_missing(node)) return;
        const std::uint32_t begin = ts_node_start_byte(node);
        if (begin >= text.size()) return;
        const unsigned char c = static_cast<unsigned char>(text[begin]);
        // (c | 0x20) folds ASCII capitals to lower case, so a leading letter, underscore or
        // non-ASCII byte makes a word; anything else, digits included, is punctuation.
        const bool word = c == '_' || c >= 0x80 || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
        add(node, word ? TokenKind::Word : TokenKind::Punct);
    }
};

} // namespace

TokenList treeTokens(const TSTree* tree, std::string_view text) {
    TokenList out;
    if (!tree || text.size() > kMaxScannedText) return out;
    TreeWalk walk{text, &out};
    TSTreeCursor cursor = ts_tree_cursor_new(ts_tree_root_node(tree));
    for (;;) {
        const TSNode node = ts_tree_cursor_current_node(&cursor);
        bool descend = false;
        // Goes into a node's children only when it is not taken whole and has children; otherwise
        // it moves on to the next sibling.
        if (!walk.atomic(node, ts_node_type(node))) {
            if (ts_node_child_count(node) == 0)
                walk.leaf(node);
            else
                descend = true;
        }
        if (descend && ts_tree_cursor_goto_first_child(&cursor)) continue;
        bool moved = false;
        // Climbs until some ancestor has a next sibling; reaching the root without one ends the
        // walk.
        while (!(moved = ts_tree_cursor_goto_next_sibling(&cursor)))
            if (!ts_tree_cursor_goto_parent(&cursor)) break;
        if (!moved) break;
    }
    ts_tree_cursor_delete(&cursor);
    return out;
}

} // namespace wertan::index
