#pragma once
// The tokens the symbol scanner reads: names (keywords among them), variables, strings, comments
// and punctuation, with their byte range and line. They come either from the program's own PHP
// lexer (fast, for scanning a whole project) or from the leaves of a tree-sitter parse tree (for
// open documents, whose tree is kept up to date edit by edit). Both give the scanner the same
// stream for the same text; text outside the PHP blocks and white space are left out.
#include <cstdint>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

namespace wertan::index {

enum class TokenKind : std::uint8_t {
    Word,     // a name, keyword or qualified name: "function", "Foo\Bar", "\strlen"
    Variable, // "$name"
    String,   // a whole string literal, heredoc or nowdoc, quotes included
    Comment,  // a whole comment
    Punct,    // operators, brackets, numbers, "<?php", "?>"
};

struct Token {
    TokenKind kind;
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t line; // 1-based
};

// Texts at or above 4 GiB are not scanned (offsets are 32-bit): they give no tokens.
inline constexpr std::size_t kMaxScannedText = 0xFFFFFFF0u;

// The tokens of a PHP file's text (UTF-8 or any ASCII-compatible bytes) by the colouring lexer.
std::vector<Token> lexerTokens(std::string_view text);
// The tokens of the same text from a tree-sitter tree parsed from it.
std::vector<Token> treeTokens(const TSTree* tree, std::string_view text);

} // namespace wertan::index
