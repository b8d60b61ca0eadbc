// Documents as Linux users keep them: encodings and line ends survive a save byte for byte, UTF-8
// text is shown and searched as text, and the keyboard is in the document.
#include "main_window_harness.h"

#include "shell/ui/search_dialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace wertan;
using namespace wertan::test;

namespace {

// Each test starts with the main window shown and active. The keys below are sent to the window
// handle, so without an active window they would reach no editor; a failed wait stops the test in
// SetUp.
class DocumentFormats : public MainWindowHarness {
protected:
    void SetUp() override {
        MainWindowHarness::SetUp();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Keys as the keyboard sends them: to the window, which hands them to its focus.
    void key(Qt::Key code, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The event goes to the QWindow rather than to a widget, so Qt hands it to whichever
        // widget has focus, as a real keyboard would.
        QTest::sendKeyEvent(QTest::Click, window->windowHandle(), code, text, mods);
    }
    void typeKeys(const QString& text) {
        for (const QChar c : text) {
            // For ASCII the upper-cased code point equals the Qt key code, so 'k' becomes
            // Qt::Key_K with text "k". Non-ASCII letters are sent as Qt::Key_unknown, and only
            // their text carries the character.
            const ushort u = c.toUpper().unicode();
            const Qt::Key code = u < 0x80 ? Qt::Key(u) : Qt::Key_unknown;
            key(code, QString(c));
        }
    }
    // The active editor's document bytes are decoded as UTF-8 so that sizes compare in characters.
    QString activeUtf8() {
        return QString::fromUtf8(ws().activeEditor()->documentUtf8().data(),
                                 qsizetype(ws().activeEditor()->documentUtf8().size()));
    }
};

// (spaces keep the table readable: "ż" typed at the start, saved in each document's encoding)
struct RoundTrip {
    const char* name;
    // These are the file's bytes exactly as written before the test.
    QByteArray bytes;
    QByteArray letterInEncoding; // "ż" as the document's encoding writes it
    QByteArray markPrefix;       // bytes the typed letter goes after
};

// The expected letter follows the encoding each file is opened in. The rows for invalid UTF-8 and
// for Windows-1250 expect the Windows-1250 form, while the ASCII-only and mixed rows expect UTF-8.
const RoundTrip kRoundTrips[] = {
    {"windows-1250 CR LF", "Krak\xF3w\r\nz\xB3oty\r\n", "\xBF", ""},
    {"windows-1250 LF", "Krak\xF3w\nz\xB3oty\n", "\xBF", ""},
    {"utf-8 LF", "Krak\xC3\xB3w\nz\xC5\x82oty\n", "\xC5\xBC", ""},
    {"utf-8 with mark and CR LF", "\xEF\xBB\xBFKrak\xC3\xB3w\r\nz\xC5\x82oty", "\xC5\xBC", "\xEF\xBB\xBF"},
    {"mixed line ends", "a\r\nb\nc\rd\n", "\xC5\xBC", ""},
    {"ascii only", "<?php\necho 1;\n", "\xC5\xBC", ""},
    {"not valid utf-8", "\xC5\xBC\x80\n\xFF\xFE\n", "\xBF", ""},
};

} // namespace

TEST_F(DocumentFormats, FilesRoundTripByteForByteWithAndWithoutATypedLetter) {
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        const QString path = fileIn(QStringLiteral("round.php"), c.bytes);
        DocumentPage* page = ws().openDocument(path, QStringLiteral(".PHP"));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(ws().saveDocument());
        // A save with no edit must not touch a single byte, whether line ends, the mark or
        // undecodable bytes.
        EXPECT_EQ(readAll(path), c.bytes) << "saved unchanged";

        // Ctrl+Home, then "ż" typed at the start of the text.
        key(Qt::Key_Home, {}, Qt::ControlModifier);
        // With no key code, the letter arrives only as event text, as a non-ASCII key would.
        key(Qt::Key_unknown, QStringLiteral("ż"));
        // If typing did not reach the document, nothing below can be checked, so the loop stops.
        ASSERT_TRUE(page->isChanged());
        ASSERT_TRUE(ws().saveDocument());
        // The letter goes after any byte-order mark. For the marked UTF-8 row, the three mark
        // bytes come first, then the letter, then the rest of the file after those three bytes.
        EXPECT_EQ(readAll(path), c.markPrefix + c.letterInEncoding + c.bytes.mid(c.markPrefix.size()));
        // No dialog may have been raised while saving a file in its own encoding.
        EXPECT_TRUE(prompts.unexpected().isEmpty())
            << prompts.unexpected().join(QLatin1Char('\n')).toStdString();
        ws().closeActive();
    }
}

TEST_F(DocumentFormats, Utf8TextIsShownAndFoundAsText) {
    const QString path =
        fileIn(QStringLiteral("utf8.php"), "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 "
                                           "ja\xC5\xBA\xC5\x84\nKrak\xC3\xB3w\n");
    ws().openDocument(path, QStringLiteral(".PHP"));
    EXPECT_EQ(ws().activeEditor()->text(), QStringLiteral("Zażółć gęślą jaźń\nKraków\n"));
    // The find dialog finds a Polish word.
    auto* search = window->findChild<SearchDialogs*>();
    ASSERT_NE(search, nullptr);
    search->showFind();
    auto* what = search->findDialog()->findChild<QLineEdit*>();
    ASSERT_NE(what, nullptr);
    what->setText(QStringLiteral("Kraków"));
    search->findDialog()->findNextClicked();
    EXPECT_EQ(ws().activeEditor()->selectedText(), QStringLiteral("Kraków"));
    search->findDialog()->close();
}

// A Windows-1250 document takes an inserted character and is saved. Characters the code page has
// are written directly, while others make the save ask questions whose answers are queued here.
TEST_F(DocumentFormats, CharactersOutsideWindows1250OfferUtf8) {
    struct Case {
        const char* name;
        QString pasted;
        // These are the answers given in order to the questions the save asks. An empty list means
        // no question is expected.
        std::vector<Answer> answers;
        bool saved;
        // When the save is refused, this stays the original "x\r\n".
        QByteArray file; // expected file after the save ("" when untouched)
    };
    const Case cases[] = {
        {"euro fits Windows-1250", QStringLiteral("€"), {}, true, "\x80x\r\n"},
        {"arrow saved as UTF-8", QStringLiteral("→"), {Answer::Yes}, true, "\xE2\x86\x92x\r\n"},
        {"arrow kept as ? after both questions",
         QStringLiteral("→"),
         {Answer::No, Answer::Yes},
         true,
         "?x\r\n"},
        {"arrow: no to both leaves the file", QStringLiteral("→"), {Answer::No, Answer::No}, false, "x\r\n"},
        {"arrow: cancel leaves the file", QStringLiteral("→"), {Answer::Cancel}, false, "x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fileIn(QStringLiteral("w.php"), "x\r\n");
        DocumentPage* page = ws().openDocument(path, QStringLiteral(".PHP"));
        // The file holds only ASCII, so it opens in the encoding for new documents.
        ASSERT_EQ(page->document()->format().encoding,
                  TextEncoding::Utf8); // ASCII takes the new-document encoding
        // The format is forced to Windows-1250 with CR LF, so the typed character meets that
        // encoding on save.
        page->document()->setFormat({TextEncoding::Windows1250, false, LineEnd::CrLf});
        type(c.pasted);
        // Questions raised before this point are dropped, so only those asked by the save are
        // matched with the queued answers.
        prompts.clear();
        for (Answer a : c.answers)
            prompts.queueAnswer(a);
        // Answering Yes to the first question saves as UTF-8. No then Yes writes '?' in place of
        // the character. No twice, or Cancel, leaves the file unsaved.
        EXPECT_EQ(ws().saveDocument(), c.saved);
        EXPECT_EQ(readAll(path), c.file);
        // A refused save leaves the document changed; a completed one clears it.
        EXPECT_EQ(page->isChanged(), !c.saved);
        // Every queued answer was consumed, so the save asked at least as many questions as the
        // case lists.
        EXPECT_TRUE(prompts.allAnswersUsed());
        if (c.name == std::string("arrow saved as UTF-8")) {
            // Saving as UTF-8 also switches the document's own encoding, so later saves stay
            // UTF-8.
            EXPECT_EQ(page->document()->format().encoding, TextEncoding::Utf8);
        }
        // The changed state is cleared before closing, including for cases where the save was
        // refused.
        ws().page(ws().activeIndex())->markSaved();
        ws().closeActive();
    }
}

TEST_F(DocumentFormats, CodePageConversionsLeaveUtf8DocumentsAlone) {
    window->currentSettings().change(
        [&](UserSettings& s) { s.saveConversion = 1; }); // to Windows-1250 before every save
    // The text is UTF-8 even though its meta tag names Windows-1250, so neither that tag nor the
    // conversion setting may turn it into Windows-1250.
    const QByteArray utf8 = "\xC5\xBC\xC3\xB3\xC5\x82w <meta charset=\"windows-1250\">\n";
    const QString path = fileIn(QStringLiteral("c.php"), utf8);
    ws().openDocument(path, QStringLiteral(".PHP"));
    type(QStringLiteral(" "));
    ASSERT_TRUE(ws().saveDocument());
    // Only the typed space is added; the UTF-8 bytes stay as they were.
    EXPECT_EQ(readAll(path), " " + utf8);
    // The menu says so: the conversions of the active document are off, "Dokument w UTF-8" checked.
    window->menu(menus::ViewCoding)->aboutToShow();
    EXPECT_FALSE(window->action(cmd::CodingIso88592)->isEnabled());
    EXPECT_TRUE(window->action(cmd::CodingDocumentUtf8)->isChecked());
    // The all-documents conversion must also skip the UTF-8 document.
    run(cmd::CodingAllIso88592);
    EXPECT_EQ(ws().activeEditor()->documentUtf8(), (" " + utf8).toStdString());
}

TEST_F(DocumentFormats, ADocumentCanBeSavedInTheOtherEncoding) {
    const QString path = fileIn(QStringLiteral("e.php"), "\xC5\xBC\n");
    DocumentPage* page = ws().openDocument(path, QStringLiteral(".PHP"));
    // Changing the encoding counts as an edit, so the page becomes changed before any text is
    // touched.
    run(cmd::CodingDocumentWin1250);
    EXPECT_TRUE(page->isChanged());
    ASSERT_TRUE(ws().saveDocument());
    // The same letter is written in the chosen encoding, then back in UTF-8 after the next switch.
    EXPECT_EQ(readAll(path), QByteArray("\xBF\n"));
    run(cmd::CodingDocumentUtf8);
    ASSERT_TRUE(ws().saveDocument());
    EXPECT_EQ(readAll(path), QByteArray("\xC5\xBC\n"));
}

TEST_F(DocumentFormats, EnterWritesTheDocumentsOwnLineEnd) {
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray afterEnter;
    } cases[] = {
        {"LF", "a\nb\n", "\na\nb\n"},
        {"CR LF", "a\r\nb\r\n", "\r\na\r\nb\r\n"},
        {"CR", "a\rb\r", "\ra\rb\r"},
        {"mostly LF", "a\r\nb\nc\n", "\na\r\nb\nc\n"},
    };
    // Ctrl+Home then Enter puts one line end at the very start, so the expected file is that line
    // end followed by the unchanged bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fileIn(QStringLiteral("n.php"), c.bytes);
        ws().openDocument(path, QStringLiteral(".PHP"));
        key(Qt::Key_Home, {}, Qt::ControlModifier);
        // Return is sent with the text "\r" the keyboard gives. The file must still get the
        // document's own line end.
        key(Qt::Key_Return, QStringLiteral("\r"));
        ASSERT_TRUE(ws().saveDocument());
        // In the "mostly LF" case, with one CR LF and two LF endings, the new line end is LF.
        EXPECT_EQ(readAll(path), c.afterEnter);
        ws().closeActive();
    }
}

TEST_F(DocumentFormats, NewDocumentsAreUtf8WithLfUnlessTheUserChose) {
    run(cmd::FileNew);
    DocumentPage* page = ws().activePage();
    EXPECT_EQ(page->document()->format(), (TextFormat{TextEncoding::Utf8, false, LineEnd::Lf}));
    EXPECT_EQ(ws().activeEditor()->documentUtf8(), "<?php \n \n \n?>");
    // Inserted lines take the document's line end.
    ws().insertLine(QStringLiteral("echo 'ą';"));
    EXPECT_EQ(ws().activeEditor()->documentUtf8().find("\r"), std::string::npos);

    // This command turns the UTF-8 default off. The choice is written to the settings store and
    // checked there.
    run(cmd::CodingNewUtf8); // off: Windows-1250 from now on, kept in the settings store
    EXPECT_EQ(store->readText(QStringLiteral("\\Software\\Wertan PHP\\Main\\Documents"),
                              QStringLiteral("NewDocumentEncoding")),
              QStringLiteral("Windows-1250"));
    run(cmd::FileNew);
    EXPECT_EQ(ws().activePage()->document()->format().encoding, TextEncoding::Windows1250);
    // Starting again with no files reads the choice back, so the next new document is still
    // Windows-1250.
    start({}); // a new run reads the choice back
    run(cmd::FileNew);
    EXPECT_EQ(ws().activePage()->document()->format().encoding, TextEncoding::Windows1250);
}

TEST_F(DocumentFormats, BinaryFilesAskFirstAndSurviveAnUneditedSave) {
    // The length is given explicitly because the bytes contain zeros, which a plain C string would
    // stop at.
    QByteArray png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\n\r\xFF\x00", 27);
    const QString path = fileIn(QStringLiteral("picture.png"), png);
    // The first open is refused through the binary-file question, so no page is opened.
    prompts.queueAnswer(Answer::No);
    EXPECT_EQ(ws().openDocument(path, QStringLiteral(".PNG")), nullptr);
    ASSERT_EQ(questions().size(), 1);
    EXPECT_TRUE(questions().first().startsWith(QStringLiteral("Plik wygląda na binarny")));
    prompts.queueAnswer(Answer::Yes);
    ASSERT_NE(ws().openDocument(path, QStringLiteral(".PNG")), nullptr);
    // A binary file opened with Yes and saved unedited must keep every byte, including its CR, LF
    // and zero bytes.
    ASSERT_TRUE(ws().saveDocument());
    EXPECT_EQ(readAll(path), png);
}

// ---- the keyboard is in the document ---------------------------------------------------------

TEST_F(DocumentFormats, TypingAfterEachCommandLandsInTheActiveDocument) {
    const QString a = fileIn(QStringLiteral("a.php"), "A\n");
    const QString b = fileIn(QStringLiteral("b.php"), "B\n");
    const struct {
        const char* name;
        std::function<void()> action;
    } steps[] = {
        {"start-up", [] {}},
        {"Nowy", [this] { key(Qt::Key_N, {}, Qt::ControlModifier); }},
        {"Nowy SQL", [this] { run(cmd::FileNewSql); }},
        {"open with the dialog",
         [this, a] {
             // The open dialog is answered with file a from the queue.
             prompts.queueFiles({a});
             run(cmd::FileOpen);
         }},
        {"command-line style open", [this, b] { ws().openDocument(b, QStringLiteral(".PHP")); }},
        {"opened while another window was active",
         [this, a] {
             // As at start-up, when the welcome window or a message box is in front.
             QWidget other;
             // Another window is put in front while the document opens, as when a start-up window
             // or message box is active.
             other.show();
             other.activateWindow();
             (void)QTest::qWaitForWindowActive(&other);
             ws().openDocument(a, QStringLiteral(".PHP"));
             other.close();
             window->activateWindow();
             (void)QTest::qWaitForWindowActive(window.get());
             QApplication::processEvents();
         }},
        {"tab switch with the mouse",
         [this] {
             QTabBar* bar = window->documentTabs()->tabBar();
             // Clicking the centre of the first tab switches to it with the mouse.
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
         }},
        {"tab switch from the Z list", [this] { ws().documentList()->actions().at(1)->trigger(); }},
        {"back to the Kod page",
         [this] {
             // Moving the main page control away and back to index 0 returns to the editor page.
             window->mainPageControl()->setCurrentIndex(1);
             window->mainPageControl()->setCurrentIndex(0);
         }},
        {"an insert-menu template", [this] { ws().insertLine(QStringLiteral("<br>")); }},
        {"the go-to-line dialog closed",
         [this] {
             run(cmd::EditGoToLine);
             // The go-to-line dialog may be a modal widget or just the active window. A failed
             // ASSERT inside this lambda leaves only the lambda, so the remaining steps still run.
             QWidget* dialog = QApplication::activeModalWidget();
             if (!dialog) dialog = QApplication::activeWindow();
             ASSERT_NE(dialog, window.get());
             dialog->close();
             (void)QTest::qWaitForWindowActive(window.get());
         }},
    };
    // The counter gives each step its own marker, k0, k1 and so on, so a marker typed in an
    // earlier step cannot satisfy a later check.
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        QApplication::processEvents();
        const QString before = activeUtf8();
        const QString marker = QStringLiteral("k%1").arg(n++);
        typeKeys(marker);
        EXPECT_TRUE(activeUtf8().contains(marker)) << activeUtf8().toStdString();
        // The document must grow by exactly the marker's length. A key handled twice or lost fails
        // here even if the marker text is present.
        EXPECT_EQ(activeUtf8().size(), before.size() + marker.size());
    }
}
