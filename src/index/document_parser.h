#pragma once
// An open document's parse tree, kept up to date edit by edit: each edit is told to tree-sitter
// (ts_tree_edit) and the text is parsed again with the old tree, so only what the edit touched is
// parsed anew. The document's symbols come from the tree.
#include "index/symbols.h"

#include <cstdint>
#include <string>
#include <string_view>

#include <tree_sitter/api.h>

namespace wertan::index {

// A place in the text as tree-sitter counts it: 0-based row and byte column.
struct TextPoint {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
};

class DocumentParser {
public:
    DocumentParser();
    ~DocumentParser();
    DocumentParser(const DocumentParser&) = delete;
    DocumentParser& operator=(const DocumentParser&) = delete;

    // Parses a whole new text (UTF-8).
    void setText(std::string text);
    // One edit as the editor reports it: at byte `start`, `oldLength` bytes replaced by
    // `newLength` bytes, with the points of its start, old end and new end; `newText` is the whole
    // text after the edit.
    void applyEdit(std::uint32_t start, std::uint32_t oldLength, std::uint32_t newLength,
                   TextPoint startPoint, TextPoint oldEnd, TextPoint newEnd, std::string newText);
    // The same where only the replacing bytes are known: the points are worked out from the text.
    void replace(std::uint32_t start, std::uint32_t oldLength, std::string_view inserted);

    const std::string& text() const { return text_; }
    const TSTree* tree() const { return tree_; }
    FileSymbols symbols() const;
    // Whether the last parse found syntax errors (the symbols are still what could be read).
    bool hasErrors() const;

private:
    void parse(TSTree* old);
    TSParser* parser_;
    TSTree* tree_ = nullptr;
    std::string text_;
};

} // namespace wertan::index
