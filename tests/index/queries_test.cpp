// Questions to the index: completion, definitions, references, symbols by name, outline.
#include "index/index_queries.h"
#include "index/source_text.h"
#include "index_test_support.h"

#include <gtest/gtest.h>

using namespace wertan::index;
using wertan::test::fixtureText;
using wertan::test::indexProject;
using wertan::test::projectSnapshot;
using wertan::test::textSnapshot;

namespace {

// The names offered where "|" stands in `code` (the marker is taken out).
std::vector<std::string> offered(const IndexSnapshot& index, std::string code) {
    // Every caller's string holds one '|'; without it, find returns npos and erase throws
    // std::out_of_range. The marker's index is also the completion offset once the marker is
    // erased: for "<?php gPV|" the caret is 9, the text becomes "<?php gPV", and completion asks
    // at its end.
    const std::size_t caret = code.find('|');
    code.erase(caret, 1);
    std::vector<std::string> out;
    for (const CompletionEntry& e : completeAt(index, code, std::uint32_t(caret)))
        out.push_back(e.name);
    return out;
}

} // namespace

// The cases fix the matcher's rules. Typed letters may match the start of the name without regard
// to case ("gpv", "getp") or its word starts in order ("gPV", "HP"), and underscores start words
// too ("wkp"). The first letter must be the name's first ("PV" fails), the order counts ("gVP"
// fails), an extra letter fails ("gPVx"), and empty typed text matches anything.
TEST(IndexQueries, NameMatching) {
    struct Case {
        const char* name;
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {"getPostValue", "gPV", true},   {"getPostValue", "gpv", true}, {"getPostValue", "getp", true},
        {"getPostValue", "gVP", false},  {"getPostValue", "PV", false}, {"get_post_value", "gpv", true},
        {"getPostValue", "getPV", true}, {"HTMLParser", "HP", true},    {"getPostValue", "gPVx", false},
        {"wp_kses_post", "wkp", true},   {"formatujDate", "fD", true},  {"a", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesName(c.name, c.typed), c.matches) << c.name << " / " << c.typed;
}

// Completion depends on context. A bare name offers functions, classes and constants. After -> or
// ::, or on a typed variable, it offers the members of the class the code can infer, inherited and
// trait members included, such as zapisz and loguj.
TEST(IndexQueries, CompletionOfProjectSymbols) {
    const IndexSnapshot index = projectSnapshot();
    struct Case {
        const char* code;
        std::vector<std::string> expected;
    };
    // A variable's class comes from new, a typed parameter, an @var comment or a static call's
    // result (Koszyk::utworz). A method called on a fresh object and an untyped variable give no
    // members.
    const Case cases[] = {
        {"<?php gPV|", {"getPostValue"}},
        {"<?php form|", {"formatujDate"}},
        {"<?php Kosz|", {"Koszyk"}},
        {"<?php WER|", {"WERSJA"}},
        // After new only classes: "S" finds the class Status, not the function suma.
        {"<?php S|", {"Status", "suma"}},
        {"<?php $x = new S|", {"Status"}},
        {"<?php $x = new \\Sklep\\Model\\S|", {"Status"}},
        // Members after $this->, self::, parent::, Klasa:: and typed variables.
        {"<?php namespace Sklep; class Koszyk extends Baza { function x() { $this->|",
         {"count", "dodaj", "domyslny", "loguj", "nazwa", "pozycje", "utworz", "zapisz", "__construct"}},
        {"<?php namespace Sklep; class Koszyk extends Baza { function x() { $this->lo|", {"loguj"}},
        {"<?php namespace Sklep; class Koszyk extends Baza { function x() { self::M|", {"MAX"}},
        {"<?php namespace Sklep; class Koszyk extends Baza { function x() { parent::z|", {"zapisz"}},
        {"<?php use Sklep\\Model\\Produkt; Produkt::$|", {"$licznik"}},
        {"<?php use Sklep\\Model\\Status; Status::|", {"Nowy", "Zamkniety"}},
        {"<?php use Sklep\\Koszyk; $k = new Koszyk(); $k->do|", {"dodaj", "domyslny"}},
        {"<?php use Sklep\\Model\\Produkt; function f(Produkt $p) { $p->|", {"cena", "nazwa"}},
        {"<?php /** @var \\Sklep\\Model\\Produkt $p */\n$p->ce|", {"cena"}},
        {"<?php use Sklep\\Koszyk; $k = Koszyk::utworz(); $k->dod|", {"dodaj"}},
        {"<?php use Sklep\\Koszyk; $k = (new Koszyk())->dodaj(); $k->|", {}}, // not known: nothing guessed
        {"<?php $nieznana->|", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = offered(index, c.code);
        std::vector<std::string> expected = c.expected;
        // Sorting both sides makes the comparison ignore ranking, which the next test checks on
        // its own.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.code;
    }
}

TEST(IndexQueries, CompletionEntriesCarryKindSignatureAndParentheses) {
    const IndexSnapshot index = projectSnapshot();
    // Offset 11 is the length of "<?php getPo", so the query asks at the end of the text; a
    // function's insert text gets an empty pair of parentheses after its name.
    const auto entries = completeAt(index, "<?php getPo", 11);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, SymbolKind::Function);
    EXPECT_EQ(entries[0].signature, "function getPostValue($name, $default = null)");
    EXPECT_EQ(entries[0].insertText, "getPostValue()");
    // Prefix matches come before hump matches.
    const IndexSnapshot two =
        textSnapshot({{"a.php", "<?php function gpvAlfa() {} function getPostVal() {}"}});
    // Offset 9 is the end of "<?php gpv". Both names match, gpvAlfa by prefix and getPostVal by
    // its word starts g, P and V, so gpvAlfa must come first.
    const auto both = completeAt(two, "<?php gpv", 9);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].name, "gpvAlfa");
}

TEST(IndexQueries, DefinitionAcrossFiles) {
    const IndexSnapshot index = projectSnapshot();
    // Found definitions carry full paths, so each is made relative to the project before
    // comparing; offsetOfPosition turns the 1-based line and column into the byte offset that
    // definitionAt takes.
    const QString page = indexProject() + "/index.php";
    const std::string text = fixtureText("index.php");
    struct Case {
        std::uint32_t line, column;
        const char* file;
        std::uint32_t definitionLine;
    };
    // A place anywhere on a name resolves, not just its first character, and the name in a use
    // statement leads to the class as well.
    const Case cases[] = {
        {9, 15, "src/Sklep/Koszyk.php", 10},       // new Koszyk
        {9, 26, "src/Sklep/Model/Produkt.php", 9}, // new Produkt
        {10, 12, "src/Sklep/Koszyk.php", 21},      // $koszyk->dodaj
        {11, 8, "inc/funkcje.php", 5},             // getPostValue
        {11, 17, "inc/funkcje.php", 5},            // the name's last character
        {13, 7, "inc/funkcje.php", 25},            // WERSJA
        {14, 19, "src/Sklep/Koszyk.php", 39},      // Koszyk::utworz
        {6, 13, "src/Sklep/Koszyk.php", 10},       // use Sklep\Koszyk
    };
    for (const Case& c : cases) {
        const auto found = definitionAt(index, page, text, offsetOfPosition(text, c.line, c.column));
        ASSERT_TRUE(found) << c.line << ':' << c.column;
        EXPECT_EQ(index.relativePath(found->path).toStdString(), c.file) << c.line << ':' << c.column;
        EXPECT_EQ(found->place.line, c.definitionLine) << c.line << ':' << c.column;
    }
    // Inside the class: $this->loguj from a trait, $this->zapisz from the parent.
    const std::string koszyk = fixtureText("src/Sklep/Koszyk.php");
    // The path may be empty, because definitionAt reads the name from the given text; the first
    // "loguj(" in the class file is a call, and its target is in the trait in Baza.php.
    const auto trait = definitionAt(index, "", koszyk, std::uint32_t(koszyk.find("loguj(")));
    ASSERT_TRUE(trait);
    EXPECT_EQ(index.relativePath(trait->path), "src/Sklep/Baza.php");
    EXPECT_EQ(trait->place.line, 16u);
    EXPECT_FALSE(definitionAt(index, page, text, offsetOfPosition(text, 11, 1))); // "echo"
    EXPECT_FALSE(definitionAt(index, page, text, offsetOfPosition(text, 1, 2)));  // the page's HTML
}

TEST(IndexQueries, References) {
    const IndexSnapshot index = projectSnapshot();
    // Each reference is shown as relative path and line; the expected lists also fix the order the
    // query returns them in.
    const auto where = [&](const char* name) {
        std::vector<std::string> out;
        for (const Location& l : referencesOf(index, name))
            out.push_back(index.relativePath(l.path).toStdString() + ':' + std::to_string(l.place.line));
        return out;
    };
    EXPECT_EQ(where("getPostValue"), std::vector<std::string>{"index.php:11"});
    EXPECT_EQ(where("Sklep\\Koszyk::dodaj"), std::vector<std::string>{"index.php:10"});
    EXPECT_EQ(where("Sklep\\Model\\Produkt"),
              (std::vector<std::string>{"index.php:7", "index.php:9", "index.php:10",
                                        "src/Sklep/Koszyk.php:4", "src/Sklep/Koszyk.php:17",
                                        "src/Sklep/Koszyk.php:21", "src/Sklep/Koszyk.php:42"}));
    // A method that Koszyk reaches but its parent Baza defines is counted under Baza's name.
    EXPECT_EQ(where("Sklep\\Baza::zapisz"), std::vector<std::string>{"src/Sklep/Koszyk.php:25"});
    EXPECT_EQ(where("WERSJA"), std::vector<std::string>{"index.php:13"});
    // A PHP built-in that the project does not define, such as strtoupper, still has its call
    // sites recorded.
    EXPECT_EQ(where("strtoupper"), std::vector<std::string>{"src/Sklep/Koszyk.php:36"});
    EXPECT_TRUE(where("nieMaTakiej").empty());
}

TEST(IndexQueries, WorkspaceSymbolsAndOutline) {
    const IndexSnapshot index = projectSnapshot();
    // Matching ignores case ("kosz" finds Koszyk) and the results come ranked, so front() is the
    // best match; each result is turned into its definition through index.definition.
    const auto found = workspaceSymbols(index, "kosz");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(index.definition(found.front()).qualifiedName, "Sklep\\Koszyk");
    const auto humps = workspaceSymbols(index, "gPV");
    ASSERT_FALSE(humps.empty());
    EXPECT_EQ(index.definition(humps.front()).name, "getPostValue");
    EXPECT_TRUE(workspaceSymbols(index, "zzzz").empty());

    // The outline is built from one file's scan, without the index. Depth 1 marks members,
    // indented two spaces here, which follow their class in file order; property names appear
    // without their $.
    const FileSymbols symbols = scanText(fixtureText("src/Sklep/Model/Produkt.php"));
    std::vector<std::string> items;
    for (const OutlineItem& item : outline(symbols))
        items.push_back(std::string(item.depth * 2, ' ') + item.definition->name);
    EXPECT_EQ(items, (std::vector<std::string>{"Towar", "  cena", "Produkt", "  nazwa", "  licznik", "  cena",
                                               "Status", "  Nowy", "  Zamkniety"}));
}

TEST(IndexQueries, SignatureHelpWhileTypingArguments) {
    const IndexSnapshot index = projectSnapshot();
    struct Case {
        const char* code;
        const char* name; // empty: no help
        int argument;
    };
    // The argument index counts only commas at the level of the innermost open call. The commas
    // inside strlen(...) and inside [1, 2] are skipped, which gives 2. An inner open call takes
    // over the help, a closed call ends it, and "new Koszyk(" asks for the constructor.
    const Case cases[] = {
        {"<?php getPostValue(|", "getPostValue", 0},
        {"<?php getPostValue('a', |", "getPostValue", 1},
        {"<?php getPostValue(strlen('a', 'b'), [1, 2], |", "getPostValue", 2},
        {"<?php getPostValue(formatujDate(|", "formatujDate", 0},
        {"<?php use Sklep\\Koszyk; $k = new Koszyk(); $k->dodaj($p, |", "dodaj", 1},
        {"<?php use Sklep\\Koszyk; new Koszyk(|", "__construct", 0},
        {"<?php getPostValue('a');|", "", 0},
        {"<?php strlen(|", "", 0}, // PHP's own: the catalogue's hints cover it
    };
    for (const Case& c : cases) {
        std::string code = c.code;
        const std::size_t caret = code.find('|');
        code.erase(caret, 1);
        const auto help = signatureAt(index, code, std::uint32_t(caret));
        // An empty expected name, seen as its first character being the terminator, means no help
        // may come.
        if (!*c.name) {
            EXPECT_FALSE(help) << c.code;
            continue;
        }
        ASSERT_TRUE(help) << c.code;
        EXPECT_EQ(help->definition.name, c.name) << c.code;
        EXPECT_EQ(help->argument, c.argument) << c.code;
    }
    // Offset 19 is the end of "<?php getPostValue("; the help also carries the function's doc
    // comment text.
    const auto doc = signatureAt(index, "<?php getPostValue(", 19);
    ASSERT_TRUE(doc);
    EXPECT_NE(doc->definition.doc.find("Wartość pola formularza"), std::string::npos);
}

TEST(IndexQueries, TheNameAtAPlaceLeadsToItsReferences) {
    const IndexSnapshot index = projectSnapshot();
    const std::string page = fixtureText("index.php");
    struct Case {
        std::uint32_t line, column;
        const char* name;
    };
    // A built-in class such as DateTime still yields its name, while a place in the page's HTML
    // yields the empty string.
    const Case cases[] = {
        {11, 8, "getPostValue"},  {10, 12, "Sklep\\Koszyk::dodaj"},
        {9, 15, "Sklep\\Koszyk"}, {13, 7, "WERSJA"},
        {12, 27, "DateTime"},     {1, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(symbolNameAt(index, page, offsetOfPosition(page, c.line, c.column)), c.name)
            << c.line << ':' << c.column;
    const std::string koszyk = fixtureText("src/Sklep/Koszyk.php");
    EXPECT_EQ(symbolNameAt(index, koszyk, std::uint32_t(koszyk.find("dodaj("))), "Sklep\\Koszyk::dodaj");
    // The name found at 10:12, Sklep\Koszyk::dodaj, goes straight into referencesOf and gives the
    // single call already seen in the References test.
    EXPECT_EQ(referencesOf(index, symbolNameAt(index, page, offsetOfPosition(page, 10, 12))).size(), 1u);
}
