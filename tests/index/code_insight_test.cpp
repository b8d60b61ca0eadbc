// What the editor's panels and tips take from the index: argument counts of PHP's own functions read
// from the catalogue and the diagnostics that use them, the outline item under the caret, the text of
// signature help, the order of workspace symbols, and diagnostics computed in the background.
#include "index/argument_counts.h"
#include "index/diagnostics.h"
#include "index/document_checker.h"
#include "index/index_queries.h"
#include "index_test_support.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace wertan::index;
using wertan::test::textSnapshot;

namespace {

// Built once and shared by every test. Seven functions, one class and one constant; str_pad and
// function_exists are known functions with no catalogue line, so their calls are never counted.
const PhpBuiltins& somePhp() {
    static const PhpBuiltins php(
        {"strlen", "explode", "implode", "printf", "function_exists", "mktime", "str_pad"}, {"Exception"},
        {"PHP_EOL"});
    return php;
}

// A catalogue in the file's own form: CRLF lines, subtree markers and a heading, none of which are
// signatures. implode is listed twice, and mktime marks its optional argument with brackets.
ArgumentCounts someCatalogue() {
    ArgumentCounts counts;
    counts.addCatalogue(
        "#zksubtreebegin\r\n#zksubtreename(Ciągi znaków)\r\nstrlen($string)\r\n"
        "explode($separator, $string, $limit = PHP_INT_MAX)\r\nprintf($format, ...$values)\r\n"
        "implode($separator, $array = null)\r\nimplode($array)\r\nmktime($hour, [$minute])\r\n"
        "#zksubtreeend\r\n");
    return counts;
}

// Indexes a library and a page, then diagnoses the page with the catalogue and renders each
// finding as "line:column message". Columns count from 1: in "$a = explode(',');" the call starts
// after five characters, giving "2:6".
std::vector<std::string> messages(const std::string& page, const std::string& library = "<?php") {
    const IndexSnapshot index = textSnapshot({{"lib.php", library}, {"page.php", page}});
    const ArgumentCounts counts = someCatalogue();
    std::vector<std::string> out;
    for (const Diagnostic& d : diagnose(index, *index.file("/p/page.php")->symbols, somePhp(), &counts))
        out.push_back(std::to_string(d.place.line) + ':' + std::to_string(d.place.column) + ' ' +
                      d.message.toStdString());
    return out;
}

} // namespace

// A range is {least, most} arguments, with -1 as the most for a variadic. A default or brackets
// make an argument optional; commas inside brackets or quotes do not split arguments, so "f($a =
// [1, 2], $b = \"x, y\", $c)" has three and, its last being required, needs all three.
TEST(CodeInsight, CatalogueLinesGiveArgumentRanges) {
    struct Case {
        const char* line;
        const char* name; // empty: no signature
        ArgumentRange range;
    };
    const Case cases[] = {
        {"strlen($string)", "strlen", {1, 1}},
        {"explode($separator, $string, $limit = PHP_INT_MAX)", "explode", {2, 3}},
        {"printf($format, ...$values)", "printf", {1, -1}},
        {"localeconv()", "localeconv", {0, 0}},
        {"mktime($hour, [$minute], [$second])", "mktime", {1, 3}},
        {"preg_match($pattern, $subject, &$matches = null, $flags = 0, $offset = 0)", "preg_match", {2, 5}},
        {"array_push(&$array, ...$values)", "array_push", {1, -1}},
        {"htmlspecialchars($string, $flags = ENT_QUOTES | ENT_SUBSTITUTE, $encoding = null)",
         "htmlspecialchars",
         {1, 3}},
        {"f($a = [1, 2], $b = \"x, y\", $c)", "f", {3, 3}}, // commas in defaults; a required last
        {"  trim($string, $characters = \" \\n\")  \r", "trim", {1, 2}},
        {"#zksubtreename(Ciągi znaków)", "", {}},
        {"", "", {}},
        {"bez_nawiasow", "", {}},
    };
    for (const Case& c : cases) {
        const auto parsed = parseSignatureLine(c.line);
        // An empty name marks a line that must give no signature.
        if (!*c.name) {
            EXPECT_FALSE(parsed) << c.line;
            continue;
        }
        ASSERT_TRUE(parsed) << c.line;
        EXPECT_EQ(parsed->name, c.name) << c.line;
        EXPECT_EQ(parsed->range, c.range) << c.line;
    }
    // A function listed twice takes both forms; names are found without regard to case.
    const ArgumentCounts counts = someCatalogue();
    EXPECT_EQ(counts.find("IMPLODE"), (ArgumentRange{1, 2}));
    EXPECT_EQ(counts.find("\\strlen"), (ArgumentRange{1, 1}));
    EXPECT_FALSE(counts.find("nie_ma"));
}

// The messages' texts, lines and columns are fixed. A call in a namespace is still checked as
// PHP's function; spread arguments and variadics are not miscounted, and functions without a
// catalogue line, including those of absent extensions, give no finding.
TEST(CodeInsight, CallsOfPhpFunctionsAreCheckedAgainstTheCatalogue) {
    struct Case {
        const char* page;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"<?php\nstrlen();", {"2:1 Funkcja PHP „strlen” przyjmuje argumentów: 1, a podano: 0."}},
        {"<?php\n$a = explode(',');",
         {"2:6 Funkcja PHP „explode” przyjmuje argumentów: od 2 do 3, a podano: 1."}},
        {"<?php\nexplode(',', 'a', 2, 3);",
         {"2:1 Funkcja PHP „explode” przyjmuje argumentów: od 2 do 3, a podano: 4."}},
        {"<?php\nprintf();", {"2:1 Funkcja PHP „printf” przyjmuje argumentów: co najmniej 1, a podano: 0."}},
        {"<?php namespace N;\nstrlen('a', 'b');",
         {"2:1 Funkcja PHP „strlen” przyjmuje argumentów: 1, a podano: 2."}},
        // Right counts, a variadic call, spread arguments, a function the catalogue lacks.
        {"<?php\nstrlen('a'); explode(',', 'a'); printf('%s %s', 1, 2); implode([1]);", {}},
        {"<?php\n$x = ['a']; strlen(...$x);", {}},
        {"<?php\nstr_pad();", {}},
        // Functions and classes of PHP extensions this PHP lacks, and of older PHP versions.
        {"<?php\ncurl_setopt($c, 1, 2); $r = new Redis(); $m = new \\Memcached(); mysql_query('x'); "
         "mb_strlen('a');",
         {}},
        {"<?php\ncurl_set();", {}},
        // A project function of the same name is checked as the project's, not as PHP's.
        {"<?php namespace N;\nfunction strlen($a, $b) {}\nstrlen(1, 2);", {}},
    };
    // The page text is printed with a mismatch to identify the case.
    for (const Case& c : cases)
        EXPECT_EQ(messages(c.page), c.expected) << c.page;
    // Without the catalogue PHP's functions are not counted.
    const IndexSnapshot index = textSnapshot({{"page.php", "<?php strlen();"}});
    // Without counts, even a call with too few arguments is not reported.
    EXPECT_TRUE(diagnose(index, *index.file("/p/page.php")->symbols, somePhp()).empty());
}

TEST(CodeInsight, TheOutlineItemUnderTheCaret) {
    // The trailing comments give each line's offset from the start of the code.
    const std::string code = "<?php\n"                      // 0
                             "const WERSJA = 1;\n"          // 6
                             "function wolna($a) {\n"       // 24
                             "    return $a;\n"             // 45
                             "}\n"                          // 60
                             "\n"                           // 62
                             "class Koszyk {\n"             // 63
                             "    private $pozycje = [];\n" // 78
                             "    function dodaj($t) {\n"   // 105
                             "        $this->x = $t;\n"     // 130
                             "    }\n"                      // 153
                             "}\n";                         // 159
    const FileSymbols symbols = scanText(code);
    const std::vector<OutlineItem> items = outline(symbols);
    // Finds a marker, adds the shift, and names the outline item at that offset or "-" when there
    // is none. Example: "\n\nclass" is at 61, so a shift of 1 lands on the blank line at 62,
    // outside wolna's brace at 60.
    auto at = [&](const char* marker, int shift = 0) {
        const std::size_t found = code.find(marker);
        EXPECT_NE(found, std::string::npos) << marker;
        const int i = outlineItemAt(items, code, std::uint32_t(found + std::size_t(shift)));
        return i < 0 ? std::string("-") : items[std::size_t(i)].definition->name;
    };
    struct Case {
        const char* marker;
        int shift;
        const char* expected;
    };
    const Case cases[] = {
        {"<?php", 0, "-"},         {"WERSJA", 2, "WERSJA"},    {"wolna", 0, "wolna"},
        {"return $a", 0, "wolna"}, {"}\n\nclass", 0, "wolna"}, {"\n\nclass", 1, "-"},
        {"Koszyk", 3, "Koszyk"},   {"$pozycje", 1, "pozycje"}, {"dodaj", 0, "dodaj"},
        {"$this->x", 0, "dodaj"},  {"    }\n}", 0, "dodaj"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.marker, c.shift), c.expected) << c.marker;
    // With no outline items the answer is -1 for any offset.
    EXPECT_EQ(outlineItemAt({}, code, 3), -1);
}

TEST(CodeInsight, SignatureTipsMarkTheArgumentAndShowTheDocComment) {
    const std::string code = "<?php\n"
                             "/**\n"
                             " * Zapisuje dane w pliku.\n"
                             " *\n"
                             " * @param string $plik ścieżka\n"
                             " */\n"
                             "function zapisz($plik, $dane = [1, 2], ...$reszta): bool {}\n"
                             "namespace Sklep;\n"
                             "class Koszyk { function dodaj(Towar $t) {} }\n";
    // Both definitions are found by name, since the test does not rely on their order in the list.
    const FileSymbols symbols = scanText(code);
    const Definition* zapisz = nullptr;
    const Definition* dodaj = nullptr;
    for (const Definition& d : symbols.definitions) {
        if (d.name == "zapisz") zapisz = &d;
        if (d.name == "dodaj") dodaj = &d;
    }
    ASSERT_TRUE(zapisz && dodaj);
    struct Case {
        const Definition* definition;
        int argument;
        const char* marked;
    };
    const Case cases[] = {
        {zapisz, 0, "$plik"}, {zapisz, 1, "$dane = [1, 2]"}, {zapisz, 2, "...$reszta"},
        {zapisz, 3, ""},      {dodaj, 0, "Towar $t"},
    };
    // The highlight is the substring between highlightStart and highlightEnd. An argument index
    // past the last parameter marks nothing, even after a variadic: index 3 gives "".
    for (const Case& c : cases) {
        const SignatureTip tip = signatureTip(*c.definition, c.argument);
        EXPECT_EQ(tip.text.substr(tip.highlightStart, tip.highlightEnd - tip.highlightStart), c.marked)
            << c.argument;
    }
    // A function's tip is its signature, return type included, then the doc comment's text without
    // its stars, its blank line kept. A method is prefixed with its class alone, without the
    // namespace.
    EXPECT_EQ(signatureTip(*zapisz, 0).text, "zapisz($plik, $dane = [1, 2], ...$reszta): bool\n"
                                             "Zapisuje dane w pliku.\n\n@param string $plik ścieżka");
    EXPECT_EQ(signatureTip(*dodaj, 0).text, "Koszyk::dodaj(Towar $t)");
    EXPECT_EQ(docCommentText("// Jedna linia."), "Jedna linia.");
    EXPECT_EQ(docCommentText("/** Krótko. */"), "Krótko.");
}

// Each query's expected list is the whole order, not only which names match.
TEST(CodeInsight, WorkspaceSymbolsPutTheClosestNamesFirst) {
    const IndexSnapshot index =
        textSnapshot({{"a.php", "<?php function getPostValue() {} function get_post() {} function post() {}\n"
                                "function apostrophe() {} class PostFormatter { function getPostId() {} }"}});
    struct Case {
        const char* query;
        std::vector<std::string> expected;
    };
    // Matching ignores case, as "GETPOST" shows; a query matching nothing gives an empty list.
    const Case cases[] = {
        // The whole name, then names starting with it (shorter first), then humps, then inside a name.
        {"post", {"post", "PostFormatter", "get_post", "getPostId", "apostrophe", "getPostValue"}},
        {"gPV", {"getPostValue"}},
        {"gp", {"get_post", "getPostId", "getPostValue"}},
        {"GETPOST", {"getPostId", "getPostValue", "get_post"}},
        {"format", {"PostFormatter"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const SymbolRef& ref : workspaceSymbols(index, c.query))
            names.push_back(index.definition(ref).name);
        EXPECT_EQ(names, c.expected) << c.query;
    }
}

// Checks run on another thread; a newer text of the same document overtakes an older one, whose
// findings are never reported.
TEST(CodeInsight, DocumentsAreCheckedInTheBackground) {
    // The library defines zapisz, so only the page's misspelt call and strlen's count can produce
    // findings.
    auto snapshot =
        std::make_shared<const IndexSnapshot>(textSnapshot({{"lib.php", "<?php function zapisz($a) {}"}}));
    DocumentChecker checker;
    checker.setBuiltins(std::make_shared<const PhpBuiltins>(somePhp()));
    checker.setArgumentCounts(someCatalogue());
    QSignalSpy spy(&checker, &DocumentChecker::checked);
    // Each report records its ticket and the messages, in the order the checked signal delivers
    // them.
    std::vector<std::pair<quint64, std::vector<QString>>> reports;
    QObject::connect(&checker, &DocumentChecker::checked,
                     [&](const QString&, quint64 ticket, const std::vector<Diagnostic>& found) {
                         std::vector<QString> texts;
                         for (const Diagnostic& d : found)
                             texts.push_back(d.message);
                         reports.emplace_back(ticket, texts);
                     });
    // Two texts of the same document in quick succession: only ticket 2's findings arrive, and
    // ticket 1's unknown call is never reported.
    checker.check("/p/page.php", "<?php zapsz(1);", snapshot, 1);
    checker.check("/p/page.php", "<?php zapisz(1); strlen();", snapshot, 2);
    // qWaitFor runs the event loop while waiting, for at most 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.isIdle(); }, 10000));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 2u);
    EXPECT_EQ(
        reports[0].second,
        (std::vector<QString>{QStringLiteral("Funkcja PHP „strlen” przyjmuje argumentów: 1, a podano: 0.")}));
    // A forgotten document reports nothing.
    checker.check("/p/page.php", "<?php zapsz(1);", snapshot, 3);
    // Forgetting the document straight after asking for a check suppresses that check's report, so
    // the count stays at one.
    checker.forget("/p/page.php");
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.isIdle(); }, 10000));
    EXPECT_EQ(reports.size(), 1u);
}

// A document that holds the very text the index read (its file, unedited) is checked from the
// index's symbols of it, not read again; any other text of it is read. The index's entry here was
// read from another text under the document's digest, so the findings tell which was used.
TEST(CodeInsight, ADocumentHoldingWhatTheIndexReadIsCheckedFromTheIndexsSymbols) {
    // The index's entry is scanned from a text that calls an unknown function but is stamped with
    // the digest of held, so a message naming nieznana proves the index's symbols were used
    // instead of the text.
    const std::string held = "<?php zapisz(1);";
    auto entry = std::make_shared<FileSymbols>(scanText("<?php nieznana(1);"));
    entry->source = digestOf(held);
    auto snapshot = std::make_shared<const IndexSnapshot>(
        "/p",
        std::vector<FileEntry>{
            {"/p/lib.php", 0, 0, std::make_shared<FileSymbols>(scanText("<?php function zapisz($a) {}"))},
            {"/p/page.php", 0, 0, entry}});
    DocumentChecker checker;
    checker.setBuiltins(std::make_shared<const PhpBuiltins>(somePhp()));
    std::vector<QString> messages;
    QObject::connect(&checker, &DocumentChecker::checked,
                     [&](const QString&, quint64, const std::vector<Diagnostic>& found) {
                         // Only the latest report is kept, so each case sees just its own
                         // findings.
                         messages.clear();
                         for (const Diagnostic& d : found)
                             messages.push_back(d.message);
                     });
    const struct {
        std::string text;
        bool unknownReported;
    } cases[] = {{held, true}, {held + " ", false}, {"<?php zapisz(2);", false}};
    quint64 ticket = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Tickets rise with each case, so no check is overtaken by an older one.
        checker.check("/p/page.php", c.text, snapshot, ++ticket);
        ASSERT_TRUE(QTest::qWaitFor([&] { return checker.isIdle(); }, 10000));
        EXPECT_EQ(messages.size(), c.unknownReported ? 1u : 0u);
        if (c.unknownReported && !messages.empty()) {
            EXPECT_TRUE(messages.front().contains("nieznana"));
        }
    }
}
