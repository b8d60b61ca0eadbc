#pragma once
// The tokens the symbol scanner reads: names (keywords among them), variables, strings, comments
// and punctuation, with their byte range. They come either from the program's own PHP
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

// Eight bytes, as a large file has about one token for every five bytes of its text: where the
// token starts, and its length and kind in one word. A token is at most kMaxLength bytes long; the
// readers below cut a longer comment or string into several of the same kind. Lines are not kept:
// the scanner counts them from the offsets when it needs a place.
class Token {
public:
    static constexpr std::uint32_t kMaxLength = (1u << 29) - 1;

    Token(TokenKind kind, std::uint32_t begin, std::uint32_t end)
        : begin_(begin), lengthAndKind_((end - begin) | (std::uint32_t(kind) << 29)) {}

    TokenKind kind() const { return TokenKind(lengthAndKind_ >> 29); }
    std::uint32_t begin() const { return begin_; }
    std::uint32_t end() const { return begin_ + length(); }
    std::uint32_t length() const { return lengthAndKind_ & kMaxLength; }
    // Moves the end on (a comment or string going on in the next line); false when that would make
    // the token longer than kMaxLength.
    bool extendTo(std::uint32_t end) {
        if (end - begin_ > kMaxLength) return false;
        lengthAndKind_ = (end - begin_) | (lengthAndKind_ & ~kMaxLength);
        return true;
    }

private:
    std::uint32_t begin_;
    std::uint32_t lengthAndKind_;
};
static_assert(sizeof(Token) == 8);

// Tokens kept in pieces and read by their number. A large file's tokens are gathered and read where
// they are: one array would hold them twice while it was filled, and the pieces (2 MB each, given
// back to the system when freed) leave nothing behind in the heap.
class TokenList {
public:
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Token& operator[](std::size_t i) const { return pieces_[i >> kPieceShift][i & kPieceMask]; }
    Token& back() { return pieces_.back().back(); }
    void push_back(const Token& token) {
        if (pieces_.empty() || pieces_.back().size() == kPiece) {
            pieces_.emplace_back();
            // The first piece grows as it fills, so a small file takes little.
            if (count_ > 0) pieces_.back().reserve(kPiece);
        }
        pieces_.back().push_back(token);
        ++count_;
    }

private:
    static constexpr std::size_t kPieceShift = 18;
    static constexpr std::size_t kPiece = std::size_t(1) << kPieceShift;
    static constexpr std::size_t kPieceMask = kPiece - 1;
    std::vector<std::vector<Token>> pieces_;
    std::size_t count_ = 0;
};

// Texts at or above 4 GiB are not scanned (offsets are 32-bit): they give no tokens.
inline constexpr std::size_t kMaxScannedText = 0xFFFFFFF0u;

// The tokens of a PHP file's text (UTF-8 or any ASCII-compatible bytes) by the colouring lexer.
TokenList lexerTokens(std::string_view text);
// The tokens of the same text from a tree-sitter tree parsed from it.
TokenList treeTokens(const TSTree* tree, std::string_view text);

} // namespace wertan::index
