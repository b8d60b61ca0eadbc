// The background index of a folder: its cache across runs, changed files and open documents, and
// work that never runs on the caller's thread.
#include "index/document_checker.h"
#include "index/index_cache.h"
#include "index/project_index.h"
#include "index/symbol_scanner.h"
#include "support/temp_dir.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace wertan::index;
using wertan::test::TempDir;

namespace {

constexpr int kDeadline = 120000;

// Waits until the spy has seen `count` signals (it may have seen them before the wait began).
bool waitCount(QSignalSpy& spy, int count) {
    QDeadlineTimer deadline(kDeadline);
    while (spy.count() < count)
        if (!spy.wait(int(std::max<qint64>(1, deadline.remainingTime())))) return spy.count() >= count;
    return true;
}

// Builds the index of a folder and waits for it.
struct Built {
    std::unique_ptr<ProjectIndex> index = std::make_unique<ProjectIndex>();
    Built(const QString& folder, const QString& cache) {
        index->setCacheDirectory(cache);
        QSignalSpy ready(index.get(), &ProjectIndex::ready);
        index->setRoot(folder);
        EXPECT_TRUE(waitCount(ready, 1));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const FileEntry& f : index->snapshot()->files())
            for (const Definition& d : f.symbols->definitions)
                out.push_back(d.qualifiedName);
        std::sort(out.begin(), out.end());
        return out;
    }
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class IndexProject : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(project.path() + "/lib");
        writeFile(project.file("a.php"), "<?php function alfa() {}\n");
        writeFile(project.file("lib/b.php"), "<?php class Beta { function gamma() {} }\n");
        writeFile(project.file("lib/notes.txt"), "function nie() {}");
    }
    TempDir project;
    TempDir cache;
};

} // namespace

TEST_F(IndexProject, TheCacheIsReadOnTheNextStartAndCheckedBySizeAndTime) {
    const std::vector<std::string> expected{"Beta", "Beta::gamma", "alfa"};
    {
        Built first(project.path(), cache.path());
        EXPECT_EQ(first.names(), expected);
        EXPECT_EQ(first.index->lastBuild().parsed, 2);
        EXPECT_FALSE(first.index->lastBuild().cacheUsed);
    }
    {
        Built second(project.path(), cache.path());
        EXPECT_EQ(second.names(), expected);
        EXPECT_EQ(second.index->lastBuild().parsed, 0);
        EXPECT_EQ(second.index->lastBuild().fromCache, 2);
    }
    // A new size, then the same size with another time: only that file is read again.
    writeFile(project.file("a.php"), "<?php function alfa2() {}\n");
    {
        Built third(project.path(), cache.path());
        EXPECT_EQ(third.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa2"}));
        EXPECT_EQ(third.index->lastBuild().parsed, 1);
    }
    writeFile(project.file("a.php"), "<?php function alfa3() {}\n");
    QFile touched(project.file("a.php"));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    touched.close();
    {
        Built fourth(project.path(), cache.path());
        EXPECT_EQ(fourth.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa3"}));
        EXPECT_EQ(fourth.index->lastBuild().parsed, 1);
    }
    // A removed file leaves the index.
    QFile::remove(project.file("lib/b.php"));
    Built fifth(project.path(), cache.path());
    EXPECT_EQ(fifth.names(), std::vector<std::string>{"alfa3"});
}

TEST_F(IndexProject, ADamagedCacheIsIgnored) {
    { Built first(project.path(), cache.path()); }
    const QString file = indexCacheFile(cache.path(), QFileInfo(project.path()).absoluteFilePath());
    const QByteArray whole = wertan::test::readAll(file);
    ASSERT_FALSE(whole.isEmpty());
    // Cut short anywhere, or with a byte changed, the cache is refused and the folder read again.
    const std::string bytes = whole.toStdString();
    std::vector<FileEntry> files;
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(decodeIndexCache(std::string_view(bytes).substr(0, cut), project.path(), &files)) << cut;
    EXPECT_TRUE(decodeIndexCache(bytes, QFileInfo(project.path()).absoluteFilePath(), &files));
    EXPECT_FALSE(decodeIndexCache(bytes, "/inny/folder", &files));
    // Symbols an earlier scanner read are not taken.
    std::string older = bytes;
    older[15] = char(kScannerVersion - 1);
    EXPECT_FALSE(decodeIndexCache(older, QFileInfo(project.path()).absoluteFilePath(), &files));
    QByteArray damaged = whole;
    damaged[damaged.size() / 2] = char(0xFF);
    writeFile(file, damaged);
    Built second(project.path(), cache.path());
    EXPECT_EQ(second.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa"}));
    writeFile(file, "nie jest to indeks");
    Built third(project.path(), cache.path());
    EXPECT_EQ(third.index->lastBuild().parsed, 2);
    EXPECT_FALSE(third.index->lastBuild().cacheUsed);
}

TEST_F(IndexProject, ACacheThatCannotBeWrittenIsToldAndTheIndexStillWorks) {
    writeFile(cache.file("plik"), "nie folder");
    ProjectIndex index;
    index.setCacheDirectory(cache.file("plik")); // a file where the folder should be
    QSignalSpy ready(&index, &ProjectIndex::ready);
    QSignalSpy failed(&index, &ProjectIndex::cacheError);
    index.setRoot(project.path());
    ASSERT_TRUE(waitCount(ready, 1));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(
        failed[0][0].toString().startsWith(QStringLiteral("Nie można zapisać pamięci podręcznej indeksu: ")))
        << failed[0][0].toString().toStdString();
    EXPECT_EQ(index.snapshot()->definitionCount(), 3u);
}

TEST_F(IndexProject, ChangedFilesAndOpenDocumentsUpdateTheIndex) {
    Built built(project.path(), QString());
    ProjectIndex& index = *built.index;
    QSignalSpy updated(&index, &ProjectIndex::updated);
    // Typing in an open document: its text replaces the file's symbols until it is closed.
    index.documentTextChanged(project.file("a.php"), "<?php function alfa() {}\nfunction wpisana() {}\n");
    ASSERT_TRUE(waitCount(updated, 1));
    EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa", "wpisana"}));
    index.documentClosed(project.file("a.php"));
    ASSERT_TRUE(waitCount(updated, 2));
    EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa"}));
    // A file saved or added on disk.
    writeFile(project.file("lib/c.php"), "<?php const DELTA = 4;\n");
    index.fileChanged(project.file("lib/c.php"));
    ASSERT_TRUE(waitCount(updated, 3));
    EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "DELTA", "alfa"}));
    QFile::remove(project.file("lib/c.php"));
    index.fileChanged(project.file("lib/c.php"));
    ASSERT_TRUE(waitCount(updated, 4));
    EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa"}));
    // A file outside the folder is not taken in.
    TempDir elsewhere;
    writeFile(elsewhere.file("x.php"), "<?php function obca() {}");
    index.fileChanged(elsewhere.file("x.php"));
    ASSERT_TRUE(waitCount(updated, 5));
    EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa"}));
}

// While a document stands for its file the file's own symbols are not held: a save of it changes
// nothing in the index, its close reads the file as saved, and a cache written meanwhile leaves the
// file out rather than keep it without symbols, so the next start reads it.
TEST_F(IndexProject, AnOpenDocumentStandsForItsFileUntilItCloses) {
    {
        Built built(project.path(), cache.path());
        ProjectIndex& index = *built.index;
        QSignalSpy updated(&index, &ProjectIndex::updated);
        index.documentTextChanged(project.file("a.php"), "<?php function alfa() {}\nfunction wpisana() {}\n");
        ASSERT_TRUE(waitCount(updated, 1));
        writeFile(project.file("a.php"), "<?php function alfa() {}\nfunction zapisana() {}\n");
        index.fileChanged(project.file("a.php"));
        ASSERT_TRUE(waitCount(updated, 2));
        EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa", "wpisana"}));
    }
    // The program ended with the document open: the cache does not hold a.php.
    {
        Built again(project.path(), cache.path());
        EXPECT_EQ(again.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa", "zapisana"}));
        EXPECT_EQ(again.index->lastBuild().parsed, 1);
    }
    Built built(project.path(), cache.path());
    ProjectIndex& index = *built.index;
    QSignalSpy updated(&index, &ProjectIndex::updated);
    index.documentTextChanged(project.file("a.php"), "<?php function wpisana() {}\n");
    ASSERT_TRUE(waitCount(updated, 1));
    writeFile(project.file("a.php"), "<?php function ostatnia() {}\n");
    index.documentClosed(project.file("a.php"));
    ASSERT_TRUE(waitCount(updated, 2));
    EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "ostatnia"}));
}

// A file or a document larger than the index reads gives no symbols, whether read from the disk
// at the build or after a change, or given as an open document's text; nor is it checked.
TEST_F(IndexProject, AFileTooLargeToIndexGivesNoSymbols) {
    std::string large = "<?php function ogromna() {}\nnieznana();\n/*";
    large += std::string(std::size_t(kLargestIndexedBytes) + 1 - large.size() - 3, 'x');
    large += "*/\n";
    writeFile(project.file("duzy.php"), QByteArray::fromStdString(large));
    Built built(project.path(), QString());
    ProjectIndex& index = *built.index;
    EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "alfa"}));
    QSignalSpy updated(&index, &ProjectIndex::updated);
    index.fileChanged(project.file("duzy.php"));
    ASSERT_TRUE(waitCount(updated, 1));
    index.documentTextChanged(project.file("a.php"), large);
    ASSERT_TRUE(waitCount(updated, 2));
    EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma"}));
    // One byte less is read.
    large.erase(large.size() - 4, 1);
    index.documentTextChanged(project.file("a.php"), large);
    ASSERT_TRUE(waitCount(updated, 3));
    EXPECT_EQ(built.names(), (std::vector<std::string>{"Beta", "Beta::gamma", "ogromna"}));

    DocumentChecker checker;
    checker.setBuiltins(std::make_shared<const PhpBuiltins>(
        std::vector<std::string>{}, std::vector<std::string>{}, std::vector<std::string>{}));
    std::vector<std::size_t> found;
    QObject::connect(
        &checker, &DocumentChecker::checked,
        [&](const QString&, quint64, const std::vector<Diagnostic>& d) { found.push_back(d.size()); });
    checker.check(project.file("b.php"), large, index.snapshot(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.isIdle(); }, kDeadline));
    large += "x";
    checker.check(project.file("c.php"), large, index.snapshot(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.isIdle(); }, kDeadline));
    EXPECT_EQ(found, (std::vector<std::size_t>{1, 0}));
}

TEST_F(IndexProject, ALargeFileIsIndexedOffTheCallersThread) {
    // Nearly as much PHP in one file as the index reads.
    QByteArray big = "<?php\n";
    const QByteArray chunk = "function f%1() { return strlen('abcdefghijklmnopqrstuvwxyz0123456789'); }\n";
    for (int i = 0; big.size() < kLargestIndexedBytes - 200; ++i)
        big += QByteArray(chunk).replace("%1", QByteArray::number(i));
    const int functions = int(big.count("function "));
    writeFile(project.file("duzy.php"), big);
    big.clear();
    ProjectIndex index;
    index.setCacheDirectory(QString());
    QSignalSpy ready(&index, &ProjectIndex::ready);
    QSignalSpy progress(&index, &ProjectIndex::progress);
    index.setRoot(project.path());
    // setRoot returned before the work was done: the caller's thread was free all along.
    EXPECT_TRUE(index.isBuilding());
    EXPECT_EQ(ready.count(), 0);
    ASSERT_TRUE(waitCount(ready, 1));
    EXPECT_FALSE(index.isBuilding());
    EXPECT_GE(progress.count(), 1);
    EXPECT_EQ(int(index.snapshot()->definitionCount()), functions + 3);
}

TEST_F(IndexProject, TwentyThousandFilesAreIndexedOffTheCallersThread) {
    TempDir many;
    for (int d = 0; d < 100; ++d) {
        const QString folder = many.path() + QStringLiteral("/k%1").arg(d);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int f = 0; f < 200; ++f)
            writeFile(folder + QStringLiteral("/p%1.php").arg(f),
                      QStringLiteral("<?php function f_%1_%2() {}\n").arg(d).arg(f).toUtf8());
    }
    ProjectIndex index;
    index.setCacheDirectory(cache.path());
    QSignalSpy ready(&index, &ProjectIndex::ready);
    index.setRoot(many.path());
    EXPECT_TRUE(index.isBuilding());
    EXPECT_EQ(ready.count(), 0);
    ASSERT_TRUE(waitCount(ready, 1));
    EXPECT_EQ(index.snapshot()->files().size(), 20000u);
    EXPECT_EQ(index.snapshot()->definitionCount(), 20000u);
    EXPECT_EQ(index.snapshot()->functions("f_99_199").size(), 1u);
}

TEST_F(IndexProject, ANewRootAbandonsTheOldBuild) {
    TempDir other;
    writeFile(other.file("z.php"), "<?php function zeta() {}");
    ProjectIndex index;
    index.setCacheDirectory(QString());
    QSignalSpy ready(&index, &ProjectIndex::ready);
    index.setRoot(project.path());
    index.setRoot(other.path());
    ASSERT_TRUE(waitCount(ready, 1));
    for (int seen = 1; index.isBuilding(); ++seen)
        ASSERT_TRUE(waitCount(ready, seen + 1));
    ASSERT_EQ(index.snapshot()->files().size(), 1u);
    EXPECT_EQ(index.snapshot()->files()[0].symbols->definitions[0].name, "zeta");
}
