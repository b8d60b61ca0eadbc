// One document's marks kept up to date: after typing pauses, after a save, and after a checkout
// in a terminal; an answer for a text edited again meanwhile is not shown.
#include "git_fixture.h"
#include "vcs/document_change_marks.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace wertan::vcs {
namespace {

using test::GitRepository;

constexpr int kDeadlineMs = 10000;

// A document as the editor keeps it: changed once typed in, or when it was opened with a text other
// than its file's (edits brought back from a journal).
struct OpenDocument {
    explicit OpenDocument(const DocumentOrigin& origin, QByteArray initial)
        : text(std::move(initial)), document(QStringLiteral("a.php"), origin), opened(markOpened(origin)),
          marks(
              &document, &service, [this] { return text; }, 20) {}
    bool markOpened(const DocumentOrigin& origin) {
        QFile file(origin.path());
        document.setTextModified(!origin.isLocal() || !file.open(QIODevice::ReadOnly) ||
                                 file.readAll() != text);
        return true;
    }
    void type(const QByteArray& newText) {
        text = newText;
        document.setTextModified(true);
        document.noteTextChanged();
    }
    // Waits until the marks describe the present text.
    bool settled() {
        QSignalSpy changed(&marks, &DocumentChangeMarks::marksChanged);
        while (!marks.isCurrent())
            if (!changed.wait(kDeadlineMs)) return false;
        return true;
    }
    QByteArray text;
    ChangeMarksService service;
    Document document;
    bool opened;
    DocumentChangeMarks marks;
};

TEST(DocumentChangeMarks, FollowsTypingSavesAndCheckouts) {
    GitRepository repo;
    repo.commit(QStringLiteral("a.php"), "<?php\necho 1;\n");
    repo.run({"branch", "stara"});
    repo.commit(QStringLiteral("a.php"), "<?php\necho 1;\necho 2;\n");
    OpenDocument open(DocumentOrigin::local(repo.path(QStringLiteral("a.php"))), "<?php\necho 1;\necho 2;\n");
    ASSERT_TRUE(open.settled());
    EXPECT_EQ(open.marks.marks().status, BaseStatus::Found);
    EXPECT_TRUE(open.marks.marks().hunks.empty());
    EXPECT_EQ(open.marks.branch(), QStringLiteral("main"));

    // Several keystrokes, one refresh after the pause, for the last text.
    QSignalSpy changed(&open.marks, &DocumentChangeMarks::marksChanged);
    open.type("<?php\necho 1;\necho 2;\ne");
    open.type("<?php\necho 1;\necho 2;\nec");
    open.type("<?php\necho 10;\necho 2;\necho 3;\n");
    EXPECT_FALSE(open.marks.isCurrent());
    ASSERT_TRUE(open.settled());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(open.marks.marks().hunks.size(), 2u);
    EXPECT_EQ(open.marks.marks().hunks[0].kind, ChangeKind::Changed);
    EXPECT_EQ(open.marks.marks().hunks[1].kind, ChangeKind::Added);

    // A refresh under way when the text changes again: its answer is not shown.
    open.marks.refreshNow();
    open.type("<?php\necho 1;\necho 2;\n");
    ASSERT_TRUE(open.settled());
    EXPECT_TRUE(open.marks.marks().hunks.empty());

    // git checkout in a terminal: new marks and the new branch.
    QSignalSpy branch(&open.marks, &DocumentChangeMarks::branchChanged);
    repo.run({"checkout", "-q", "stara"});
    ASSERT_TRUE(branch.wait(kDeadlineMs));
    EXPECT_EQ(branch.at(0).at(0).toString(), QStringLiteral("stara"));
    ASSERT_EQ(open.marks.marks().hunks.size(), 1u);
    EXPECT_EQ(open.marks.marks().hunks[0].kind, ChangeKind::Added);
    EXPECT_TRUE(open.marks.isCurrent());
}

TEST(DocumentChangeMarks, ANewFileIsMarkedOnceItIsCommitted) {
    GitRepository repo;
    repo.commit(QStringLiteral("README"), "x\n");
    const QString file = repo.write(QStringLiteral("nowy.php"), "<?php\n");
    OpenDocument open(DocumentOrigin::local(file), "<?php\necho 1;\n");
    ASSERT_TRUE(open.settled());
    EXPECT_EQ(open.marks.marks().status, BaseStatus::Untracked);
    QSignalSpy changed(&open.marks, &DocumentChangeMarks::marksChanged);
    repo.run({"add", "nowy.php"});
    repo.run({"commit", "-q", "-m", "nowy"});
    while (open.marks.marks().status != BaseStatus::Found)
        ASSERT_TRUE(changed.wait(kDeadlineMs));
    ASSERT_EQ(open.marks.marks().hunks.size(), 1u);
    EXPECT_EQ(open.marks.marks().hunks[0].firstLine, 1);
}

TEST(DocumentChangeMarks, UntitledAndRemoteDocumentsHaveNoMarks) {
    for (const DocumentOrigin& origin : {DocumentOrigin::untitled(QStringLiteral("Beznazwy1")),
                                         DocumentOrigin::remote(QStringLiteral("/www/a.php"))}) {
        OpenDocument open(origin, "<?php\n");
        ASSERT_TRUE(open.settled());
        EXPECT_EQ(open.marks.marks().status, BaseStatus::NoRepository);
        EXPECT_TRUE(open.marks.marks().hunks.empty());
        EXPECT_TRUE(open.marks.watcher().watchedPaths().isEmpty());
    }
}

} // namespace
} // namespace wertan::vcs
