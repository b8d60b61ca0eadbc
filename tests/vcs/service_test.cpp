// The background service, the debounce and the watch on a repository changed by git outside the
// program.
#include "git_fixture.h"
#include "vcs/change_marks.h"
#include "vcs/repository_watcher.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace wertan::vcs {
namespace {

using test::GitRepository;

constexpr int kDeadlineMs = 10000;

ChangeMarks marksOf(const QSignalSpy& spy, int i) {
    return spy.at(i).at(2).value<ChangeMarks>();
}

TEST(ChangeMarksService, AnswersInTheBackgroundWithTheRequestsRevision) {
    GitRepository repo;
    repo.commit(QStringLiteral("a.php"), "1\n2\n3\n");
    ChangeMarksService service;
    QSignalSpy ready(&service, &ChangeMarksService::marksReady);
    service.refresh(7, repo.path(QStringLiteral("a.php")), "1\ndwa\n3\n", 41);
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0).at(0).toULongLong(), 7u);
    EXPECT_EQ(ready.at(0).at(1).toULongLong(), 41u);
    const ChangeMarks marks = marksOf(ready, 0);
    ASSERT_EQ(marks.hunks.size(), 1u);
    EXPECT_EQ(marks.hunks[0].baseText, "2\n");
    EXPECT_EQ(marks.branch, QStringLiteral("main"));
}

// A document that holds its file (unedited since read or saved) whose file git finds unchanged has
// no marks, whatever bytes come with it: its base is not read. Once edited it is compared.
TEST(ChangeMarksService, ADocumentHoldingItsUnchangedFileHasNoMarks) {
    GitRepository repo;
    repo.commit(QStringLiteral("a.php"), "1\n2\n3\n");
    ChangeMarksService service;
    QSignalSpy ready(&service, &ChangeMarksService::marksReady);
    service.refresh(7, repo.path(QStringLiteral("a.php")), "1\ndwa\n3\n", 1, true);
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    EXPECT_TRUE(marksOf(ready, 0).hunks.empty());
    EXPECT_EQ(marksOf(ready, 0).status, BaseStatus::Found);
    EXPECT_EQ(marksOf(ready, 0).branch, QStringLiteral("main"));
    service.refresh(7, repo.path(QStringLiteral("a.php")), "1\ndwa\n3\n", 2, false);
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    EXPECT_EQ(marksOf(ready, 1).hunks.size(), 1u);
    // The file changed on the disk: its bytes are compared even when the document holds it.
    repo.write(QStringLiteral("a.php"), "1\ndwa\n3\n");
    service.invalidate();
    service.refresh(7, repo.path(QStringLiteral("a.php")), "1\ndwa\n3\n", 3, true);
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    EXPECT_EQ(marksOf(ready, 2).hunks.size(), 1u);
}

// Requests made while one is under way: only the latest is answered.
TEST(ChangeMarksService, DropsAnswersToOlderRequests) {
    GitRepository repo;
    repo.commit(QStringLiteral("a.php"), "1\n2\n3\n");
    const QString file = repo.path(QStringLiteral("a.php"));
    ChangeMarksService service;
    QSignalSpy ready(&service, &ChangeMarksService::marksReady);
    service.refresh(1, file, "x\n1\n2\n3\n", 1);
    service.refresh(1, file, "x\ny\n1\n2\n3\n", 2);
    service.refresh(1, file, "1\n2\n3\nz\n", 3);
    service.refresh(2, file, "1\n2\n", 9);
    QSignalSpy diffs(&service, &ChangeMarksService::diffReady);
    service.requestDiff(2, file, "1\n2\n");
    ASSERT_TRUE(diffs.wait(kDeadlineMs));
    while (ready.count() < 2)
        ASSERT_TRUE(ready.wait(kDeadlineMs));
    // Whatever else is still queued arrives before an answer queued after it.
    QSignalSpy more(&service, &ChangeMarksService::marksReady);
    service.refresh(3, file, "1\n2\n3\n", 1);
    ASSERT_TRUE(more.wait(kDeadlineMs));
    ASSERT_EQ(ready.count(), 3);
    QMap<quint64, quint64> revisions;
    for (const auto& answer : ready)
        revisions.insert(answer.at(0).toULongLong(), answer.at(1).toULongLong());
    EXPECT_EQ(revisions, (QMap<quint64, quint64>{{1, 3}, {2, 9}, {3, 1}}));
    const QByteArray patch = diffs.at(0).at(1).value<DiffText>().patch;
    EXPECT_TRUE(patch.startsWith("diff --git a/a.php b/a.php\n")) << patch.toStdString();
    EXPECT_TRUE(patch.endsWith("--- a/a.php\n+++ b/a.php\n@@ -1,3 +1,2 @@\n 1\n 2\n-3\n"))
        << patch.toStdString();
}

TEST(ChangeMarksService, AForgottenDocumentGetsNoAnswer) {
    GitRepository repo;
    repo.commit(QStringLiteral("a.php"), "1\n");
    const QString file = repo.path(QStringLiteral("a.php"));
    ChangeMarksService service;
    QSignalSpy ready(&service, &ChangeMarksService::marksReady);
    service.refresh(1, file, "2\n", 1);
    service.forget(1);
    service.refresh(2, file, "3\n", 1);
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0).at(0).toULongLong(), 2u);
}

TEST(Debouncer, FiresOnceAfterABurstAndAtOnceOnFlush) {
    Debouncer debouncer(20);
    QSignalSpy fired(&debouncer, &Debouncer::fired);
    for (int i = 0; i < 5; ++i)
        debouncer.trigger();
    ASSERT_TRUE(fired.wait(kDeadlineMs));
    EXPECT_EQ(fired.count(), 1);
    EXPECT_FALSE(debouncer.isPending());
    debouncer.trigger();
    debouncer.flush();
    EXPECT_EQ(fired.count(), 2);
    debouncer.flush(); // nothing waiting: nothing fires
    debouncer.trigger();
    debouncer.cancel();
    EXPECT_EQ(fired.count(), 2);
    EXPECT_FALSE(debouncer.isPending());
}

// A checkout in a terminal: the watch tells, and a fresh refresh marks against the new version.
TEST(RepositoryWatch, CheckoutOutsideTheProgramUpdatesTheMarks) {
    GitRepository repo;
    repo.commit(QStringLiteral("a.php"), "<?php\necho 'main';\n");
    repo.run({"branch", "stara"});
    repo.commit(QStringLiteral("a.php"), "<?php\necho 'main';\necho 'nowa';\n");
    const QString file = repo.path(QStringLiteral("a.php"));
    const QByteArray document = "<?php\necho 'main';\necho 'nowa';\n";

    ChangeMarksService service;
    QSignalSpy ready(&service, &ChangeMarksService::marksReady);
    service.refresh(1, file, document, 1);
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    EXPECT_TRUE(marksOf(ready, 0).hunks.empty());

    RepositoryWatcher watcher;
    watcher.watch(marksOf(ready, 0).place);
    QSignalSpy changed(&watcher, &RepositoryWatcher::repositoryChanged);
    repo.run({"checkout", "-q", "stara"});
    ASSERT_TRUE(changed.wait(kDeadlineMs));

    service.invalidate();
    service.refresh(1, file, document, 1);
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    const ChangeMarks marks = marksOf(ready, 1);
    EXPECT_EQ(marks.branch, QStringLiteral("stara"));
    ASSERT_EQ(marks.hunks.size(), 1u);
    EXPECT_EQ(marks.hunks[0].kind, ChangeKind::Added);
    EXPECT_EQ(marks.hunks[0].firstLine, 2);

    // Re-armed after git replaced HEAD and the index: a commit on the branch is seen too.
    changed.clear();
    repo.commit(QStringLiteral("a.php"), document);
    ASSERT_TRUE(changed.wait(kDeadlineMs));
    service.invalidate();
    service.refresh(1, file, document, 2);
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    EXPECT_TRUE(marksOf(ready, 2).hunks.empty());
}

TEST(RepositoryWatch, StagingAndBranchCommitsAreSeenAndNothingIsWritten) {
    GitRepository repo;
    repo.commit(QStringLiteral("a.php"), "1\n");
    RepositoryPlace place;
    ASSERT_EQ(locateRepository(repo.path(QStringLiteral("a.php")), &place), BaseStatus::Found);
    RepositoryWatcher watcher;
    watcher.watch(place);
    EXPECT_TRUE(watcher.watchedPaths().contains(place.gitDir + QStringLiteral("/index")));
    EXPECT_TRUE(watcher.watchedPaths().contains(place.commonDir + QStringLiteral("/refs/heads/main")));
    QSignalSpy changed(&watcher, &RepositoryWatcher::repositoryChanged);

    repo.write(QStringLiteral("a.php"), "2\n");
    repo.run({"add", "a.php"});
    ASSERT_TRUE(changed.wait(kDeadlineMs));

    // Nothing the watch or the service does touches the repository.
    const auto before = test::folderRecord(repo.path(QStringLiteral(".git")));
    changed.clear();
    ChangeMarksService service;
    QSignalSpy ready(&service, &ChangeMarksService::marksReady);
    service.refresh(1, repo.path(QStringLiteral("a.php")), "3\n", 1);
    ASSERT_TRUE(ready.wait(kDeadlineMs));
    EXPECT_EQ(marksOf(ready, 0).hunks.at(0).baseText, "2\n");
    EXPECT_EQ(test::folderRecord(repo.path(QStringLiteral(".git"))), before);
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
} // namespace wertan::vcs

namespace wertan::vcs {
namespace {

// A linked worktree keeps HEAD and the index in its own folder and the refs in the main one.
TEST(RepositoryWatch, ALinkedWorktreesMarksBranchAndCommitsAreFollowed) {
    GitRepository repo;
    repo.commit(QStringLiteral("a.php"), "1\n2\n");
    repo.run({"worktree", "add", "-q", "-b", "poprawki", repo.temp().file(QStringLiteral("drzewo"))});
    const QString file = repo.temp().file(QStringLiteral("drzewo/a.php"));
    const ChangeMarks marks = computeChangeMarks(file, "1\n2\n3\n");
    ASSERT_EQ(marks.status, BaseStatus::Found);
    EXPECT_EQ(marks.branch, QStringLiteral("poprawki"));
    EXPECT_NE(marks.place.gitDir, marks.place.commonDir);
    ASSERT_EQ(marks.hunks.size(), 1u);

    RepositoryWatcher watcher;
    watcher.watch(marks.place);
    QSignalSpy changed(&watcher, &RepositoryWatcher::repositoryChanged);
    GitRepository::runIn(repo.temp().file(QStringLiteral("drzewo")),
                         {"commit", "-q", "--allow-empty", "-m", "pusta"});
    ASSERT_TRUE(changed.wait(kDeadlineMs));
}

} // namespace
} // namespace wertan::vcs
