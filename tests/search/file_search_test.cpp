// Files of a search in files: masks, lines and columns of matches, files replaced in their own
// encoding and line ends byte for byte, a file changed since the search left alone, binary files
// passed over, an unwritable file reported while the others are written, and the search in the
// background with open documents' texts in place of their files.
#include "search/find_in_files.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace wertan;
using namespace wertan::search;
using wertan::test::TempDir;

namespace {

// Upper bound in milliseconds for each wait on the background search or replacement; a run that
// never signals its end fails the wait instead of hanging the test.
constexpr int kDeadlineMs = 20000;

// One row of the mask table: the mask text, a file name, and whether the name should be taken.
struct MaskCase {
    const char* mask;
    const char* name;
    bool taken;
};

// The rows show the rules: masks split at ";" or ",", names compare without letter case, and a
// pattern must cover the whole name ("*.php" refuses "index.php3", and "?" is one character, so
// "dane12.txt" fails). "!" excludes, and an empty mask takes every name.
TEST(FileMask, TakesTheNamesItShould) {
    const MaskCase cases[] = {
        {"*.php;*.inc;*.htm*", "index.php", true},
        {"*.php;*.inc;*.htm*", "INDEX.PHP", true},
        {"*.php;*.inc;*.htm*", "strona.html", true},
        {"*.php;*.inc;*.htm*", "naglowek.inc", true},
        {"*.php;*.inc;*.htm*", "index.php3", false},
        {"*.php;*.inc;*.htm*", "styl.css", false},
        {"*.php, *.js", "skrypt.js", true},
        {"*.js;!*.min.js", "jquery.min.js", false},
        {"*.js;!*.min.js", "jquery.js", true},
        {"!*.sql", "dane.php", true},
        {"", "cokolwiek", true},
        {"dane?.txt", "dane1.txt", true},
        {"dane?.txt", "dane12.txt", false},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(FileMask(QString::fromUtf8(c.mask)).matches(QString::fromUtf8(c.name)), c.taken)
            << c.mask << " " << c.name;
}

// The five option fields are pattern, replacement, whole words, match case and regular expression;
// this is a plain search that ignores case, and findAll's byte ranges are turned into
// line-and-column matches.
std::vector<FoundMatch> foundIn(const std::string& text, const char* pattern) {
    QString error;
    const auto matcher = TextMatcher::make({pattern, "", false, false, false}, &error);
    return locateMatches(text, matcher->findAll(text));
}

TEST(LocateMatches, CountsLinesByEveryLineEndAndColumnsByCharacters) {
    const auto found = foundIn("a\r\nb\rżółw x\nc\tx", "x");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[0].column, 6);
    EXPECT_EQ(found[0].lineText, "żółw x");
    // matchInLine and matchLength index lineText, not the whole text, so this substring must give
    // back the match itself.
    EXPECT_EQ(found[0].lineText.substr(found[0].matchInLine, found[0].matchLength), "x");
    EXPECT_EQ(found[1].line, 4);
    EXPECT_EQ(found[1].column, 3);
}

TEST(LocateMatches, CutsALongLineToAPartAroundTheMatch) {
    // One line of 2007 bytes, with the match starting at byte 1000, which is column 1001 counting
    // from one.
    const std::string text = std::string(1000, 'a') + "szukane" + std::string(1000, 'b');
    const auto found = foundIn(text, "szukane");
    ASSERT_EQ(found.size(), 1u);
    const FoundMatch& m = found[0];
    EXPECT_TRUE(m.lineCutBefore);
    EXPECT_TRUE(m.lineCutAfter);
    // The shown line is cut on both sides to under 400 bytes, yet matchInLine must still point at
    // the match inside the shortened text.
    EXPECT_LT(m.lineText.size(), 400u);
    EXPECT_EQ(m.lineText.substr(m.matchInLine, m.matchLength), "szukane");
    EXPECT_EQ(m.column, 1001);
}

// What a file's replacement writes: only the matches change; the encoding, the byte order mark and
// every line end stay as they were.
struct EncodingCase {
    // Names the instantiated test.
    const char* name;
    // The file's bytes before the replacement.
    QByteArray before;
    const char* pattern;
    const char* replacement;
    // The exact bytes the file must hold afterwards.
    QByteArray after;
};

class ReplaceKeepsTheFile : public ::testing::TestWithParam<EncodingCase> {
protected:
    TempDir dir;
};

// The options turn on whole words and case matching. Every case hands searchFileBytes Utf8, the
// Windows-1250 ones included, and each still expects its bytes back in the file's own encoding.
TEST_P(ReplaceKeepsTheFile, InItsEncodingAndLineEnds) {
    const EncodingCase& c = GetParam();
    const QString path = dir.write(QStringLiteral("plik.php"), c.before);
    QString error;
    const auto matcher = TextMatcher::make({c.pattern, c.replacement, true, true, false}, &error);
    ASSERT_TRUE(matcher);
    FileResult result;
    result.path = path;
    // The search runs on the same bytes just written, so the file on disk still agrees with the
    // result when replaceInFile compares it.
    const std::string bytes = c.before.toStdString();
    ASSERT_EQ(searchFileBytes(*matcher, bytes, TextEncoding::Utf8, &result), FileVerdict::Matched);
    const ReplaceOutcome outcome = replaceInFile(result, result.matches);
    EXPECT_EQ(outcome.kind, ReplaceOutcome::Kind::Written) << outcome.message.toStdString();
    // Every found match is chosen, so the number replaced must equal the number found.
    EXPECT_EQ(outcome.replaced, result.matches.size());
    EXPECT_EQ(test::readAll(path), c.after);
}

// utf8_crlf mixes "\r\n", "\n\r" and a missing last line end, all of which must survive; the mark
// case keeps its three leading bytes; bytes the name calls unassigned pass through unchanged. In
// the last case, with whole words on, only the first occurrence changes, because the second is
// followed by more letters.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceKeepsTheFile,
    ::testing::Values(EncodingCase{"windows1250_crlf",
                                   "<?php\r\n// \xAF\xF3\xB3w\r\nzapisz($a);\r\nzapisz($b);\r\n", "zapisz",
                                   "zachowaj_źle",
                                   "<?php\r\n// \xAF\xF3\xB3w\r\nzachowaj_\x9F"
                                   "le($a);\r\nzachowaj_\x9F"
                                   "le($b);\r\n"},
                      EncodingCase{"utf8_crlf", "<?php\r\n// Żółw\r\nzapisz($a);\n\rzapisz($b);", "zapisz",
                                   "zachowaj_źle",
                                   "<?php\r\n// Żółw\r\nzachowaj_źle($a);\n\rzachowaj_źle($b);"},
                      EncodingCase{"utf8_with_mark", "\xEF\xBB\xBFzapisz();\nżółw\n", "zapisz", "nowa",
                                   "\xEF\xBB\xBFnowa();\nżółw\n"},
                      EncodingCase{"windows1250_unassigned_bytes_kept", "zapisz(\x81\x83\x88\x90\x98\xA5);\r",
                                   "zapisz", "z", "z(\x81\x83\x88\x90\x98\xA5);\r"},
                      EncodingCase{"windows1250_polish_pattern", "// \xBF\xF3\xB3w \xBF\xF3\xB3wie\r\n",
                                   "żółw", "kot", "// kot \xBF\xF3\xB3wie\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The search sees the old text, and then the file is rewritten before replacing; replaceInFile
// must notice the difference, report Skipped with its message and leave the new content untouched.
TEST(ReplaceInFile, LeavesAFileChangedSinceTheSearch) {
    TempDir dir;
    const QString path = dir.write(QStringLiteral("a.php"), "zapisz();\n");
    QString error;
    const auto matcher = TextMatcher::make({"zapisz", "nowa", false, false, false}, &error);
    FileResult result;
    result.path = path;
    ASSERT_EQ(searchFileBytes(*matcher, "zapisz();\n", TextEncoding::Utf8, &result), FileVerdict::Matched);
    dir.write(QStringLiteral("a.php"), "zapisz(); // zmiana\n");
    const ReplaceOutcome outcome = replaceInFile(result, result.matches);
    EXPECT_EQ(outcome.kind, ReplaceOutcome::Kind::Skipped);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("zmienił się od wyszukiwania")))
        << outcome.message.toStdString();
    EXPECT_EQ(test::readAll(path), QByteArray("zapisz(); // zmiana\n"));
}

// Two rounds: the first writes a replacement the file's encoding can hold. The second searches
// what is now on disk and tries a character the encoding cannot hold, which must fail, name the
// encoding and leave the file byte for byte as the first round wrote it.
TEST(ReplaceInFile, RefusesCharactersAWindows1250FileCannotHold) {
    TempDir dir;
    const QByteArray before = "zapisz(); // \xBF\xF3\xB3w\n";
    const QString path = dir.write(QStringLiteral("a.php"), before);
    QString error;
    const auto matcher = TextMatcher::make({"zapisz", "zapisz_€", false, false, false}, &error);
    FileResult result;
    result.path = path;
    ASSERT_EQ(searchFileBytes(*matcher, before.toStdString(), TextEncoding::Utf8, &result),
              FileVerdict::Matched);
    const ReplaceOutcome outcome = replaceInFile(result, result.matches);
    // The euro sign is in Windows-1250 (0x80); a character that is not: the snowman.
    EXPECT_EQ(outcome.kind, ReplaceOutcome::Kind::Written) << outcome.message.toStdString();
    const auto snowman = TextMatcher::make({"zapisz_€", "☃", false, false, false}, &error);
    FileResult again;
    again.path = path;
    // The file is read back rather than reusing before, since the first replacement changed it.
    const std::string now = test::readAll(path).toStdString();
    ASSERT_EQ(searchFileBytes(*snowman, now, TextEncoding::Utf8, &again), FileVerdict::Matched);
    const ReplaceOutcome refused = replaceInFile(again, again.matches);
    EXPECT_EQ(refused.kind, ReplaceOutcome::Kind::Failed);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("Windows-1250"))) << refused.message.toStdString();
    EXPECT_EQ(test::readAll(path), QByteArray::fromStdString(now));
}

// The explicit lengths keep the bytes after the NUL. A NUL makes a file Binary when the pattern is
// present, but the second text, with a NUL and no match, is reported as NoMatch.
TEST(SearchFileBytes, PassesOverBinaryFiles) {
    QString error;
    const auto matcher = TextMatcher::make({"zapisz", "", false, false, false}, &error);
    FileResult result;
    EXPECT_EQ(searchFileBytes(*matcher, std::string("zapisz\0\x01\x02", 9), TextEncoding::Utf8, &result),
              FileVerdict::Binary);
    EXPECT_EQ(searchFileBytes(*matcher, std::string("nic\0", 4), TextEncoding::Utf8, &result),
              FileVerdict::NoMatch);
}

// A folder with a few files for the background search.
class SearchInTheBackground : public ::testing::Test {
protected:
    TempDir dir;
    FindInFiles search;
    // Filled from fileFound, one entry per reported file.
    std::vector<FileResult> found;
    SearchSummary summary;
    // Set by finished; the tests poll it with qWaitFor, which handles events while it waits so the
    // signals can arrive.
    bool done = false;

    // The tree holds two matching .php files, one in a subfolder with CRLF ends, and a .sql file
    // the "*.php" mask excludes. It also holds a .php file with a NUL byte and a .php file under
    // .git, which the summary counts show is not searched.
    void SetUp() override {
        QDir().mkpath(dir.file(QStringLiteral("www/inc")));
        QDir().mkpath(dir.file(QStringLiteral("www/.git")));
        dir.write(QStringLiteral("www/index.php"), "<?php\nzapisz_dane('a');\n");
        dir.write(QStringLiteral("www/inc/funkcje.php"), "<?php\r\nfunction zapisz_dane($x) {}\r\n");
        dir.write(QStringLiteral("www/inc/dane.sql"), "-- zapisz_dane\n");
        // The explicit size keeps the bytes after the NUL: 11 + 1 + 4 = 16.
        dir.write(QStringLiteral("www/obraz.php"), QByteArray("zapisz_dane\0\x89PNG", 16));
        dir.write(QStringLiteral("www/.git/config.php"), "zapisz_dane\n");
        QObject::connect(&search, &FindInFiles::fileFound,
                         [this](const FileResult& f) { found.push_back(f); });
        QObject::connect(&search, &FindInFiles::finished, [this](const SearchSummary& s) {
            summary = s;
            done = true;
        });
    }
    SearchRequest request(const char* pattern) {
        SearchRequest r;
        r.match = {pattern, "", false, false, false};
        r.mask = QStringLiteral("*.php");
        r.folder = dir.file(QStringLiteral("www"));
        return r;
    }
    // Paths are made relative to www and sorted, so the comparisons do not depend on the order
    // files are reported in.
    QStringList foundNames() {
        QStringList names;
        for (const FileResult& f : found)
            names << QDir(dir.file(QStringLiteral("www"))).relativeFilePath(f.path);
        names.sort();
        return names;
    }
};

// The counts follow from SetUp: index.php, inc/funkcje.php and obraz.php are searched (3). The
// first two match once each, and obraz.php is the one binary file. Neither dane.sql nor
// .git/config.php is counted.
TEST_F(SearchInTheBackground, ReportsEachFileWithMatchesAndTheEnd) {
    QSignalSpy progress(&search, &FindInFiles::progress);
    QString error;
    ASSERT_TRUE(search.start(request("zapisz_dane"), &error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kDeadlineMs));
    EXPECT_EQ(foundNames(), (QStringList{QStringLiteral("inc/funkcje.php"), QStringLiteral("index.php")}));
    EXPECT_EQ(summary.filesSearched, 3);
    EXPECT_EQ(summary.filesMatched, 2);
    EXPECT_EQ(summary.matches, 2u);
    EXPECT_EQ(summary.binarySkipped, 1);
    EXPECT_FALSE(summary.stopped);
    EXPECT_FALSE(search.isRunning());
    // The progress starts at nothing done and ends with every file searched.
    ASSERT_GE(progress.count(), 2);
    EXPECT_EQ(progress.first(), (QVariantList{0, 3}));
    EXPECT_EQ(progress.last(), (QVariantList{3, 3}));
}

TEST_F(SearchInTheBackground, SearchesAnOpenDocumentsTextInsteadOfItsFile) {
    SearchRequest r = request("zapisz_dane");
    r.documents.push_back({dir.file(QStringLiteral("www/index.php")), "<?php\n// bez wywołania\n", {}});
    r.documents.push_back(
        {dir.file(QStringLiteral("www/nowy.php")), "<?php\nzapisz_dane(1); zapisz_dane(2);\n", {}});
    r.documents.push_back({dir.file(QStringLiteral("gdzie/indziej.php")), "zapisz_dane();\n", {}});
    QString error;
    ASSERT_TRUE(search.start(r, &error));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kDeadlineMs));
    EXPECT_EQ(foundNames(), (QStringList{QStringLiteral("inc/funkcje.php"), QStringLiteral("nowy.php")}));
    for (const FileResult& f : found)
        if (f.path.endsWith(QStringLiteral("nowy.php"))) {
            EXPECT_TRUE(f.fromDocument);
            EXPECT_EQ(f.matches.size(), 2u);
        }
}

// Both refusals come from start itself, which returns false with a message and leaves no search
// running; "zapisz(" is refused only because regularExpression is turned on.
TEST_F(SearchInTheBackground, RefusesAMissingFolderAndABadExpression) {
    SearchRequest r = request("zapisz");
    r.folder = dir.file(QStringLiteral("nie-ma"));
    QString error;
    EXPECT_FALSE(search.start(r, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie ma katalogu"))) << error.toStdString();
    r = request("zapisz(");
    r.match.regularExpression = true;
    EXPECT_FALSE(search.start(r, &error));
    EXPECT_FALSE(search.isRunning());
}

// With 2000 more files a full run would search 2003, so stop right after start must end it early;
// finished is still emitted, with stopped set.
TEST_F(SearchInTheBackground, StopsWhenAsked) {
    for (int i = 0; i < 2000; ++i)
        dir.write(QStringLiteral("www/inc/p%1.php").arg(i), "<?php zapisz_dane();\n");
    QString error;
    ASSERT_TRUE(search.start(request("zapisz_dane"), &error));
    search.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kDeadlineMs));
    EXPECT_TRUE(summary.stopped);
    // Fewer than 2002 means at least two of the 2003 files were left unsearched.
    EXPECT_LT(summary.filesSearched, 2002);
}

// The replacement in the background: a file that cannot be written is reported with the system's
// reason, and the others are written.
TEST(ReplaceInTheBackground, ReportsAnUnwritableFileAndDoesTheOthers) {
    TempDir dir;
    // The larger file is 10 + 4000 + 1 = 4011 bytes, over the 1024-byte limit set below, while
    // a.php's 10 bytes fit.
    const QByteArray big = "zapisz();\n" + QByteArray(4000, '/') + "\n";
    const QString small = dir.write(QStringLiteral("a.php"), "zapisz();\n");
    const QString large = dir.write(QStringLiteral("b.php"), big);
    QString error;
    const auto matcher = TextMatcher::make({"zapisz", "zachowaj", false, false, false}, &error);
    std::vector<FileChange> changes;
    // Each file is searched from its own bytes on disk, and all of its matches are chosen.
    for (const QString& path : {small, large}) {
        FileChange change;
        change.file.path = path;
        ASSERT_EQ(
            searchFileBytes(*matcher, test::readAll(path).toStdString(), TextEncoding::Utf8, &change.file),
            FileVerdict::Matched);
        change.chosen = change.file.matches;
        changes.push_back(change);
    }
    ReplaceInFiles replace;
    std::vector<ReplaceOutcome> outcomes;
    QObject::connect(&replace, &ReplaceInFiles::finished,
                     [&](const std::vector<ReplaceOutcome>& o) { outcomes = o; });
    {
        // The limit holds only inside this block, so it is lifted once the outcomes have arrived.
        test::FileSizeLimit limit(1024); // the larger file cannot be written, even by root
        ASSERT_TRUE(replace.start(changes));
        // A second start while the first is running is refused, even with no changes.
        EXPECT_FALSE(replace.start({})) << "one replacement at a time";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.empty(); }, kDeadlineMs));
    }
    // Outcomes come in the order of changes: a.php first, then b.php.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].kind, ReplaceOutcome::Kind::Written);
    EXPECT_EQ(outcomes[1].kind, ReplaceOutcome::Kind::Failed);
    EXPECT_TRUE(outcomes[1].message.startsWith(QStringLiteral("Nie można zapisać pliku")))
        << outcomes[1].message.toStdString();
    EXPECT_EQ(test::readAll(small), QByteArray("zachowaj();\n"));
    // The file that could not be written keeps its old bytes.
    EXPECT_EQ(test::readAll(large), big);
}

} // namespace
