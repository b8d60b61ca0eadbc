// The options dialog and config/prog.dat2: start-up, showing, "&OK", "&Anuluj" and the failures.
#include "ftp/ftp_sites.h"
#include "main_window_harness.h"
#include "settings/program_options.h"
#include "settings/ui/program_options_dialog.h"
#include "text/win1250.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest/QTest>

using namespace wertan;
using namespace wertan::test;

namespace {

// A record by hand as an earlier version wrote it: counted texts of 255 bytes, then tag case and the
// two conversions (515 bytes, read with HTML5 off).
QByteArray record(const QByteArray& browser, const QByteArray& root, char tagCase, char onOpen, char onSave) {
    // Each text becomes a 256-byte block: a length byte, the bytes, then zero padding up to 255.
    // For example, "/srv/www" is written as 0x08, its eight bytes, then 247 zeros. Every text
    // passed in the tests is at most 255 bytes, so the padding count is never negative.
    QByteArray out;
    for (const QByteArray& text : {browser, root}) {
        out += char(text.size());
        out += text;
        out += QByteArray(255 - text.size(), '\0');
    }
    // The three single bytes sit at offsets 512, 513 and 514, after the two 256-byte blocks. The
    // offset checks further down read them there.
    out += tagCase;
    out += onOpen;
    out += onSave;
    return out;
}
// The record as it is written now: HTML5 in byte 515.
QByteArray current(const QByteArray& browser, const QByteArray& root, char tagCase, char onOpen, char onSave,
                   char html5) {
    // One more byte gives the 516-byte layout, with HTML5 at offset 515. A file without this byte
    // is read as HTML5 off.
    return record(browser, root, tagCase, onOpen, onSave) + html5;
}

class ProgramOptionsDialogTest : public MainWindowHarness {
protected:
    QString file() { return userFile(QStringLiteral("config\\prog.dat2")); }
    // The dialog is looked up among the main window's children after ToolsOptions has run. Qt's
    // findChild returns null when no such child exists, which is why some tests assert it first.
    ProgramOptionsDialog* dialog() { return window->findChild<ProgramOptionsDialog*>(); }
    // Starts the program with the options file holding these bytes (or missing).
    void startWith(const std::optional<QByteArray>& bytes) {
        // Removing the file first makes std::nullopt mean a missing file. It also keeps anything
        // left from the harness's earlier start from surviving.
        QFile::remove(file());
        // dir.write takes a path relative to the test folder, hence the conversion from the
        // absolute options path.
        if (bytes) dir.write(QDir(dir.path()).relativeFilePath(file()), *bytes);
        // Prompts are cleared before restarting, so each test's checks see only what this start-up
        // asked.
        prompts.clear();
        start({});
    }
    QString home() { return QDir::homePath(); }
};

} // namespace

TEST_F(ProgramOptionsDialogTest, AMissingFileIsReportedOnceAndWrittenWithTheDefaults) {
    // With no file, start-up gives exactly one message and no error. It then writes the defaults,
    // which are compared byte for byte.
    startWith(std::nullopt);
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Message),
              QStringList{QStringLiteral("Brak głównego pliku konfiguracyjnego!\rPrzywracam ustawienia "
                                         "domyślne...\rWykonano.")});
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
    // The default document root is built from the user's home folder, so the expected bytes are
    // made at run time.
    const QByteArray root = (home() + QStringLiteral("/public_html")).toUtf8();
    // The defaults are tag case 0 (upper case), both conversions 2 (box cleared) and HTML5 1 (on).
    EXPECT_EQ(readAll(file()), current("/usr/bin/xdg-open", root, 0, 2, 2, 1));
    const UserSettings& s = window->settings();
    EXPECT_EQ(s.browserPath, QStringLiteral("/usr/bin/xdg-open"));
    EXPECT_EQ(s.documentRoot, QString::fromUtf8(root));
    EXPECT_FALSE(s.lowerCaseTags);
    EXPECT_EQ(s.openConversion, 2);
    EXPECT_EQ(s.saveConversion, 2);
}

TEST_F(ProgramOptionsDialogTest, TheFileIsPublishedAtStartUp) {
    // This is a 515-byte record in the earlier layout, so it carries no HTML5 byte. It is accepted
    // without any prompt.
    startWith(record("/usr/bin/firefox", "/srv/www", 1, 0, 1));
    EXPECT_TRUE(prompts.asked().empty());
    const UserSettings& s = window->settings();
    EXPECT_EQ(s.browserPath, QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(s.documentRoot, QStringLiteral("/srv/www"));
    EXPECT_TRUE(s.lowerCaseTags);
    EXPECT_EQ(s.openConversion, 0);
    EXPECT_EQ(s.saveConversion, 1);
    // Lower-case tags reach the tag insertions.
    ws().activeEditor()->setDocumentBytes("");
    run(cmd::InsertNoScript);
    EXPECT_EQ(activeText(), "\n<noscript>\n \n</noscript>");
}

TEST_F(ProgramOptionsDialogTest, AShortFileIsReportedAndNothingIsApplied) {
    QByteArray shortFile = record("/usr/bin/firefox", "/srv/www", 1, 0, 1);
    // Dropping the last byte leaves 514 bytes, one short of even the earlier layout. Reading
    // therefore fails with an error naming the file and the read-past-end text.
    shortFile.chop(1);
    startWith(shortFile);
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("prog.dat2"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Odczyt poza końcem pliku."))) << errors[0].toStdString();
    const UserSettings& s = window->settings();
    // Nothing from the partial record is applied: every setting keeps its starting value.
    EXPECT_EQ(s.documentRoot, defaultDocumentRoot());
    EXPECT_TRUE(s.browserPath.isEmpty());
    EXPECT_FALSE(s.lowerCaseTags);
    EXPECT_EQ(s.saveConversion, 0);
    // Unlike a missing file, a short one is not rewritten with the defaults.
    EXPECT_EQ(readAll(file()).size(), 514) << "the file is left as it was";
    // The read failure does not stop start-up, which still opens its one document page.
    EXPECT_EQ(ws().count(), 1) << "start-up goes on";
}

TEST_F(ProgramOptionsDialogTest, TheDialogShowsTheSavedValuesInItsFourBands) {
    // Open conversion 0 shows as a ticked box with ISO-8859-2. Save conversion 2 shows as a
    // cleared box, with its list left on the initial Windows-1250 entry.
    startWith(record("/usr/bin/firefox", "/srv/www", 1, 0, 2));
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Konfiguracja Wertan PHP"));
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
    // The first two bands start expanded and the last two start collapsed.
    EXPECT_EQ(d->bandsExpanded(), (QList<bool>{true, true, false, false}));
    EXPECT_EQ(d->browserField()->text(), QStringLiteral("/usr/bin/firefox"));
    EXPECT_EQ(d->documentRootField()->text(), QStringLiteral("/srv/www"));
    EXPECT_TRUE(d->lowerCaseButton()->isChecked());
    EXPECT_TRUE(d->openConversionBox()->isChecked());
    EXPECT_EQ(d->openConversionList()->currentText(), QStringLiteral("ISO-8859-2"));
    EXPECT_TRUE(d->openConversionList()->isEnabled());
    EXPECT_FALSE(d->saveConversionBox()->isChecked());
    EXPECT_EQ(d->saveConversionList()->currentText(), QStringLiteral("Windows-1250"));
    EXPECT_FALSE(d->saveConversionList()->isEnabled()) << "a list is enabled only while its box is ticked";
    // Ticking the box enables its list at once, before anything is confirmed.
    d->saveConversionBox()->setChecked(true);
    EXPECT_TRUE(d->saveConversionList()->isEnabled());
    // The same dialog object serves later runs of ToolsOptions, so Cancel only hides it and d
    // stays usable.
    d->cancelButton()->click();
    EXPECT_FALSE(d->isVisible());
}

// Escape leaves the dialog as "&Anuluj" does, as in every other dialog of the program: the key is
// pressed in the field that has the focus, and what was typed there is not kept.
TEST_F(ProgramOptionsDialogTest, EscapeInAFieldLeavesTheDialogWithoutKeepingTheChanges) {
    startWith(record("/usr/bin/firefox", "/srv/www", 1, 0, 2));
    window->show();
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // A key goes to the focused widget only while the dialog is the active window, hence
    // activating it and waiting. The focus check below asserts what matters, so the wait's result
    // is ignored.
    QApplication::setActiveWindow(d);
    (void)QTest::qWaitForWindowActive(d);
    d->browserField()->setFocus();
    d->browserField()->setText(QStringLiteral("/opt/inna"));
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->window(), d);
    // The key is sent to the focused line edit, not to the dialog, so the test covers Escape
    // reaching the dialog from a child field.
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(window->settings().browserPath, QStringLiteral("/usr/bin/firefox"));
    // Showing the dialog again reloads it from the file, so the typed "/opt/inna" is gone.
    run(cmd::ToolsOptions);
    EXPECT_EQ(d->browserField()->text(), QStringLiteral("/usr/bin/firefox"));
    d->cancelButton()->click();
}

TEST_F(ProgramOptionsDialogTest, OkPublishesAndWritesTheFields) {
    // With no restart, the file holds the defaults written when the harness first started.
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    d->browserField()->setText(QStringLiteral("/opt/przeglądarka"));
    // A 300-character root is longer than the 255 bytes a counted text can hold.
    d->documentRootField()->setText(QString(300, QLatin1Char('r')));
    d->lowerCaseButton()->setChecked(true);
    d->openConversionBox()->setChecked(true);
    d->openConversionList()->setCurrentIndex(1); // ISO-8859-2
    d->saveConversionBox()->setChecked(true);    // Windows-1250
    d->okButton()->click();
    EXPECT_FALSE(d->isVisible());
    // The file holds Windows-1250 bytes, so "ą" takes one byte. The expected bytes are made with
    // the same conversion.
    const QByteArray browser = QByteArray::fromStdString(toWin1250(QStringLiteral("/opt/przeglądarka")));
    // List index 1 (ISO-8859-2) is stored as 0. The save list's untouched Windows-1250 entry is
    // stored as 1. HTML5 stays 1 from the defaults.
    EXPECT_EQ(readAll(file()), current(browser, QByteArray(255, 'r'), 1, 0, 1, 1))
        << "a text of 300 characters is stored as its first 255";
    const UserSettings& s = window->settings();
    EXPECT_EQ(s.browserPath, QStringLiteral("/opt/przeglądarka"));
    // Only the file is cut to 255 bytes; the published setting keeps all 300 characters.
    EXPECT_EQ(s.documentRoot, QString(300, QLatin1Char('r'))) << "the fields are published as typed";
    EXPECT_TRUE(s.lowerCaseTags);
    EXPECT_EQ(s.openConversion, 0);
    EXPECT_EQ(s.saveConversion, 1);
    // Clearing a box stores 2.
    run(cmd::ToolsOptions);
    d->openConversionBox()->setChecked(false);
    d->okButton()->click();
    // Offset 513 is the open-conversion byte.
    EXPECT_EQ(readAll(file()).at(513), char(2));
    EXPECT_EQ(window->settings().openConversion, 2);
}

TEST_F(ProgramOptionsDialogTest, CancelDiscardsTheEditsAndLeavesTheSettings) {
    // The settings are copied before the dialog is used, so the comparisons are not affected by
    // what happens afterwards.
    const UserSettings before = window->settings();
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    const QString saved = d->documentRootField()->text();
    d->documentRootField()->setText(QStringLiteral("/inny/katalog"));
    d->lowerCaseButton()->setChecked(true);
    d->cancelButton()->click();
    EXPECT_FALSE(d->isVisible());
    // Cancel reloads the fields from the file instead of only hiding the dialog, which is why the
    // typed root is already gone here.
    EXPECT_EQ(d->documentRootField()->text(), saved) << "the fields are read again from the file";
    EXPECT_FALSE(d->lowerCaseButton()->isChecked());
    EXPECT_EQ(window->settings().documentRoot, before.documentRoot);
    EXPECT_EQ(window->settings().lowerCaseTags, before.lowerCaseTags);
    run(cmd::ToolsOptions);
    EXPECT_EQ(d->documentRootField()->text(), saved);
}

TEST_F(ProgramOptionsDialogTest, AnUnknownConversionByteLeavesItsFieldAsItWas) {
    // Open conversion 7 matches no known value, while save conversion 0 is a known one.
    startWith(record("/b", "/r", 0, 7, 0));
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    // The unknown byte leaves the open field in its initial state. The save byte 0 gives a ticked
    // box with ISO-8859-2, confirming that 0 maps to that entry.
    EXPECT_FALSE(d->openConversionBox()->isChecked()) << "as the dialog was made";
    EXPECT_EQ(d->openConversionList()->currentText(), QStringLiteral("Windows-1250"));
    EXPECT_TRUE(d->saveConversionBox()->isChecked());
    EXPECT_EQ(d->saveConversionList()->currentText(), QStringLiteral("ISO-8859-2"));
}

TEST_F(ProgramOptionsDialogTest, AFileMissingWhenShownOrCancelledIsWrittenFromTheFields) {
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    d->documentRootField()->setText(QStringLiteral("/wpisany"));
    d->saveConversionBox()->setChecked(true);
    // The file is removed while the dialog is open, so the reload done by Cancel finds it missing.
    QFile::remove(file());
    prompts.clear();
    d->cancelButton()->click();
    // The missing file is reported once with a message, as at start-up.
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Message).size(), 1);
    // Offset 256 starts the second counted text: length byte 8, then "/wpisany".
    EXPECT_EQ(readAll(file()).mid(256, 9), QByteArray("\x08/wpisany"));
    // The last four bytes are tag case 0, both conversions 2 and HTML5 1. The save byte is 2 even
    // though its box was ticked.
    EXPECT_EQ(readAll(file()).mid(512), QByteArray("\x00\x02\x02\x01", 4)) << "conversions are written as 2";
    // When the dialog is to be shown, it stays closed after the message.
    QFile::remove(file());
    // Here the file is missing when the dialog is about to be shown.
    run(cmd::ToolsOptions);
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Message).size(), 2);
    EXPECT_FALSE(d->isVisible());
    // The file is rewritten in the full 516-byte layout.
    EXPECT_EQ(readAll(file()).size(), 516);
}

TEST_F(ProgramOptionsDialogTest, Html5IsOnForANewUserAndOffForAnEarlierVersionsFile) {
    // A new user: the file made at his first start has HTML5 on, and so has the program.
    EXPECT_EQ(readAll(file()).size(), 516);
    EXPECT_EQ(readAll(file()).at(515), char(1));
    EXPECT_TRUE(window->settings().html5);
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    EXPECT_TRUE(d->html5Box()->isChecked());
    EXPECT_EQ(d->html5Box()->text(), QStringLiteral("Wstawiaj HTML5 (generatory, menu stylów i szablony)"));
    // While HTML5 is ticked, both tag-case buttons are disabled.
    EXPECT_FALSE(d->upperCaseButton()->isEnabled()) << "HTML5 is always in lower case";
    EXPECT_FALSE(d->lowerCaseButton()->isEnabled());
    d->cancelButton()->click();
    ws().activeEditor()->setDocumentBytes("");
    run(cmd::InsertJavaScript);
    // With HTML5 on, the tag comes out in lower case even though the stored tag case is 0 (upper
    // case).
    EXPECT_EQ(activeText(), "\n<script>\n \n</script>");

    // An earlier version's file: its HTML 4 stays, until the user ticks the box.
    startWith(record("/usr/bin/firefox", "/srv/www", 0, 2, 2));
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_FALSE(window->settings().html5);
    ws().activeEditor()->setDocumentBytes("");
    run(cmd::InsertNoScript);
    EXPECT_EQ(activeText(), "\n<NOSCRIPT>\n \n</NOSCRIPT>");
    run(cmd::ToolsOptions);
    // The dialog is fetched again, because the earlier pointer came from the window that existed
    // before the restart.
    d = dialog();
    EXPECT_FALSE(d->html5Box()->isChecked());
    EXPECT_TRUE(d->upperCaseButton()->isEnabled());
    d->html5Box()->setChecked(true);
    EXPECT_FALSE(d->upperCaseButton()->isEnabled());
    d->okButton()->click();
    // Confirming writes the 516-byte layout, so the file gains the HTML5 byte set to 1.
    EXPECT_EQ(readAll(file()), current("/usr/bin/firefox", "/srv/www", 0, 2, 2, 1));
    EXPECT_TRUE(window->settings().html5);
    ws().activeEditor()->setDocumentBytes("");
    run(cmd::InsertNoScript);
    EXPECT_EQ(activeText(), "\n<noscript>\n \n</noscript>");
    // Confirmed with the box cleared, the byte is 0 and HTML 4 is back.
    run(cmd::ToolsOptions);
    d->html5Box()->setChecked(false);
    d->okButton()->click();
    EXPECT_EQ(readAll(file()).at(515), char(0));
    EXPECT_FALSE(window->settings().html5);
}

TEST_F(ProgramOptionsDialogTest, AFailedWriteKeepsTheDialogOpenWithTheValuesPublished) {
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    d->documentRootField()->setText(QStringLiteral("/nowy"));
    // Without the config folder, the write on OK fails.
    QDir(paths().configDirectory()).removeRecursively();
    d->okButton()->click();
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).size(), 1);
    EXPECT_TRUE(d->isVisible());
    // The new root is published even though writing it failed, and the dialog stays open on the
    // error.
    EXPECT_EQ(window->settings().documentRoot, QStringLiteral("/nowy"));
}

TEST_F(ProgramOptionsDialogTest, APathOutsideTheCodePageIsRefusedInsteadOfStoredDamaged) {
    const QByteArray before = readAll(file());
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    // Cyrillic letters have no Windows-1250 bytes.
    d->documentRootField()->setText(QStringLiteral("/strony/Москва"));
    d->okButton()->click();
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).size(), 1);
    EXPECT_TRUE(d->isVisible());
    // The refusal leaves the file byte for byte as it was and publishes nothing, unlike a failed
    // write.
    EXPECT_EQ(readAll(file()), before);
    EXPECT_NE(window->settings().documentRoot, QStringLiteral("/strony/Москва"));
}

TEST_F(ProgramOptionsDialogTest, BrowseButtonsFillTheirFields) {
    run(cmd::ToolsOptions);
    ProgramOptionsDialog* d = dialog();
    // This queues the path returned by the file chooser that the browser button asks for.
    prompts.queueFiles({QStringLiteral("/usr/bin/konqueror")});
    d->findChild<QToolButton*>(QStringLiteral("BtnBrowseBrowser"))->click();
    EXPECT_EQ(d->browserField()->text(), QStringLiteral("/usr/bin/konqueror"));
    EXPECT_TRUE(prompts.asked().back().fileRequest.filter.startsWith(
        QStringLiteral("Przeglądarka internetowa (*.EXE)|*.exe")));
    prompts.queueText(QStringLiteral("/var/www"));
    d->findChild<QToolButton*>(QStringLiteral("BtnBrowseDocumentRoot"))->click();
    EXPECT_EQ(d->documentRootField()->text(), QStringLiteral("/var/www"));
    // The next folder chooser returns as cancelled.
    prompts.queueCancel();
    d->findChild<QToolButton*>(QStringLiteral("BtnBrowseDocumentRoot"))->click();
    EXPECT_EQ(d->documentRootField()->text(), QStringLiteral("/var/www"))
        << "a cancelled chooser changes nothing";
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

TEST_F(ProgramOptionsDialogTest, AFileThatCannotBeCreatedAtStartUpIsReportedAfterTheMessage) {
    // A file stands where the user's settings folder should be: nothing can be made in it.
    window.reset();
    QDir(paths().configDirectory()).removeRecursively();
    // cleanPath drops a trailing separator, so the plain file takes the folder's own name and
    // nothing can be created beneath it.
    dir.write(QDir(dir.path()).relativeFilePath(QDir::cleanPath(paths().configDirectory())), "plik");
    prompts.clear();
    start({});
    // The missing server settings (read earlier in the start-up) are reported first; then each
    // missing file of the same folder after its message: the program options, the FTP sites and
    // the FTP options.
    QStringList asked;
    for (const AskedPrompt& a : prompts.asked())
        asked << a.text;
    // Seven prompts are expected: the path.dat error, then a message followed by an error for each
    // of the three files. On failure, the joined texts are shown.
    ASSERT_EQ(prompts.asked().size(), 7u) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts.asked()[0].kind, AskedPrompt::Kind::Error);
    EXPECT_TRUE(prompts.asked()[0].text.contains(QStringLiteral("path.dat")));
    EXPECT_EQ(prompts.asked()[1].kind, AskedPrompt::Kind::Message);
    EXPECT_EQ(prompts.asked()[2].kind, AskedPrompt::Kind::Error);
    EXPECT_EQ(prompts.asked()[3].text, ftp::missingSitesMessage());
    EXPECT_EQ(prompts.asked()[4].kind, AskedPrompt::Kind::Error);
    EXPECT_EQ(prompts.asked()[5].text, ftp::missingOptionsMessage());
    EXPECT_EQ(prompts.asked()[6].kind, AskedPrompt::Kind::Error);
    EXPECT_EQ(window->settings().documentRoot, defaultDocumentRoot())
        << "the settings keep their starting values";
    EXPECT_TRUE(window->settings().browserPath.isEmpty());
}
