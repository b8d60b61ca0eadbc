/*
 * Owns one tree-sitter parser set to PHP and the tree of the current text. `setText` drops the
 * tree and parses from scratch. `applyEdit` records the edit on the old tree with ts_tree_edit and
 * reparses with it, and `replace` works out the edit's points from the text before and after. A
 * text longer than `kMaxScannedText` gets no tree, and the next edit then parses from scratch.
 * `symbols` reads tokens from whatever tree there is and scans them.
 */
#include "index/document_parser.h"

#include "index/php_grammar.h"
#include "index/php_tokens.h"
#include "index/symbol_scanner.h"

#include <tree_sitter/api.h>

namespace wertan::index {

namespace {

// The point of a byte offset: rows counted by line feeds, the column in bytes.
TextPoint pointAt(std::string_view text, std::uint32_t offset) {
    TextPoint p;
    std::uint32_t lineStart = 0;
    // Stops at the end of the text. For "ab\ncd" and offset 4, the '\n' at 2 gives row 1, line
    // start 3, and column 1.
    for (std::uint32_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++p.row;
            lineStart = i + 1;
        }
    p.column = offset - lineStart;
    return p;
}

TSPoint tsPoint(TextPoint p) {
    return TSPoint{p.row, p.column};
}

} // namespace

DocumentParser::DocumentParser() : parser_(ts_parser_new()) {
    ts_parser_set_language(parser_, phpLanguage());
}

DocumentParser::~DocumentParser() {
    if (tree_) ts_tree_delete(tree_);
    ts_parser_delete(parser_);
}

// The old tree is deleted whether or not a new parse ran; `tree_` is null for a text over the
// limit.
void DocumentParser::parse(TSTree* old) {
    TSTree* tree = text_.size() > kMaxScannedText
                       ? nullptr
                       : ts_parser_parse_string(parser_, old, text_.data(), std::uint32_t(text_.size()));
    if (old) ts_tree_delete(old);
    tree_ = tree;
}

void DocumentParser::setText(std::string text) {
    text_ = std::move(text);
    // `tree_` is cleared before the old tree is deleted, so it never points at a deleted tree.
    TSTree* old = tree_;
    tree_ = nullptr;
    if (old) ts_tree_delete(old);
    parse(nullptr);
}

void DocumentParser::applyEdit(std::uint32_t start, std::uint32_t oldLength, std::uint32_t newLength,
                               TextPoint startPoint, TextPoint oldEnd, TextPoint newEnd,
                               std::string newText) {
    text_ = std::move(newText);
    // With no tree (the text was too large), there is nothing to edit, and the new text is parsed
    // whole.
    if (!tree_) {
        parse(nullptr);
        return;
    }
    // The old and new ends are the start plus the old and new lengths, in bytes.
    const TSInputEdit edit{start,           start + oldLength, start + newLength, tsPoint(startPoint),
                           tsPoint(oldEnd), tsPoint(newEnd)};
    ts_tree_edit(tree_, &edit);
    TSTree* old = tree_;
    // `parse` takes ownership of the edited tree and deletes it after reparsing.
    tree_ = nullptr;
    parse(old);
}

void DocumentParser::replace(std::uint32_t start, std::uint32_t oldLength, std::string_view inserted) {
    // Out-of-range values are clamped to the text. For a 10-byte text, start 12 becomes 10, and
    // `oldLength` becomes 0.
    if (start > text_.size()) start = std::uint32_t(text_.size());
    if (oldLength > text_.size() - start) oldLength = std::uint32_t(text_.size() - start);
    const TextPoint startPoint = pointAt(text_, start);
    const TextPoint oldEnd = pointAt(text_, start + oldLength);
    std::string next = text_;
    next.replace(start, oldLength, inserted);
    // The new end's point is counted in the text after the replacement.
    const TextPoint newEnd = pointAt(next, start + std::uint32_t(inserted.size()));
    applyEdit(start, oldLength, std::uint32_t(inserted.size()), startPoint, oldEnd, newEnd, std::move(next));
}

FileSymbols DocumentParser::symbols() const {
    const TokenList tokens = treeTokens(tree_, text_);
    return scanSymbols(text_, tokens);
}

// No tree counts as no errors.
bool DocumentParser::hasErrors() const {
    return tree_ && ts_node_has_error(ts_tree_root_node(tree_));
}

} // namespace wertan::index
