// A document's changed lines, its base and its branch in real repositories made with git.
#include "git_fixture.h"
#include "hunk_printer.h"
#include "vcs/change_marks.h"
#include "vcs/repository.h"

#include <gtest/gtest.h>

namespace wertan::vcs {
namespace {

using test::GitRepository;

// Converts bytes to std::string, for passing to the vcs functions and comparing with the texts
// they return.
std::string str(const QByteArray& bytes) {
    return bytes.toStdString();
}

const QByteArray kCommitted = "<?php\n$a = 1;\n$b = 2;\n$c = 3;\n$d = 4;\necho $a;\n";

class CommittedFile : public ::testing::Test {
protected:
    // Each test starts with www/index.php committed on main, so its base in both the index and
    // HEAD is kCommitted.
    void SetUp() override { repo.commit(QStringLiteral("www/index.php"), kCommitted); }
    QString file() const { return repo.path(QStringLiteral("www/index.php")); }
    GitRepository repo;
};

TEST_F(CommittedFile, MarksAddedChangedAndDeletedLinesOfTheDocumentsBytes) {
    // The document's bytes, not the file: the file on disk is still the committed one.
    const std::string edited = "<?php\n// nowy\n$a = 1;\n$b = 20;\n$c = 3;\necho $a;\n";
    const ChangeMarks marks = computeChangeMarks(file(), edited);
    ASSERT_EQ(marks.status, BaseStatus::Found);
    EXPECT_EQ(marks.place.relativePath, QStringLiteral("www/index.php"));
    EXPECT_EQ(marks.branch, QStringLiteral("main"));
    const std::vector<ChangeHunk> expected = {{ChangeKind::Added, 1, 1, 1, 0, ""},
                                              {ChangeKind::Changed, 3, 1, 2, 1, "$b = 2;\n"},
                                              {ChangeKind::DeletedAfter, 5, 0, 4, 1, "$d = 4;\n"}};
    EXPECT_EQ(marks.hunks, expected);
}

TEST_F(CommittedFile, TakingEveryHunkBackRestoresTheCommittedBytes) {
    // Three runs: `$x;` added at the top, `$c = 30;` as one changed run where `$c = 3;` and `$d =
    // 4;` stood, and `echo $b;` added at the end.
    std::string text = "$x;\n<?php\n$a = 1;\n$b = 2;\n$c = 30;\necho $a;\necho $b;\n";
    const ChangeMarks marks = computeChangeMarks(file(), text);
    ASSERT_EQ(marks.hunks.size(), 3u);
    for (auto it = marks.hunks.rbegin(); it != marks.hunks.rend(); ++it)
        text = applyRevert(text, revertOf(*it));
    EXPECT_EQ(text, str(kCommitted));
    // The restored text, compared again, gives no hunks.
    EXPECT_TRUE(computeChangeMarks(file(), text).hunks.empty());
}

TEST_F(CommittedFile, ComparesWithTheStagedTextOrWithHead) {
    const QByteArray staged = kCommitted + "echo $b;\n";
    repo.write(QStringLiteral("www/index.php"), staged);
    repo.run({"add", "www/index.php"});
    EXPECT_TRUE(computeChangeMarks(file(), str(staged), DiffBase::Index).hunks.empty());
    const auto againstHead = computeChangeMarks(file(), str(staged), DiffBase::Head).hunks;
    ASSERT_EQ(againstHead.size(), 1u);
    EXPECT_EQ(againstHead[0].kind, ChangeKind::Added);
    EXPECT_EQ(againstHead[0].firstLine, 6);
}

// The diff shown in the changes panel has the hunks `git diff` prints for the same text.
TEST_F(CommittedFile, DiffTextHasTheHunksOfGitDiff) {
    const QByteArray edited = "<?php\n$a = 1;\n$b = 2;\n$c = 33;\n$d = 4;\necho $a;\necho 'koniec';\n";
    const DiffText diff = computeDiffText(file(), str(edited));
    ASSERT_EQ(diff.status, BaseStatus::Found);
    // git can only diff bytes on disk, so the edited text is written after computeDiffText, which
    // took it directly.
    repo.write(QStringLiteral("www/index.php"), edited);
    const QByteArray git = repo.run({"diff", "--no-color", "HEAD", "--", "www/index.php"});
    // Compares only from the first hunk header on, not the lines above it; with no hunk, indexOf
    // gives -1 and the whole text is compared.
    const auto hunksOf = [](const QByteArray& patch) { return patch.mid(patch.indexOf("\n@@") + 1); };
    EXPECT_EQ(hunksOf(diff.patch), hunksOf(git));
    EXPECT_TRUE(diff.patch.contains("--- a/www/index.php\n+++ b/www/index.php\n"));
    // The committed text gives an empty patch, not headers alone.
    EXPECT_TRUE(computeDiffText(file(), str(kCommitted)).patch.isEmpty());
}

// Git's status tells whether the file on the disk holds its base without reading the base: only a
// tracked file unchanged against the index and HEAD does (with autocrlf, a CR LF file too).
TEST(FileMatchesBase, OnlyATrackedFileUnchangedAgainstIndexAndHead) {
    GitRepository repo;
    // With autocrlf, crlf.php is stored with LF, so its working file differs in bytes from its
    // blob yet must count as unchanged.
    repo.run({"config", "core.autocrlf", "true"});
    repo.commit(QStringLiteral("czysty.php"), kCommitted);
    repo.commit(QStringLiteral("crlf.php"), "<?php\r\necho 1;\r\n");
    repo.commit(QStringLiteral("zmieniony.php"), kCommitted);
    repo.write(QStringLiteral("zmieniony.php"), kCommitted + "echo 2;\n");
    repo.commit(QStringLiteral("dodany.php"), kCommitted);
    repo.write(QStringLiteral("dodany.php"), kCommitted + "echo 3;\n");
    repo.run({"add", "dodany.php"});
    // Never added, so nowy.php stays untracked.
    repo.write(QStringLiteral("nowy.php"), kCommitted);
    const struct {
        const char* name;
        bool matches;
    } cases[] = {{"czysty.php", true},
                 {"crlf.php", true},
                 {"zmieniony.php", false},
                 {"dodany.php", false}, // staged: the index is not HEAD
                 {"nowy.php", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseText result;
        EXPECT_EQ(fileMatchesBase(repo.path(QString::fromLatin1(c.name)), &result), c.matches);
        if (c.matches) {
            EXPECT_EQ(result.status, BaseStatus::Found);
            EXPECT_EQ(result.branch, QStringLiteral("main"));
            // On a match the base is not read: bytes stay empty while status and branch are
            // filled.
            EXPECT_TRUE(result.bytes.empty());
        }
    }
    BaseText outside;
    wertan::test::TempDir elsewhere;
    // A path in a folder outside any repository gives false and NoRepository; the file itself is
    // never written.
    EXPECT_FALSE(fileMatchesBase(elsewhere.path() + QStringLiteral("/a.php"), &outside));
    EXPECT_EQ(outside.status, BaseStatus::NoRepository);
}

TEST(Windows1250File, IsComparedAsBytesWithItsLineEnds) {
    GitRepository repo;
    const QByteArray committed =
        "<?php\r\n// Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1\r\necho '\xA3\xF3\x64\x9F';\r\n";
    repo.commit(QStringLiteral("strona.php"), committed);
    const QByteArray edited =
        "<?php\r\n// Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1\r\necho '\xA3\xF3\x64\x9F!';\r\n";
    const ChangeMarks marks = computeChangeMarks(repo.path(QStringLiteral("strona.php")), str(edited));
    ASSERT_EQ(marks.status, BaseStatus::Found);
    ASSERT_EQ(marks.hunks.size(), 1u);
    EXPECT_EQ(marks.hunks[0].kind, ChangeKind::Changed);
    EXPECT_EQ(marks.hunks[0].firstLine, 2);
    EXPECT_EQ(marks.hunks[0].baseText, "echo '\xA3\xF3\x64\x9F';\r\n");
    EXPECT_EQ(applyRevert(str(edited), revertOf(marks.hunks[0])), str(committed));
}

// With core.autocrlf the repository holds LF and the working file CR LF: an untouched CR LF
// document has no marks, and the old lines come back with the document's CR LF.
TEST(LineEndFilter, BaseIsTheTextCheckoutWrites) {
    GitRepository repo;
    repo.run({"config", "core.autocrlf", "true"});
    // The working file holds CR LF while the blob, as cat-file shows, holds LF; the base is the
    // text a checkout would write, with CR LF.
    repo.commit(QStringLiteral("a.php"), "<?php\r\necho 1;\r\necho 2;\r\n");
    EXPECT_EQ(repo.run({"cat-file", "-p", "HEAD:a.php"}), QByteArray("<?php\necho 1;\necho 2;\n"));
    const QString file = repo.path(QStringLiteral("a.php"));
    EXPECT_TRUE(computeChangeMarks(file, "<?php\r\necho 1;\r\necho 2;\r\n").hunks.empty());
    // Dropping the last line gives one hunk whose old line carries the document's CR LF, so
    // reverting it puts the same line end back.
    const auto hunks = computeChangeMarks(file, "<?php\r\necho 1;\r\n").hunks;
    ASSERT_EQ(hunks.size(), 1u);
    EXPECT_EQ(hunks[0].baseText, "echo 2;\r\n");
}

TEST(Branch, NamesTheBranchADetachedHeadsShortIdAndAnUnbornBranch) {
    GitRepository repo;
    const QString file = repo.path(QStringLiteral("a.php"));
    // Before any commit the branch is unborn yet already named main, from `init -b main`; the file
    // need not exist.
    EXPECT_EQ(branchName(file), QStringLiteral("main"));
    repo.commit(QStringLiteral("a.php"), "1\n");
    repo.run({"checkout", "-q", "-b", "feature/logowanie"});
    EXPECT_EQ(branchName(file), QStringLiteral("feature/logowanie"));
    repo.commit(QStringLiteral("a.php"), "2\n");
    // Detached at the first commit, the name is HEAD's seven-character id, as `rev-parse
    // --short=7` prints it; computeChangeMarks reports the same name.
    repo.run({"checkout", "-q", "--detach", "HEAD~1"});
    const QString shortId = QString::fromLatin1(repo.run({"rev-parse", "--short=7", "HEAD"}).trimmed());
    EXPECT_EQ(branchName(file), shortId);
    EXPECT_EQ(computeChangeMarks(file, "1\n").branch, shortId);
}

// Files with no usable base: a status for the panel, no hunks, no error.
class NoMarks : public ::testing::Test {
protected:
    // The text differs from any base, so no hunks come from the status, not from equal texts; each
    // status must also have panel text, and the diff must be empty.
    static void expectNoMarks(const QString& file, BaseStatus status) {
        const ChangeMarks marks = computeChangeMarks(file, "<?php\necho 'inny';\n");
        EXPECT_EQ(marks.status, status) << file.toStdString();
        EXPECT_TRUE(marks.hunks.empty());
        EXPECT_FALSE(describeStatus(status).isEmpty());
        EXPECT_EQ(computeDiffText(file, "x\n").patch, QByteArray());
    }
};

// No repository four ways: a file in a plain temporary folder, a path whose folder does not exist,
// an empty path for an untitled document, and a relative path.
TEST_F(NoMarks, OutsideAnyRepository) {
    wertan::test::TempDir dir;
    expectNoMarks(dir.write(QStringLiteral("luzem.php"), "<?php\n"), BaseStatus::NoRepository);
    expectNoMarks(dir.file(QStringLiteral("nowy/jeszcze-nie-zapisany.php")), BaseStatus::NoRepository);
    expectNoMarks(QString(), BaseStatus::NoRepository); // untitled
    expectNoMarks(QStringLiteral("wzgledna.php"), BaseStatus::NoRepository);
}

// .gitignore is committed so git applies it: a file under an ignored folder is Ignored too, an
// unlisted new file Untracked, and a file inside .git has its own status.
TEST_F(NoMarks, IgnoredUntrackedAndGitsOwnFiles) {
    GitRepository repo;
    repo.commit(QStringLiteral(".gitignore"), "*.log\ncache/\n");
    expectNoMarks(repo.write(QStringLiteral("debug.log"), "x\n"), BaseStatus::Ignored);
    expectNoMarks(repo.write(QStringLiteral("cache/a.php"), "x\n"), BaseStatus::Ignored);
    expectNoMarks(repo.write(QStringLiteral("nowy.php"), "x\n"), BaseStatus::Untracked);
    expectNoMarks(repo.path(QStringLiteral(".git/config")), BaseStatus::InGitFolder);
}

TEST_F(NoMarks, BareRepository) {
    // A bare repository has no working tree: a file in it gets BareRepository and an empty branch
    // name.
    GitRepository repo(QStringLiteral("repo.git"), true);
    expectNoMarks(repo.path(QStringLiteral("description")), BaseStatus::BareRepository);
    EXPECT_EQ(branchName(repo.path(QStringLiteral("description"))), QString());
}

TEST_F(NoMarks, BrokenRepository) {
    wertan::test::TempDir dir;
    // HEAD and config hold text git cannot read, while objects and refs make the layout look like
    // a repository; only "not Found" and no hunks are required, whatever the status is.
    dir.write(QStringLiteral("repo/.git/HEAD"), "to nie jest git\n");
    dir.write(QStringLiteral("repo/.git/config"), "[[[\n");
    QDir().mkpath(dir.file(QStringLiteral("repo/.git/objects")));
    QDir().mkpath(dir.file(QStringLiteral("repo/.git/refs")));
    const QString file = dir.write(QStringLiteral("repo/a.php"), "<?php\n");
    const ChangeMarks marks = computeChangeMarks(file, "<?php\necho 1;\n");
    EXPECT_NE(marks.status, BaseStatus::Found);
    EXPECT_TRUE(marks.hunks.empty());
}

// Reading bases, marks, diffs and branches and watching leaves .git exactly as it was.
TEST(ReadOnly, NothingIsWrittenIntoTheRepository) {
    GitRepository repo;
    repo.run({"config", "core.autocrlf", "true"});
    repo.commit(QStringLiteral("a.php"), "<?php\necho 1;\n");
    repo.write(QStringLiteral("a.php"), "<?php\necho 2;\n"); // changed on disk, not staged
    const QString file = repo.path(QStringLiteral("a.php"));
    // The record (size, modification and metadata-change times) is taken after the setup's own git
    // calls, so only the calls below are judged.
    const auto before = test::folderRecord(repo.path(QStringLiteral(".git")));
    // Both bases are read while the file on disk has an unstaged edit; even then the index file's
    // times must not change.
    for (const DiffBase base : {DiffBase::Index, DiffBase::Head})
        EXPECT_EQ(computeChangeMarks(file, "<?php\necho 3;\n", base).hunks.size(), 1u);
    EXPECT_FALSE(computeDiffText(file, "<?php\necho 3;\n").patch.isEmpty());
    EXPECT_EQ(branchName(file), QStringLiteral("main"));
    // An untracked file is read too; only the record matters here, not its result.
    computeChangeMarks(repo.write(QStringLiteral("nowy.php"), "x\n"), "y\n");
    EXPECT_EQ(test::folderRecord(repo.path(QStringLiteral(".git"))), before);
}

} // namespace
} // namespace wertan::vcs
