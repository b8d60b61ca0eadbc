// The wertan-index command line on the fixture project, and the accuracy check against PHP's
// tokenizer.
#include "index_test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using wertan::test::indexProject;

namespace {

// Exit code and both output streams of one run, decoded as UTF-8.
struct ToolRun {
    int code = -1;
    QString out, err;
};

ToolRun runTool(const QStringList& args) {
    // Each run gets its own new folder as XDG_CACHE_HOME, so runs cannot share cached data through
    // it. The folder is removed when runTool returns, which is after the process has been waited
    // for.
    QTemporaryDir cache;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CACHE_HOME", cache.path());
    p.setProcessEnvironment(env);
    p.start(WERTAN_TOOLS_DIR "/wertan-index", args);
    // ASSERT cannot be used in a function that returns a value, so a timeout of two minutes is
    // recorded as a failure, and whatever output exists is still returned.
    EXPECT_TRUE(p.waitForFinished(120000));
    return ToolRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(IndexTool, ListsEveryDefinition) {
    // Each line is kind, qualified name, relative path and line, split by tabs. Skipping empty
    // parts drops the piece after the final newline, which leaves 37 definition lines.
    const ToolRun r = runTool({indexProject()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    for (const char* expected :
         {"function\tgetPostValue\tinc/funkcje.php\t5", "class\tSklep\\Koszyk\tsrc/Sklep/Koszyk.php\t10",
          "method\tSklep\\Koszyk::dodaj\tsrc/Sklep/Koszyk.php\t21",
          "property\tSklep\\Model\\Produkt::nazwa\tsrc/Sklep/Model/Produkt.php\t11",
          "constant\tWERSJA\tinc/funkcje.php\t25", "constant\tSklep\\Koszyk::MAX\tsrc/Sklep/Koszyk.php\t14",
          "class\tSklep\\Model\\Status\tsrc/Sklep/Model/Produkt.php\t20", "class\tŻółw\tcp1250.php\t8"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(lines.size(), 37);
}

TEST(IndexTool, AnswersQuestions) {
    struct Case {
        QStringList args;
        QString out;
    };
    // Places are given as PATH:LINE:COLUMN relative to the project, and answers come as path:line
    // lines. A completion line gives the name, the kind word in Polish and the signature.
    const Case cases[] = {
        {{"--definition", "index.php:11:8"}, "inc/funkcje.php:5\n"},
        {{"--definition", "index.php:10:12"}, "src/Sklep/Koszyk.php:21\n"},
        {{"--references", "getPostValue"}, "index.php:11\n"},
        {{"--references", "Sklep\\Koszyk"},
         "index.php:6\nindex.php:9\nindex.php:14\nsrc/Sklep/Koszyk.php:42\n"},
        {{"--complete", "index.php:11:9"},
         "getPostValue\tfunkcja\tfunction getPostValue($name, $default = null)\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = runTool(QStringList{indexProject()} + c.args);
        EXPECT_EQ(r.code, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
    }
}

TEST(IndexTool, ErrorsAreToldInPolish) {
    struct Case {
        QStringList args;
        const char* message;
    };
    // Every failure must exit non-zero, leave stdout empty and put its message on stderr, where
    // the message is checked as a substring. An unknown file and a place with no definition count
    // as failures too.
    const Case cases[] = {
        {{"/nie/ma/takiego"}, "Nie ma folderu „/nie/ma/takiego”."},
        {{}, "Użycie: wertan-index"},
        {{indexProject(), "--nieznana"}, "Użycie: wertan-index"},
        {{indexProject(), "--definition", "index.php:x"}, "nie ma postaci PLIK:WIERSZ:KOLUMNA"},
        {{indexProject(), "--definition", "brak.php:1:1"}, "brak.php"},
        {{indexProject(), "--definition", "index.php:1:1"}, "Nie znaleziono definicji"},
    };
    for (const Case& c : cases) {
        const ToolRun r = runTool(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(IndexTool, AgreesWithPhpsTokenizer) {
    // The test needs a php executable and is skipped without one. The script runs with xdebug off,
    // gets the project and the tool, and must report 28 definitions found by PHP's PhpToken with
    // none missing from the tool.
    const QString php = QStandardPaths::findExecutable("php");
    if (php.isEmpty()) GTEST_SKIP() << "php is not installed";
    QTemporaryDir cache;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CACHE_HOME", cache.path());
    p.setProcessEnvironment(env);
    p.start(php, {"-dxdebug.mode=off", WERTAN_INDEX_BENCH_DIR "/accuracy.php", indexProject(),
                  WERTAN_TOOLS_DIR "/wertan-index"});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("definicje według PhpToken: 28, brakuje w wertan-index: 0")))
        << out.toStdString();
}
