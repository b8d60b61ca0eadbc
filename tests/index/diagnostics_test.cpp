// Diagnostics: mistakes found without running the code, and silence about all that is defined.
#include "index/diagnostics.h"
#include "index_test_support.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace wertan::index;
using wertan::test::projectSnapshot;
using wertan::test::textSnapshot;

namespace {

// A fixed, small list of PHP's functions, classes and constants, built once on first use and
// shared by every test. Names it lacks, such as call_user_func, count as undefined here, unlike
// with the installed PHP.
const PhpBuiltins& somePhp() {
    static const PhpBuiltins php({"strlen", "count", "function_exists", "class_exists", "define", "array_sum",
                                  "strtoupper", "func_get_args", "class_alias"},
                                 {"DateTime", "Countable", "Exception", "ArrayObject"}, {"PHP_EOL"});
    return php;
}

std::vector<std::string> messages(const std::string& page, const std::string& library = "<?php") {
    const IndexSnapshot index = textSnapshot({{"lib.php", library}, {"page.php", page}});
    std::vector<std::string> out;
    for (const Diagnostic& d : diagnose(index, *index.file("/p/page.php")->symbols, somePhp()))
        out.push_back(std::to_string(d.place.line) + ':' + std::to_string(d.place.column) + ' ' +
                      d.message.toStdString());
    return out;
}

} // namespace

TEST(IndexDiagnostics, MistakesAreReportedInPolish) {
    const std::string library =
        "<?php function getPostValue($a, $b = 1) {} class Klasa { function jest() {} }";
    struct Case {
        const char* page;
        std::vector<std::string> expected;
    };
    // Each page yields exactly one message. With $b = 1 optional, getPostValue takes 1 to 2
    // arguments, so both 0 and 3 are reported at the call's start, column 1. A fully qualified
    // name is reported without its leading backslash.
    const Case cases[] = {
        {"<?php\necho getPostVaule('x');",
         {"2:6 Nieznana funkcja „getPostVaule”: nie definiuje jej ani projekt, ani zainstalowane PHP."}},
        {"<?php\n$o = new Klsa();",
         {"2:10 Nieznana klasa „Klsa”: nie definiuje jej ani projekt, ani zainstalowane PHP."}},
        {"<?php\n$o = new Klasa();\n$o->niema();", {"3:5 Klasa „Klasa” nie ma metody „niema”."}},
        {"<?php\ngetPostValue();",
         {"2:1 Funkcja „getPostValue” przyjmuje argumentów: od 1 do 2, a podano: 0."}},
        {"<?php\ngetPostValue(1, 2, 3);",
         {"2:1 Funkcja „getPostValue” przyjmuje argumentów: od 1 do 2, a podano: 3."}},
        {"<?php namespace N;\n\\nie\\ma();",
         {"2:1 Nieznana funkcja „nie\\ma”: nie definiuje jej ani projekt, ani zainstalowane PHP."}},
    };
    // Whole vectors are compared, so an extra or missing message fails too; the page is printed to
    // show which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(messages(c.page, library), c.expected) << c.page;
}

TEST(IndexDiagnostics, NothingIsSaidAboutWhatIsDefinedOrUncertain) {
    // The library covers what a page must resolve: parents, a trait, __call, a parent PHP defines
    // (ArrayObject), and func_get_args, which lets v take any number of arguments.
    const std::string library =
        "<?php\nfunction getPostValue($a, $b = 1) {}\nfunction v() { return func_get_args(); }\n"
        "class Baza { function zBazy() {} }\ntrait Cecha { function zCechy() {} }\n"
        "class Klasa extends Baza { use Cecha; function jest() {} }\n"
        "class Magia { function __call($n, $a) {} }\nclass ZObcej extends ArrayObject {}\n"
        "class Podstawa { function run() { $this->wPotomnej(); } }\n"
        "class Potomna extends Podstawa { function wPotomnej() {} }\n";
    const char* pages[] = {
        "<?php echo strlen('x'), STRLEN('y'), getpostvalue(1);", // PHP's and the project's, any case
        "<?php namespace N; echo strlen('x'); getPostValue(1);", // the global fallback
        "<?php if (function_exists('opcja')) { opcja(); }",      // guarded
        "<?php if (class_exists('Opcja')) { new Opcja(); }",
        "<?php $o = new Klasa(); $o->jest(); $o->zBazy(); $o->zCechy();", // parents and traits
        "<?php $m = new Magia(); $m->cokolwiek();",                       // __call
        "<?php $z = new ZObcej(); $z->getArrayCopy();",                   // a parent PHP defines
        "<?php $f = 'dyn'; $f(); $o->$f(); call_user_func('x');",         // dynamic calls
        "<?php v(1, 2, 3, 4); getPostValue(...$a); new DateTime(); new \\Exception();",
        "<?php $o = new Klasa(); $o = inna(); $o->cokolwiek(); function inna() {}",     // reassigned: unsure
        "<?php class_alias('Klasa', 'Przezwisko'); $p = new Przezwisko(); $p->jest();", // an alias
        "<?php $n = new Nieznana\\Klasa2; $n->x();", // reported once, at new
    };
    for (const char* page : pages) {
        std::vector<std::string> got = messages(page, library);
        // An unknown class is reported at its new, and calls on the variable holding it add
        // nothing, so this page gives one message.
        if (std::string(page).find("Nieznana\\Klasa2") != std::string::npos) {
            EXPECT_EQ(got.size(), 1u) << page;
            continue;
        }
        if (std::string(page).find("call_user_func") != std::string::npos) {
            // call_user_func is not in this test's short list of PHP functions: only it is named.
            ASSERT_EQ(got.size(), 1u) << page;
            EXPECT_NE(got[0].find("call_user_func"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(got.empty()) << page << "\n" << (got.empty() ? "" : got[0]);
    }
    // The $this call in the base class names a method of a class extending it.
    const std::vector<std::string> none;
    // messages checks only the page, never the library. The second check diagnoses lib.php
    // directly, where Podstawa::run calls a method only Potomna defines.
    EXPECT_EQ(messages("<?php", library), none);
    const IndexSnapshot index = textSnapshot({{"lib.php", library}});
    EXPECT_TRUE(diagnose(index, *index.file("/p/lib.php")->symbols, somePhp()).empty());
}

// With an empty PhpBuiltins nothing is known of PHP, so any unknown name might be built in and
// none is reported.
TEST(IndexDiagnostics, WithoutPhpUndefinedNamesAreNotReported) {
    const IndexSnapshot index = textSnapshot({{"page.php", "<?php cokolwiek(); new Cokolwiek();"}});
    EXPECT_TRUE(diagnose(index, *index.file("/p/page.php")->symbols, PhpBuiltins()).empty());
}

// Runs only where a php executable is on the search path; otherwise the test is skipped rather
// than failed.
TEST(IndexDiagnostics, TheInstalledPhpIsAsked) {
    const QString php = QStandardPaths::findExecutable("php");
    if (php.isEmpty()) GTEST_SKIP() << "php is not installed";
    QString error;
    const PhpBuiltins builtins = PhpBuiltins::ask(php, &error);
    ASSERT_TRUE(builtins.available()) << error.toStdString();
    EXPECT_TRUE(builtins.hasFunction("strlen"));
    // Function and class lookups ignore case, as the upper-case STR_REPLACE and lower-case
    // datetime show.
    EXPECT_TRUE(builtins.hasFunction("STR_REPLACE"));
    EXPECT_TRUE(builtins.hasClass("datetime"));
    EXPECT_TRUE(builtins.hasClass("Countable"));
    EXPECT_TRUE(builtins.hasConstant("PHP_EOL"));
    EXPECT_FALSE(builtins.hasFunction("getPostVaule"));
    // The lists survive their text form (the cache).
    const PhpBuiltins again = PhpBuiltins::parse(builtins.serialize());
    EXPECT_TRUE(again.hasFunction("strlen") && again.hasClass("DateTime") && again.hasConstant("PHP_EOL"));

    const PhpBuiltins none = PhpBuiltins::ask("/nonexistent/php", &error);
    EXPECT_FALSE(none.available());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można uruchomić PHP"))) << error.toStdString();
}

// Every fixture file is diagnosed with the short list, so the fixture may call only PHP names that
// list holds. Each finding is a separate failure naming the file and line.
TEST(IndexDiagnostics, TheFixtureProjectIsClean) {
    const IndexSnapshot index = projectSnapshot();
    for (const FileEntry& f : index.files())
        for (const Diagnostic& d : diagnose(index, *f.symbols, somePhp()))
            ADD_FAILURE() << f.path.toStdString() << ':' << d.place.line << ' ' << d.message.toStdString();
}
