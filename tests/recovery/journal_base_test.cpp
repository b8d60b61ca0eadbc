// Journals that start from the document's file: a document read from a file is journalled as a
// reference to it and its edits, while untitled and remote documents, texts put in without edits
// and files changed since get a snapshot of the text, read in pieces while the program is idle.
// The scan of journals left behind checks the file before it applies the edits.
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "recovery/journal_base.h"
#include "recovery/journal_writer.h"
#include "recovery/recovery_journal.h"
#include "recovery/recovery_scanner.h"
#include "recovery/recovery_session.h"
#include "recovery/ui/editor_journal.h"
#include "support/temp_dir.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace wertan;
using wertan::test::TempDir;

namespace {
ParsedJournal readJournal(const QString& path) {
    std::string bytes;
    QString error;
    if (!readFileBytes(path, &bytes, &error)) return {};
    return parseJournal(bytes);
}

// The text a journal brings back, its base file checked and read as a recovery does.
std::optional<std::string> journalText(const ParsedJournal& parsed) {
    if (parsed.status != ParsedJournal::Status::Complete) return std::nullopt;
    if (!parsed.base) return parsed.text;
    const BaseCheck check = checkBase(*parsed.base);
    std::string text;
    QString error;
    if (check.outcome == BaseCheck::Outcome::Changed || !resolveWithBase(parsed, check.bytes, &text, &error))
        return std::nullopt;
    return text;
}

class JournalOnFile : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<RecoverySession>(state.path(), documents);
        ASSERT_TRUE(session->isActive()) << session->error().toStdString();
    }
    // A document as the program opens one: its page and journal first, then the text, then saved.
    void open(const DocumentOrigin& origin, const std::string& bytes, const TextFormat& format) {
        document = documents.add(QStringLiteral("a.php"), origin, format);
        QObject::connect(&editor, &QsciScintilla::modificationChanged, document, [this](bool modified) {
            document->setTextModified(modified);
            if (modified) document->markEdited();
        });
        attachJournal(&editor, journal());
        editor.setLineEnd(format.lineEnd);
        editor.setDocumentText(format.byteOrderMark ? withoutUtf8Mark(bytes) : std::string_view(bytes),
                               format.encoding);
        editor.setModified(false);
        document->markSaved();
    }
    QString openFile(const std::string& bytes, const TextFormat& format) {
        const QString path = files.write(QStringLiteral("a.php"), QByteArray::fromStdString(bytes));
        open(DocumentOrigin::local(path), bytes, format);
        return path;
    }
    RecoveryJournal* journal() const { return session->journal(document); }
    // Waits until the journal on the disk brings back the editor's text; false after five seconds.
    bool journalHoldsText() {
        return QTest::qWaitFor(
            [this] {
                session->writer().waitUntilIdle();
                return journalText(readJournal(journal()->path())) == std::string(editor.documentUtf8());
            },
            5000);
    }

    TempDir state, files;
    DocumentManager documents;
    std::unique_ptr<RecoverySession> session;
    Document* document = nullptr;
    CodeEditor editor;
};
} // namespace

TEST_F(JournalOnFile, ADocumentReadFromAFileIsJournalledAsAReferenceAndItsEdits) {
    const struct {
        const char* name;
        std::string bytes;
        TextFormat format;
    } cases[] = {
        {"UTF-8", "<?php\necho 'żółw';\n", {TextEncoding::Utf8, false, LineEnd::Lf}},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF<?php\r\necho 'żółw';\r\n",
         {TextEncoding::Utf8, true, LineEnd::CrLf}},
        {"Windows-1250, CR LF",
         toWin1250(QStringLiteral("<p>Łódź</p>\r\nkoniec\r\n")),
         {TextEncoding::Windows1250, false, LineEnd::CrLf}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = openFile(c.bytes, c.format);
        editor.insertAtCaret(QStringLiteral("Zażółć "));
        editor.replaceBytes(2, 4, "x");
        ASSERT_TRUE(journalHoldsText());
        const ParsedJournal parsed = readJournal(journal()->path());
        ASSERT_TRUE(parsed.base);
        EXPECT_EQ(parsed.base->path, path);
        EXPECT_EQ(parsed.base->stamp, fileStamp(path));
        EXPECT_EQ(parsed.base->crc, crc32(c.bytes));
        EXPECT_TRUE(journal()->startsFromFile());
        // The journal holds no copy of the text.
        EXPECT_LT(QFileInfo(journal()->path()).size(), 1024);
        // A save makes the saved file the next base; the journal goes until the next edit.
        editor.setModified(false);
        document->markSaved();
        session->writer().waitUntilIdle();
        EXPECT_FALSE(QFileInfo::exists(journal()->path()));
        QObject::disconnect(&editor, nullptr, document, nullptr);
        documents.remove(document);
    }
}

TEST_F(JournalOnFile, BackAtTheFilesTextTheNextEditsStartFromTheFileAgain) {
    openFile("<?php ?>\n", {TextEncoding::Utf8, false, LineEnd::Lf});
    // A deletion undone puts the bytes back: an insertion the editor reports a moment late, which
    // must not be taken for an edit after the file's text.
    editor.replaceBytes(0, 2, {});
    ASSERT_TRUE(journalHoldsText());
    editor.undo();
    EXPECT_FALSE(document->isChanged());
    // Typed at once, before the editor reports the bytes put back.
    editor.selectBytes(0, 0);
    editor.insertAtCaret(QStringLiteral("żx"));
    editor.replaceBytes(2, 3, {});
    ASSERT_TRUE(journalHoldsText());
    EXPECT_TRUE(readJournal(journal()->path()).base);
    EXPECT_EQ(editor.documentUtf8(), "ż<?php ?>\n");
}

TEST_F(JournalOnFile, UntitledAndRemoteDocumentsGetAFullSnapshot) {
    const DocumentOrigin origins[] = {
        DocumentOrigin::untitled(QStringLiteral("Beznazwy1")),
        DocumentOrigin::remote(QStringLiteral("/www/a.php"),
                               RemoteOrigin{"127.0.0.1", "21", "jan", "/www/a.php", files.file("a.php")}),
    };
    for (const DocumentOrigin& origin : origins) {
        SCOPED_TRACE(origin.shownPath().toStdString());
        // The remote document's local copy exists, but it is no base: the server holds the file.
        files.write(QStringLiteral("a.php"), "<?php ?>\n");
        open(origin, "<?php ?>\n", {TextEncoding::Utf8, false, LineEnd::Lf});
        editor.insertAtCaret(QStringLiteral("żółw"));
        ASSERT_TRUE(journalHoldsText());
        const ParsedJournal parsed = readJournal(journal()->path());
        EXPECT_FALSE(parsed.base);
        EXPECT_EQ(parsed.text, editor.documentUtf8());
        QObject::disconnect(&editor, nullptr, document, nullptr);
        documents.remove(document);
    }
}

TEST_F(JournalOnFile, AFileChangedWhileTypingTurnsTheJournalIntoASnapshot) {
    const QString path = openFile("<?php ?>\n", {TextEncoding::Utf8, false, LineEnd::Lf});
    editor.insertAtCaret(QStringLiteral("a"));
    ASSERT_TRUE(journalHoldsText());
    ASSERT_TRUE(readJournal(journal()->path()).base);
    files.write(QStringLiteral("a.php"), "another program wrote this\n");
    editor.insertAtCaret(QStringLiteral("b"));
    ASSERT_TRUE(journalHoldsText());
    const ParsedJournal parsed = readJournal(journal()->path());
    EXPECT_FALSE(parsed.base);
    EXPECT_EQ(parsed.text, "ab<?php ?>\n");
    EXPECT_FALSE(journal()->startsFromFile());
    (void)path;
}

TEST_F(JournalOnFile, ATextPutInWithoutEditsIsNotTakenForItsFile) {
    // As a recovered text is put into a new page: loaded, saved, then kept changed. It has the
    // file's length, so only the missing edits tell it from the file's text.
    const QString path = files.write(QStringLiteral("a.php"), "plik\n");
    open(DocumentOrigin::local(path), "inny\n", {TextEncoding::Utf8, false, LineEnd::Lf});
    document->keepChangedWithoutUndo();
    document->markEdited();
    ASSERT_TRUE(journalHoldsText());
    const ParsedJournal parsed = readJournal(journal()->path());
    EXPECT_FALSE(parsed.base);
    EXPECT_EQ(parsed.text, "inny\n");
}

TEST_F(JournalOnFile, ASnapshotReadInPiecesHoldsTheEditsMadeWhileItWasRead) {
    // Three pieces of text; the first is read when the snapshot starts, the rest in idle time.
    const qint64 size = RecoveryJournal::kPieceBytes * 5 / 2;
    std::string text;
    while (qint64(text.size()) < size)
        text += "<?php echo 'abc'; ?>\n";
    open(DocumentOrigin::untitled(QStringLiteral("Beznazwy1")), text,
         {TextEncoding::Utf8, false, LineEnd::Lf});
    editor.insertAtCaret(QStringLiteral("początek "));
    journal()->flush();
    const long read = long(RecoveryJournal::kPieceBytes);
    editor.replaceBytes(100, 104, "ŻÓŁW");                          // in the part read
    editor.replaceBytes(read - 10, read + 10, "środek");            // across the end of the part read
    editor.replaceBytes(long(size) - 20, long(size) - 20, "dalej"); // in the part not read yet
    editor.insertAtCaret(QStringLiteral("x"));
    ASSERT_TRUE(journalHoldsText());
    EXPECT_FALSE(readJournal(journal()->path()).base);
}

TEST(RecoveryScanOnFile, TheFileIsCheckedBeforeTheEditsAreApplied) {
    const std::string file = "<?php echo 1; ?>\n";
    const struct {
        const char* name;
        std::function<void(const QString& path)> change;
        bool comesBack;
        const char* says;
    } cases[] = {
        {"unchanged", [](const QString&) {}, true, ""},
        {"rewritten with the same bytes",
         [&file](const QString& path) {
             QString error;
             ASSERT_TRUE(writeFileAtomically(path, file, &error));
         },
         true, "tą samą treścią"},
        {"other bytes of the same size",
         [](const QString& path) {
             QString error;
             ASSERT_TRUE(writeFileAtomically(path, "<?php echo 2; ?>\n", &error));
         },
         false, "inną treść"},
        {"another size",
         [](const QString& path) {
             QString error;
             ASSERT_TRUE(writeFileAtomically(path, "<?php ?>\n", &error));
         },
         false, "bajtów zamiast"},
        {"removed", [](const QString& path) { QFile::remove(path); }, false, "już nie ma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir state, files;
        const QString path = files.write(QStringLiteral("a.php"), QByteArray::fromStdString(file));
        JournalBase base{path, fileStamp(path), crc32(file), TextEncoding::Utf8, false, qint64(file.size())};
        JournalDescription description;
        description.origin = DocumentOrigin::local(path);
        description.caption = QStringLiteral("a.php");
        state.write(QStringLiteral("journals/1-2/1.journal"),
                    QByteArray::fromStdString(journalStart() + headerRecord({1, 2, {}}) +
                                              descriptionRecord(description) + baseRecord(base) +
                                              editRecord({6, 0, "\n// zmiana"})));
        c.change(path);

        RecoveryScan scan(state.path());
        if (c.comesBack) {
            ASSERT_EQ(scan.documents().size(), 1);
            EXPECT_EQ(scan.documents()[0].text, "<?php \n// zmianaecho 1; ?>\n");
            EXPECT_TRUE(scan.documents()[0].note.contains(QString::fromUtf8(c.says)))
                << scan.documents()[0].note.toStdString();
            EXPECT_TRUE(scan.damaged().isEmpty());
        } else {
            // Nothing wrong comes back; the journal is kept aside and the message says why.
            EXPECT_TRUE(scan.documents().isEmpty());
            ASSERT_EQ(scan.damaged().size(), 1);
            const QString& message = scan.damaged()[0];
            EXPECT_TRUE(message.contains(QStringLiteral("nie można przywrócić"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
            EXPECT_TRUE(
                QFileInfo::exists(QDir(state.path()).filePath(QStringLiteral("uszkodzone/1-2-1.journal"))));
        }
    }
}
