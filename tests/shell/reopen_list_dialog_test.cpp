// The reopen list: saves recorded in config/reloaddoc.dat2, the "Otwórz ponownie" submenu and dialog.
#include "main_window_harness.h"
#include "settings/ui/reopen_list_dialog.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <cstring>
#include <functional>

using namespace wertan;
using namespace wertan::test;

namespace {

// One record by hand: counted path of 255 bytes, then the time as a little-endian double.
QByteArray recordBytes(const QByteArray& path, double days) {
    // The 256-byte path block plus the 8-byte double make a 264-byte record, which is the size the
    // length checks count in.
    QByteArray out;
    out += char(path.size());
    out += path;
    out += QByteArray(255 - path.size(), '\0');
    char time[8];
    std::memcpy(time, &days, 8); // the test machine is little-endian, as the file is
    out += QByteArray(time, 8);
    return out;
}

// These are days held as a double; the grid and status tip show the value in the formats expected
// further down.
constexpr double kMarch5th2001At090507 = 36955.37855324074;

class ReopenListDialogTest : public MainWindowHarness {
protected:
    QString list() { return userFile(QStringLiteral("config\\reloaddoc.dat2")); }
    QMenu* submenu() { return window->menu(menus::FileReopen); }
    ReopenListDialog* dialog() { return window->findChild<ReopenListDialog*>(); }
    // The submenu as captions, the separator as "-".
    QStringList items() {
        QStringList out;
        // The separator becomes "-" so that the whole submenu can be compared as one list.
        for (QAction* a : submenu()->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    QStringList gridColumn(int column) {
        QStringList out;
        for (int r = 0; r < dialog()->grid()->rowCount(); ++r) {
            const QTableWidgetItem* cell = dialog()->grid()->item(r, column);
            // Rows without an item become empty strings, so the row count still shows in the list.
            out << (cell ? cell->text() : QString());
        }
        return out;
    }
    // Opens a file and saves it over itself.
    QString saveDocument(const QString& name) {
        // Saving the opened file over itself is what records its path in the reopen list.
        const QString path = fileIn(name, "x\r\n");
        ws().openDocument(path, upperExtension(path));
        run(cmd::FileSave);
        return path;
    }
    void restartWith(const QByteArray& bytes) {
        // Unlike a first start, the list file is replaced with the given bytes before the restart.
        dir.write(QDir(dir.path()).relativeFilePath(list()), bytes);
        prompts.clear();
        start({});
    }
};

} // namespace

TEST_F(ReopenListDialogTest, SavesAreListedNewestFirstWithoutRepeats) {
    // An empty list leaves only the separator and "&Więcej..." in the submenu.
    EXPECT_EQ(items(), (QStringList{"-", "&Więcej..."}));
    const QString a = saveDocument(QStringLiteral("a.php"));
    const QString b = saveDocument(QStringLiteral("b.php"));
    // Page 0 is the start-up document, so page 1 is a.
    ws().activate(1);
    run(cmd::FileSave); // a again: one entry, moved to the top
    EXPECT_EQ(items(), (QStringList{a, b, "-", "&Więcej..."}));
    // Two records of 264 bytes each: saving a again replaced its entry instead of adding a third.
    EXPECT_EQ(readAll(list()).size(), 2 * 264);
    const QDate today = QDate::currentDate();
    // The day and month are not zero padded, matching the status tip.
    const QString date = QStringLiteral("%1.%2.%3").arg(today.day()).arg(today.month()).arg(today.year());
    QAction* first = submenu()->actions().first();
    EXPECT_EQ(first->toolTip(), a);
    EXPECT_EQ(first->statusTip(),
              QStringLiteral("Otwiera ponownie plik: ") + a + QStringLiteral(" [") + date + QLatin1Char(']'));
    EXPECT_EQ(gridColumn(0), (QStringList{"1", "2"}));
    EXPECT_EQ(gridColumn(1), (QStringList{a, b}));
    // Hours, minutes and seconds have two digits, the day one or two, the month two.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\d{1,2}\\.\\d\\d\\.\\d{4}$"))
                    .match(gridColumn(2).value(0))
                    .hasMatch())
        << gridColumn(2).value(0).toStdString();
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(ReopenListDialogTest, ExactlyTheFilesThatWereWrittenAreRecordedUnderTheirNewName) {
    // A Windows-1250 file (its "ł" is not UTF-8), so that a character outside the code page is asked about.
    const QString own = fileIn(QStringLiteral("wlasny.php"), "x\xB3\r\n");
    const QString renamed = dir.file(QStringLiteral("nowa_nazwa.php"));
    const QString unwritable = dir.file(QStringLiteral("nie/ma/katalogu.php"));
    const QString third = dir.file(QStringLiteral("trzeci.php"));
    window->show();
    QApplication::setActiveWindow(window.get());
    (void)QTest::qWaitForWindowActive(window.get());
    // This reactivates the window and focuses the editor before typing, because a save's questions
    // may have taken the focus.
    auto keys = [this](const QString& typed, Qt::Key key) {
        // The window active again (a save's questions may have taken it), the editor focused.
        QApplication::setActiveWindow(window.get());
        CodeEditor* editor = ws().activeEditor();
        editor->setFocus();
        // Each character as a key press of its own (keyClicks takes Latin-1 only).
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(editor, key, Qt::ControlModifier);
    };
    // Each step types and saves as the user does; the submenu then lists exactly the files written.
    const struct {
        const char* what;
        std::function<void()> act;
        QStringList listed;
    } steps[] = {
        {"the start-up document saved (Ctrl+S) to a new name",
         [&] {
             prompts.queueFiles({renamed});
             keys(QStringLiteral("a"), Qt::Key_S);
         },
         {renamed}},
        {"a document saved over its own file",
         [&] {
             ws().openDocument(own, QStringLiteral(".PHP"));
             keys(QStringLiteral("b"), Qt::Key_S);
         },
         {own, renamed}},
        {"a save that failed: the folder chosen does not exist",
         [&] {
             prompts.queueFiles({unwritable});
             // The chosen folder does not exist, so the save fails with one error and the list
             // stays unchanged.
             run(cmd::FileSaveAs);
         },
         {own, renamed}},
        {"a save declined: characters outside Windows-1250, UTF-8 and \"?\" both answered No",
         [&] {
             prompts.queueAnswer(Answer::No);
             prompts.queueAnswer(Answer::No);
             keys(QStringLiteral("\u4E2D"), Qt::Key_S);
         },
         {own, renamed}},
        {"the same document saved again, answered Yes",
         [&] {
             // The own file is already first, so saving it again leaves the list looking the same.
             prompts.queueAnswer(Answer::Yes);
             keys(QString(), Qt::Key_S);
         },
         {own, renamed}},
        {"save-as of the first document to a third name",
         [&] {
             // Page 0 is the start-up document, already saved under the renamed path.
             ws().activate(0);
             prompts.queueFiles({third});
             run(cmd::FileSaveAs);
         },
         {third, own, renamed}},
    };
    for (const auto& step : steps) {
        step.act();
        QStringList expected = step.listed;
        expected << QStringLiteral("-") << QStringLiteral("&Więcej...");
        EXPECT_EQ(items(), expected) << step.what;
    }
    EXPECT_FALSE(QFile::exists(unwritable));
    // Only the failed save reports an error; the declined save is not reported as one.
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).size(), 1) << "the failed save says why";
    EXPECT_TRUE(prompts.allAnswersUsed());
}

TEST_F(ReopenListDialogTest, AFailedListWriteIsReportedButTheDocumentIsStillSaved) {
    const QString path = fileIn(QStringLiteral("a.php"), "stary\r\n");
    ws().openDocument(path, QStringLiteral(".PHP"));
    type(QStringLiteral("nowy "));
    // Without the config folder, the list write fails after the document itself has been written.
    QDir(paths().configDirectory()).removeRecursively();
    run(cmd::FileSave);
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("reloaddoc.dat2"))) << errors[0].toStdString();
    EXPECT_EQ(readAll(path), QByteArray("nowy stary\r\n"));
    // The document is written and marked unchanged even though the list write failed.
    EXPECT_FALSE(ws().activePage()->isChanged());
}

TEST_F(ReopenListDialogTest, TheListReadAtStartUpIsCompactedAndShowsTheTenNewest) {
    QByteArray file;
    for (int i = 0; i < 12; ++i)
        file += recordBytes("/www/plik" + QByteArray::number(i) + ".php", kMarch5th2001At090507);
    file += recordBytes("", 0);                                   // an empty slot
    // The earlier copy of plik3 comes first in the file and is kept, so this later copy is dropped
    // as a repeat.
    file += recordBytes("/www/plik3.php", kMarch5th2001At090507); // an older copy of a path
    // A trailing 100 bytes do not make up a 264-byte record.
    file += QByteArray(100, 'z');                                 // a partial record
    restartWith(file);
    EXPECT_TRUE(prompts.asked().empty());
    const QStringList menu = items();
    // Ten newest paths, then the separator and "&Więcej...", make 12 items.
    ASSERT_EQ(menu.size(), 12);
    EXPECT_EQ(menu.first(), QStringLiteral("/www/plik0.php"));
    EXPECT_EQ(menu.at(9), QStringLiteral("/www/plik9.php"));
    EXPECT_EQ(menu.mid(10), (QStringList{"-", "&Więcej..."}));
    EXPECT_EQ(submenu()->actions().first()->statusTip(),
              QStringLiteral("Otwiera ponownie plik: /www/plik0.php [5.3.2001]"));
    // The grid lists all 12 compacted records, not only the ten shown in the submenu.
    EXPECT_EQ(dialog()->grid()->rowCount(), 12);
    EXPECT_EQ(gridColumn(2).first(), QStringLiteral("09:05:07 5.03.2001"));
    // Reading rewrites the file in its compacted form.
    EXPECT_EQ(readAll(list()).size(), 12 * 264) << "empty slots, repeats and the partial record are gone";
}

TEST_F(ReopenListDialogTest, SubmenuItemsAndTheDialogOpenTheirDocuments) {
    const QString a = fileIn(QStringLiteral("a.php3"), "a\r\n");
    const QString b = fileIn(QStringLiteral("b.sql"), "b\r\n");
    restartWith(recordBytes(a.toUtf8(), kMarch5th2001At090507) +
                recordBytes(b.toUtf8(), kMarch5th2001At090507) +
                recordBytes("/nie/ma/takiego.php", kMarch5th2001At090507));
    // Item 1 is b.
    submenu()->actions().at(1)->trigger();
    EXPECT_EQ(ws().activePage()->document()->caption(), QStringLiteral("b.sql"));
    EXPECT_EQ(ws().activePage()->keywordBarKind(), DocumentKind::Sql);

    run(cmd::FileReopenMore);
    ASSERT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(dialog()->isModal());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Otwórz ponownie"));
    // Nothing selected: "&Otwórz" opens nothing.
    dialog()->openButton()->click();
    EXPECT_FALSE(dialog()->isVisible());
    // Two pages: the start-up document and b.
    EXPECT_EQ(ws().count(), 2);
    // A selected row opens and closes the dialog.
    run(cmd::FileReopenMore);
    dialog()->grid()->setCurrentCell(0, 1);
    dialog()->openButton()->click();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(ws().activePage()->document()->caption(), QStringLiteral("a.php3"));
    // A double-click opens and keeps the dialog open; a missing file opens nothing.
    run(cmd::FileReopenMore);
    dialog()->grid()->setCurrentCell(1, 1);
    emit dialog()->grid()->cellDoubleClicked(1, 1);
    EXPECT_TRUE(dialog()->isVisible());
    // Row 1 is b, already open from the submenu, yet the page count still rises from 3 to 4.
    EXPECT_EQ(ws().count(), 4);
    dialog()->grid()->setCurrentCell(2, 1);
    emit dialog()->grid()->cellDoubleClicked(2, 1);
    // The third path does not exist, so nothing opens and no prompt is asked.
    EXPECT_EQ(ws().count(), 4);
    EXPECT_TRUE(prompts.asked().empty());
    dialog()->okButton()->click();
    EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(ReopenListDialogTest, ClearingEmptiesTheFileTheSubmenuAndTheGrid) {
    saveDocument(QStringLiteral("a.php"));
    saveDocument(QStringLiteral("b.php"));
    run(cmd::FileReopenMore);
    dialog()->clearButton()->click();
    EXPECT_TRUE(QFile::exists(list()));
    // The file is kept but emptied.
    EXPECT_EQ(readAll(list()).size(), 0);
    EXPECT_EQ(items(), (QStringList{"-", "&Więcej..."}));
    // The grid keeps one empty row after clearing.
    EXPECT_EQ(dialog()->grid()->rowCount(), 1);
    EXPECT_EQ(gridColumn(1), QStringList{QString()});
    EXPECT_TRUE(dialog()->isVisible());
    dialog()->openButton()->click(); // the empty row names no file
    // Three pages: the start-up document, a and b.
    EXPECT_EQ(ws().count(), 3);
}

TEST_F(ReopenListDialogTest, APathWithAnAmpersandShowsAsWritten) {
    const QString path = saveDocument(QStringLiteral("a&b.php"));
    QAction* item = submenu()->actions().first();
    // The ampersand is doubled in the menu text so that Qt shows it instead of taking it as a
    // shortcut marker.
    EXPECT_EQ(item->text(), QString(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->trigger();
    // Triggering the item opens the path as written, with a single ampersand.
    EXPECT_EQ(ws().activePage()->document()->origin().shownPath(), path);
}
