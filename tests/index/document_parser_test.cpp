// Open documents parsed incrementally: after each edit the symbols equal those of a whole parse.
#include "index/document_parser.h"
#include "index/symbol_scanner.h"
#include "index_test_support.h"

#include <gtest/gtest.h>
#include <tree_sitter/api.h>

using namespace wertan::index;

namespace {

// A fresh parser given the whole text at once, the reference each incremental state must equal.
FileSymbols fullParse(const std::string& text) {
    DocumentParser parser;
    parser.setText(text);
    return parser.symbols();
}

} // namespace

// Edits run in order and build on one another: nowa is inserted, then its parameter list broken,
// then mended, so each find depends on the text the previous edits left.
TEST(IndexDocumentParser, IncrementalEditsEqualAFullParse) {
    struct Edit {
        const char* find; // the text replaced (its first occurrence); empty inserts at `at`
        const char* with;
    };
    // Typing a new method, breaking the syntax and mending it, removing a class, a multi-line paste.
    const Edit edits[] = {
        {"    public function count(): int", "    public function ile(): int"},
        {"    const MAX = 5;\n", "    const MAX = 5;\n    public function nowa($a, $b) {}\n"},
        {"public function nowa($a, $b) {}", "public function nowa($a, $b {"},
        {"public function nowa($a, $b {", "public function nowa($a, $b) {}"},
        {"namespace Sklep;\n", "namespace Sklep\\Inny;\n\nfunction wklejona() {\n    return 1;\n}\n"},
        {"class Koszyk extends", "final class Koszyk extends"},
        {"/**\n * Koszyk zakupów.\n */\n", ""},
    };
    std::string text = wertan::test::fixtureText("src/Sklep/Koszyk.php");
    DocumentParser parser;
    parser.setText(text);
    ASSERT_EQ(parser.symbols(), fullParse(text));
    for (const Edit& e : edits) {
        // Only the first occurrence is replaced; a find that no longer matches stops the test.
        const std::size_t at = text.find(e.find);
        ASSERT_NE(at, std::string::npos) << e.find;
        const std::size_t length = std::strlen(e.find);
        // The same byte offset and length go to the string and the parser, so parser.text() must
        // track the string exactly.
        text.replace(at, length, e.with);
        parser.replace(std::uint32_t(at), std::uint32_t(length), e.with);
        EXPECT_EQ(parser.text(), text);
        EXPECT_EQ(parser.symbols(), fullParse(text)) << "after replacing " << e.find;
        // Besides a fresh parser, the symbol scanner over the same text must agree.
        EXPECT_EQ(parser.symbols(), scanText(text)) << "after replacing " << e.find;
    }
    const auto names = [&] {
        std::vector<std::string> out;
        for (const Definition& d : parser.symbols().definitions)
            out.push_back(d.qualifiedName);
        return out;
    }();
    // After the namespace became Sklep\Inny, the renamed method and the pasted function both sit
    // in it.
    EXPECT_NE(std::find(names.begin(), names.end(), "Sklep\\Inny\\Koszyk::ile"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Sklep\\Inny\\wklejona"), names.end());
}

TEST(IndexDocumentParser, AnEditThatBreaksTheSyntaxKeepsWhatCanBeRead) {
    DocumentParser parser;
    parser.setText("<?php\nfunction a() {}\n");
    ASSERT_NE(parser.tree(), nullptr);
    // Offset 6 is just past "<?php\n", so the new function lands before a().
    parser.replace(6, 0, "function b() {}\n");
    ASSERT_NE(parser.tree(), nullptr);
    EXPECT_EQ(parser.symbols().definitions.size(), 2u);
    EXPECT_FALSE(parser.hasErrors());
    // An unclosed "if (" marks errors, yet both functions are still read, just as a whole parse of
    // the same text reads them.
    parser.replace(6, 0, "if (");
    EXPECT_TRUE(parser.hasErrors());
    EXPECT_EQ(parser.symbols().definitions.size(), 2u);
    EXPECT_EQ(parser.symbols(), fullParse(parser.text()));
}
