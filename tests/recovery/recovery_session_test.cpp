// The journals of one run: written while a document is typed into, gone after a save, a return to
// the saved text and a clean end; and the scan of journals left behind.
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "recovery/journal_writer.h"
#include "recovery/recovery_journal.h"
#include "recovery/recovery_scanner.h"
#include "recovery/recovery_session.h"
#include "recovery/ui/editor_journal.h"
#include "support/temp_dir.h"
#include "text/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace wertan;
using wertan::test::TempDir;

namespace {
// Any read failure yields a default ParsedJournal, whose status the callers never take for
// Complete, so a missing or unreadable journal counts as not holding the text.
ParsedJournal readJournal(const QString& path) {
    std::string bytes;
    QString error;
    if (!readFileBytes(path, &bytes, &error)) return {};
    return parseJournal(bytes);
}

// Each test gets a fresh state folder, a session over it, one local document "a.php" and an editor
// holding "<?php\n?>" marked unmodified, with the editor's journal attached.
class RecoverySessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<RecoverySession>(state.path(), documents);
        ASSERT_TRUE(session->isActive()) << session->error().toStdString();
        document =
            documents.add(QStringLiteral("a.php"), DocumentOrigin::local(QStringLiteral("/tmp/a.php")));
        editor.setDocumentText("<?php\n?>", TextEncoding::Utf8);
        editor.setModified(false);
        // The editor's modified flag drives the document: an undo back to the unmodified text
        // clears textModified, and only a change to modified marks the document edited.
        QObject::connect(&editor, &QsciScintilla::modificationChanged, document, [this](bool modified) {
            document->setTextModified(modified);
            if (modified) document->markEdited();
        });
        attachJournal(&editor, journal());
    }
    RecoveryJournal* journal() const { return session->journal(document); }
    // Waits until the journal on the disk holds the editor's text; false after two seconds.
    bool journalHoldsText() {
        return QTest::qWaitFor(
            [this] {
                // The writer's pending work is drained before each read, and the check is repeated
                // until the file parses as Complete and equals the editor's UTF-8 bytes.
                session->writer().waitUntilIdle();
                const ParsedJournal parsed = readJournal(journal()->path());
                return parsed.status == ParsedJournal::Status::Complete &&
                       parsed.text == editor.documentUtf8();
            },
            2000);
    }
    // Checked once after the writer is idle, with no polling, so the removal must already have
    // been handed to the writer.
    bool journalGone() {
        session->writer().waitUntilIdle();
        return !QFileInfo::exists(journal()->path());
    }

    TempDir state;
    DocumentManager documents;
    std::unique_ptr<RecoverySession> session;
    Document* document = nullptr;
    CodeEditor editor;
};
} // namespace

TEST_F(RecoverySessionTest, TypingIsJournalledWithinASecondInAPrivateFolder) {
    QElapsedTimer clock;
    clock.start();
    editor.insertAtCaret(QStringLiteral("echo 'zażółć';"));
    ASSERT_TRUE(journalHoldsText());
    EXPECT_LT(clock.elapsed(), 1000);
    // Further edits are appended, the caret and the format described.
    editor.insertAtCaret(QStringLiteral("\nx"));
    // Replaces the first two bytes "<?" with "<%", an edit away from the caret, which the appended
    // journal must still follow.
    editor.replaceBytes(0, 2, "<%");
    ASSERT_TRUE(journalHoldsText());
    const ParsedJournal parsed = readJournal(journal()->path());
    EXPECT_EQ(parsed.description.caret, editor.caretByte());
    EXPECT_EQ(parsed.description.origin, document->origin());

    // The mask 0777 keeps only the permission bits: the folder must be 0700 and the journal 0600,
    // open to the owner alone.
    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(session->folder()).constData(), &folder), 0);
    ASSERT_EQ(::stat(QFile::encodeName(journal()->path()).constData(), &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(RecoverySessionTest, ASaveAndAnUndoToTheSavedTextRemoveTheJournal) {
    editor.insertAtCaret(QStringLiteral("a"));
    ASSERT_TRUE(journalHoldsText());
    editor.undo();
    // Waiting past kDelayMs lets the delayed journal work run after the undo has made the text
    // equal to the saved one again.
    QTest::qWait(RecoveryJournal::kDelayMs + 100);
    EXPECT_TRUE(journalGone());

    editor.insertAtCaret(QStringLiteral("b"));
    ASSERT_TRUE(journalHoldsText());
    // Clearing the editor's flag and then marking the document saved stands for a save; the
    // journal must be gone with no extra wait.
    editor.setModified(false);
    document->markSaved();
    EXPECT_TRUE(journalGone());
}

TEST_F(RecoverySessionTest, AnEncodingChangeWithoutEditIsJournalled) {
    // A format change alone, kept as a change without an undo step, must still be written, with
    // its CrLf line end in the description.
    document->setFormat({TextEncoding::Windows1250, false, LineEnd::CrLf});
    document->keepChangedWithoutUndo();
    ASSERT_TRUE(journalHoldsText());
    EXPECT_EQ(readJournal(journal()->path()).description.format.lineEnd, LineEnd::CrLf);
}

TEST_F(RecoverySessionTest, ManyEditsAreFoldedIntoANewSnapshot) {
    // 64 lines of 63 'x' plus a newline make 4096 bytes; 300 inserts give 1,228,800 bytes, plus
    // the 8 starting bytes, and each is flushed as its own write.
    const QString chunk = QString(QString(63, QLatin1Char('x')) + QLatin1Char('\n')).repeated(64);
    for (int i = 0; i < 300; ++i) {
        editor.insertAtCaret(chunk);
        journal()->flush();
    }
    ASSERT_TRUE(journalHoldsText());
    // The journal must stay below twice the text plus 4096 bytes, about 2.46 MB here.
    EXPECT_LT(QFileInfo(journal()->path()).size(), qint64(editor.documentUtf8().size()) * 2 + 4096);
}

TEST_F(RecoverySessionTest, ACleanEndAndAClosedDocumentLeaveNoJournal) {
    editor.insertAtCaret(QStringLiteral("a"));
    ASSERT_TRUE(journalHoldsText());
    Document* other =
        documents.add(QStringLiteral("Beznazwy1"), DocumentOrigin::untitled(QStringLiteral("Beznazwy1")));
    CodeEditor otherEditor;
    // The untitled document's journal is attached to a second editor; flushAll writes it at once
    // instead of after the delay.
    attachJournal(&otherEditor, session->journal(other));
    other->keepChangedWithoutUndo();
    session->flushAll();
    const QString otherPath = session->journal(other)->path();
    ASSERT_TRUE(QFileInfo::exists(otherPath));
    // Removing a document from the manager must also remove its journal once the writer is idle.
    documents.remove(other);
    session->writer().waitUntilIdle();
    EXPECT_FALSE(QFileInfo::exists(otherPath));

    const QString folder = session->folder();
    // Destroying the session is the clean end: its folder goes, and a later scan finds nothing to
    // offer.
    session.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(RecoveryScan(state.path()).isEmpty());
}

TEST_F(RecoverySessionTest, TheJournalsOfARunningProgramAreNotTaken) {
    editor.insertAtCaret(QStringLiteral("a"));
    ASSERT_TRUE(journalHoldsText());
    // A scan during the run skips this session's journals, and finish() leaves them on the disk.
    RecoveryScan scan(state.path());
    EXPECT_TRUE(scan.isEmpty());
    scan.finish();
    EXPECT_TRUE(QFileInfo::exists(journal()->path()));
}

TEST(RecoveryScanTest, ADamagedJournalIsSetAsideAndReportedInPolish) {
    TempDir state;
    const QString run = QDir(journalsFolder(state.path())).filePath(QStringLiteral("1-2"));
    ASSERT_TRUE(QDir().mkpath(run));
    JournalDescription description;
    description.origin = DocumentOrigin::untitled(QStringLiteral("Beznazwy1"));
    // A complete journal: start, header, description and a snapshot of the text.
    const std::string good = journalStart() + headerRecord({1, 2, {}}) + descriptionRecord(description) +
                             snapshotRecord("dobry tekst");
    state.write(QStringLiteral("journals/1-2/1.journal"), QByteArray::fromStdString(good));
    // A file of plain text in the same run folder, which parses as no journal.
    state.write(QStringLiteral("journals/1-2/2.journal"), QByteArray("to nie dziennik"));

    RecoveryScan scan(state.path());
    ASSERT_EQ(scan.documents().size(), 1);
    EXPECT_EQ(scan.documents()[0].text, "dobry tekst");
    ASSERT_EQ(scan.damaged().size(), 1);
    EXPECT_TRUE(scan.damaged()[0].contains(QStringLiteral("jest uszkodzony")))
        << scan.damaged()[0].toStdString();
    // The damaged journal is moved to "uszkodzone" under the run folder's name and its own joined
    // by '-', and the report names that path.
    const QString aside = QDir(state.path()).filePath(QStringLiteral("uszkodzone/1-2-2.journal"));
    EXPECT_TRUE(QFileInfo::exists(aside));
    EXPECT_TRUE(scan.damaged()[0].contains(aside));
    // finish() removes the emptied run folder while the moved-aside file stays.
    scan.finish();
    EXPECT_FALSE(QFileInfo::exists(run));
    EXPECT_TRUE(QFileInfo::exists(aside));
}

TEST(RecoveryScanTest, ARunNotFinishedIsOfferedAgain) {
    TempDir state;
    JournalDescription description;
    description.origin = DocumentOrigin::untitled(QStringLiteral("Beznazwy1"));
    state.write(QStringLiteral("journals/1-2/1.journal"),
                QByteArray::fromStdString(journalStart() + headerRecord({1, 2, {}}) +
                                          descriptionRecord(description) + snapshotRecord("x")));
    { RecoveryScan first(state.path()); }
    EXPECT_EQ(RecoveryScan(state.path()).documents().size(), 1);
}
