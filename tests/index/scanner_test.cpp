// The symbol scanner: definitions and references of PHP code with namespaces, errors, code pages,
// and the same result from the lexer's tokens as from tree-sitter's tree.
#include "index/document_parser.h"
#include "index/php_grammar.h"
#include "index/symbol_scanner.h"
#include "index/types.h"
#include "index_test_support.h"

#include <gtest/gtest.h>
#include <tree_sitter/api.h>

using namespace wertan::index;
using wertan::test::fixtureText;

namespace {

std::vector<std::string> definitions(const std::string& code) {
    std::vector<std::string> out;
    for (const Definition& d : scanText(code).definitions)
        out.push_back(std::string(kindWord(d.kind)) + ' ' + d.qualifiedName + ' ' +
                      std::to_string(d.place.line));
    return out;
}

std::string refText(const Reference& r) {
    // The words are picked by the reference kind's numeric value, so their order must follow the
    // order of the kind enumeration.
    static const char* kinds[] = {"call",     "new",        "static", "method",
                                  "property", "classconst", "class",  "const"};
    std::string s = std::string(kinds[int(r.kind)]) + ' ' + r.name;
    // The suffixes appear only when a reference has them: "@" gives the class of a member, "|" the
    // plain name to fall back on, and "#" the argument count, which is left out when negative, as
    // for a spread call. When a variable holds a call's result, the class is a marker that names
    // that call.
    if (!r.className().empty()) s += " @" + r.className();
    if (!r.fallback().empty()) s += " |" + r.fallback();
    if (r.argCount >= 0) s += " #" + std::to_string(r.argCount);
    return s;
}

std::vector<std::string> references(const std::string& code) {
    std::vector<std::string> out;
    for (const Reference& r : scanText(code).references)
        out.push_back(refText(r));
    return out;
}

} // namespace

// A grammar whose language version falls outside 13 to 14 fails these bounds before any parse is
// tried.
TEST(IndexGrammar, TheRuntimeLoadsTheGrammar) {
    EXPECT_TRUE(phpGrammarLoads());
    EXPECT_GE(ts_language_version(phpLanguage()), 13u);
    EXPECT_LE(ts_language_version(phpLanguage()), 14u);
}

TEST(IndexScanner, Definitions) {
    struct Case {
        const char* code;
        std::vector<std::string> expected;
    };
    // Interfaces, traits and enums all report as class, enum cases as constants, and properties
    // without their $. A define() name stays global inside a namespace, while const takes the
    // namespace. Definitions come in source order.
    const Case cases[] = {
        {"<?php\nnamespace A\\B;\nfunction f() {}\nclass K extends X implements Y {\n  const C = 1, D = 2;\n"
         "  public static ?int $p = 1, $q;\n  function m() {}\n}\ninterface I {}\ntrait T {}\nenum E: string "
         "{ case Jeden = 'j'; }\n"
         "define('STALA', 1);\nconst G = 2;\n",
         {"function A\\B\\f 3", "class A\\B\\K 4", "constant A\\B\\K::C 5", "constant A\\B\\K::D 5",
          "property A\\B\\K::p 6", "property A\\B\\K::q 6", "method A\\B\\K::m 7", "class A\\B\\I 9",
          "class A\\B\\T 10", "class A\\B\\E 11", "constant A\\B\\E::Jeden 11", "constant STALA 12",
          "constant A\\B\\G 13"}},
        // Braced namespaces; the global one resets the name.
        {"<?php\nnamespace A {\nfunction f() {}\n}\nnamespace {\nfunction g() {}\n}\n",
         {"function A\\f 3", "function g 6"}},
        // Conditional and nested functions are global; closures, arrow functions, anonymous
        // classes and Klasa::class define nothing.
        {"<?php\nif (!function_exists('a')) {\n function a() { function b() {} }\n}\n$f = function ($x) { "
         "return 1; };\n"
         "$g = fn($x) => $x;\n$o = new class(1) extends Z { function ukryta() {} };\necho Z::class;\nclass "
         "Po {}\n",
         {"function a 3", "function b 3", "class Po 9"}},
        // Constructor promotion, typed class constants, attributes, by-reference functions.
        {"<?php\nclass K {\n  const int X = 1;\n  #[Attr(1, 2)]\n  public function __construct(private "
         "readonly int $a, "
         "protected ?K $b = null) {}\n  public function &ref() {}\n}\n",
         {"class K 2", "constant K::X 3", "method K::__construct 5", "property K::a 5", "property K::b 5",
          "method K::ref 6"}},
        // Names inside strings, heredocs and comments are not code.
        {"<?php\n$s = 'function nie() {}';\n$h = <<<EOT\nclass Nie {}\nEOT;\n// function teżNie() {}\n/* "
         "class Nie2 */\n"
         "function tak() {}\n",
         {"function tak 8"}},
        // class_alias makes a class of the alias.
        {"<?php\nclass_alias('A\\\\B', 'N\\\\C');\n", {"class N\\C 2"}},
        // PHP in a page: only the blocks are read.
        {"<html>function nie() {}\n<?php function tak() {} ?>\n<p>class Nie {}</p>\n<?= 1 ?>\n",
         {"function tak 2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(definitions(c.code), c.expected) << c.code;
}

TEST(IndexScanner, SignatureDocAndArgumentCounts) {
    // Definitions come in source order, so indexes 0 to 3 name the file's functions. minArgs
    // counts the parameters without defaults, and maxArgs is -1 when a function takes any number
    // of arguments, through a variadic or func_get_args.
    const FileSymbols s = scanText(fixtureText("inc/funkcje.php"));
    ASSERT_GE(s.definitions.size(), 4u);
    const Definition& get = s.definitions[0];
    EXPECT_EQ(get.signature, "function getPostValue($name, $default = null)");
    EXPECT_NE(get.doc.find("Wartość pola formularza"), std::string::npos);
    // A Place holds the line and column, both from 1, and the byte offset of the name.
    EXPECT_EQ(get.place, (Place{5, 10, std::uint32_t(fixtureText("inc/funkcje.php").find("getPostValue"))}));
    EXPECT_EQ(get.minArgs, 1);
    EXPECT_EQ(get.maxArgs, 2);
    const Definition& date = s.definitions[1];
    EXPECT_EQ(date.signature, "function formatujDate(DateTime $data, string $wzor = 'Y-m-d'): string");
    EXPECT_EQ(date.minArgs, 1);
    EXPECT_EQ(date.maxArgs, 2);
    EXPECT_EQ(s.definitions[2].maxArgs, -1); // suma(...$liczby)
    EXPECT_EQ(s.definitions[3].name, "referencja");
    EXPECT_EQ(scanText("<?php function v() { return func_get_args(); }").definitions[0].maxArgs, -1);
}

TEST(IndexScanner, CodeWithSyntaxErrorsGivesWhatCanBeRead) {
    EXPECT_EQ(definitions(fixtureText("bledy.php")),
              (std::vector<std::string>{"function przedBledem 2", "function zepsuta 7", "class PoBledzie 11",
                                        "method PoBledzie::dziala 13"}));
    // Cut anywhere, a file still scans without failing.
    const std::string code = fixtureText("src/Sklep/Koszyk.php");
    // Every seventh prefix, starting with the empty text, is scanned and the result thrown away;
    // the test passes as long as none of them crashes or throws.
    for (std::size_t cut = 0; cut < code.size(); cut += 7)
        scanText(code.substr(0, cut));
}

TEST(IndexScanner, ALongLineIsScannedInOnePass) {
    // 1 MB on one line, non-ASCII letters among the names: columns count characters.
    std::string line = "<?php ";
    // The loop stops once the line reaches 1,000,000 bytes; each step adds one function definition
    // and one call.
    for (int i = 0; line.size() < 1'000'000; ++i)
        line += "function ż" + std::to_string(i) + "() { return ą" + std::to_string(i) + "(1); } ";
    const FileSymbols s = scanText(line);
    ASSERT_GT(s.definitions.size(), 20000u);
    const Definition& last = s.definitions.back();
    // Counting each byte before the name that is not a UTF-8 continuation byte (10xxxxxx),
    // starting from 1, gives the column in characters: "ż" adds one, not two.
    std::uint32_t characters = 1;
    for (std::uint32_t k = 0; k < last.place.offset; ++k)
        if ((static_cast<unsigned char>(line[k]) & 0xC0) != 0x80) ++characters;
    EXPECT_EQ(last.place.column, characters);
    EXPECT_EQ(s.references.back().place.line, 1u);
}

TEST(IndexScanner, Windows1250FileIsReadAsTheEditorReadsIt) {
    const std::string text = fixtureText("cp1250.php");
    // The phrase check shows that the text reaches the scanner as UTF-8, so the columns below
    // count those characters.
    EXPECT_NE(text.find("zażółć gęślą jaźń"), std::string::npos);
    const FileSymbols s = scanText(text);
    ASSERT_EQ(s.definitions.size(), 3u);
    EXPECT_EQ(s.definitions[1].qualifiedName, "Żółw");
    EXPECT_EQ(s.definitions[1].place.line, 8u);
    EXPECT_EQ(s.definitions[1].place.column, 7u);
    EXPECT_EQ(s.definitions[2].qualifiedName, "Żółw::pełznij");
    EXPECT_EQ(s.definitions[2].place.column, 21u); // characters, not bytes
}

TEST(IndexScanner, References) {
    struct Case {
        const char* code;
        std::vector<std::string> expected;
    };
    // An unqualified call in a namespace gets the namespaced name, with the plain name as
    // fallback. \g drops the namespace, M\h is read relative to it, and use function replaces it.
    // An alias leads to its target; self and static become the current class, and parent becomes
    // the extended class. A variable of unknown type gives a method with no class. A spread leaves
    // the count unknown, and a trailing comma adds nothing. An outer call is listed before the
    // calls in its arguments.
    const Case cases[] = {
        // Unqualified calls in a namespace fall back to the global function; qualified ones do not.
        {"<?php namespace N; f(1, 2); \\g(); M\\h(); use function X\\k; k();",
         {"call N\\f |f #2", "call g #0", "call N\\M\\h #0", "call X\\k #0"}},
        // Aliases, self, static and parent.
        {"<?php namespace N; use A\\B as C; class K extends C { function m() { new C; new self; parent::x(); "
         "static::y(); } }",
         {"class A\\B", "class A\\B", "new A\\B", "new N\\K", "static x @A\\B #0", "static y @N\\K #0"}},
        // Method calls on $this, typed parameters, new, @var and return types.
        {"<?php class K { function m(P $p) { $this->a(); $p->b(); $n = new Q; $n->c(); /** @var R $r */ "
         "$r->d(); "
         "$x = f(); $x->e(); $y = Q::make(); $y->g(); $z->h(); } }",
         {"class P", "method a @K #0", "method b @P #0", "new Q", "method c @Q #0", "method d @R #0",
          "call f #0", "method e @#f:f| #0", "class Q", "static make @Q #0", "method g @#m:Q::make #0",
          "method h #0"}},
        // Argument counts: spread, trailing comma, nested calls, arrays and closures.
        {"<?php f(...$a); f(1,); f(g(1, 2), [3, 4], function ($a, $b) { return 1; }); f();",
         {"call f", "call f #1", "call f #3", "call g #2", "call f #0"}},
        // Class names in extends, implements, instanceof, catch, types; constants; guards.
        {"<?php if ($a instanceof K) {} try {} catch (E1 | E2 $e) {} function t(?T $t): U { return STALA + "
         "K::C; }"
         " if (function_exists('opt')) opt();",
         {"class K", "class E1", "class E2", "class T", "class U", "const STALA", "class K",
          "classconst C @K", "call function_exists #1", "call opt #0"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(references(c.code), c.expected) << c.code;
    // guardedNames lists the names checked by function_exists in a condition, while the guarded
    // call itself is still a reference, as the last case above shows.
    EXPECT_EQ(scanText("<?php if (function_exists('opt')) opt();").guardedNames,
              std::vector<std::string>{"opt"});
}

TEST(IndexScanner, TreeSitterTokensGiveTheSameSymbolsAsTheLexer) {
    const char* files[] = {"inc/funkcje.php",    "src/Sklep/Koszyk.php",
                           "src/Sklep/Baza.php", "src/Sklep/Model/Produkt.php",
                           "index.php",          "cp1250.php"};
    for (const char* name : files) {
        const std::string text = fixtureText(name);
        // For each fixture, the encoded one included, setText must find no syntax errors, and the
        // symbols must equal those from scanText.
        DocumentParser parser;
        parser.setText(text);
        EXPECT_FALSE(parser.hasErrors()) << name;
        EXPECT_EQ(parser.symbols(), scanText(text)) << name;
    }
}
