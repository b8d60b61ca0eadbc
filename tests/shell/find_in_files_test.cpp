// Find and replace in files through the main window with the user's keys, in an open project:
// Ctrl+Shift+F opens the dialog, the search lists every file of the project that calls a function
// (an open document's text in place of its file), the replacement shows a preview and changes
// nothing until it is applied, then changes both files (the closed one on disk in its own encoding
// and line ends), and one undo in the open document brings its text back. A double click on a match
// opens its place.
#include "focused_keys.h"
#include "projects/project_format.h"
#include "projects/ui/project_windows.h"
#include "search/ui/find_in_files_dialog.h"
#include "search/ui/find_results_panel.h"
#include "settings/user_settings.h"
#include "shell/ui/wiring/find_in_files_windows.h"
#include "shell/ui/wiring/index_windows.h"
#include "shell/ui/wiring/program_parts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace wertan;
using namespace wertan::test;

namespace {

constexpr int kDeadlineMs = 20000;

// Windows-1250 with CR LF: the definition and a call.
const QByteArray kFunctions = "<?php\r\n"
                              "// Zapis danych do pliku (\xBF\xF3\xB3w).\r\n"
                              "function zapisz_dane($plik, $dane)\r\n"
                              "{\r\n"
                              "    return file_put_contents($plik, $dane) !== false;\r\n"
                              "}\r\n"
                              "zapisz_dane('log.txt', 'start');\r\n";
// UTF-8 with LF: a call, and a name that only starts like the function.
const QByteArray kPage = "<?php\n"
                         "require 'inc/funkcje.php';\n"
                         "// Zażółć gęślą jaźń.\n"
                         "zapisz_dane('a.txt', 'tekst');\n"
                         "zapisz_dane_stare();\n";

class FindInFilesInTheWindow : public FocusedKeysHarness {
protected:
    QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    QString root;
    QString functionsFile;
    QString pageFile;

    void SetUp() override {
        qputenv("XDG_CACHE_HOME", dir.file(QStringLiteral("cache")).toUtf8());
        FocusedKeysHarness::SetUp();
        // The project's folder is searched, not the document root beside it.
        root = dir.file(QStringLiteral("sklep"));
        QDir().mkpath(root + QStringLiteral("/inc"));
        functionsFile = dir.write(QStringLiteral("sklep/inc/funkcje.php"), kFunctions);
        pageFile = dir.write(QStringLiteral("sklep/index.php"), kPage);
        QDir().mkpath(dir.file(QStringLiteral("www")));
        dir.write(QStringLiteral("www/inny.php"), "<?php zapisz_dane('inny projekt');\n");
        window->currentSettings().change(
            [this](UserSettings& s) { s.documentRoot = dir.file(QStringLiteral("www")); });
        QString error;
        const QString description = root + QStringLiteral("/sklep.phq");
        ASSERT_TRUE(writeProjectDescription(description, {QStringLiteral("sklep"), root, false, {}}, &error))
            << error.toStdString();
        ASSERT_TRUE(writeProjectFileList(root + QStringLiteral("/sklep.phf"), {}, &error))
            << error.toStdString();
        ASSERT_TRUE(window->parts().projects->openProjectFile(description));
    }
    void TearDown() override {
        window.reset();
        savedCache.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", savedCache);
    }

    FindInFilesWiring& wiring() { return *window->parts().findInFiles; }
    search::FindInFilesDialog& dialog() { return *wiring().dialog(); }
    search::FindResultsPanel& panel() { return *wiring().panel(); }

    // The page open, the dialog opened with Ctrl+Shift+F and the search text typed into it.
    void openDialogAndType(const QString& text) {
        ASSERT_NE(ws().openDocument(pageFile, QStringLiteral(".PHP")), nullptr);
        showWindow();
        ASSERT_NE(focusedEditor(), nullptr);
        press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(dialog().isVisible());
        // The window manager activates the new window (the offscreen platform leaves that to the test).
        QApplication::setActiveWindow(&dialog());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
        ASSERT_EQ(QApplication::focusWidget(), dialog().findField())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << " "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        EXPECT_EQ(dialog().folder(), QDir::cleanPath(root)) << "the open project's folder";
        typeKeys(text);
    }
    // A key that clicks a button of the dialog (its letter with Alt, or Return for the default
    // button): the button is clicked a moment later, as it is drawn pressed first.
    void clickByKey(QAbstractButton* button, int key, Qt::KeyboardModifiers modifiers = Qt::AltModifier) {
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        press(key, modifiers);
        ASSERT_TRUE(clicked.count() > 0 || clicked.wait(kDeadlineMs)) << button->text().toStdString();
    }
    bool searchEnds() {
        return QTest::qWaitFor([&] { return !wiring().search().isRunning(); }, kDeadlineMs);
    }
    // The files listed, as the panel names them.
    QStringList listedFiles() {
        QStringList files;
        for (int i = 0; i < panel().tree()->topLevelItemCount(); ++i)
            files << panel().tree()->topLevelItem(i)->text(0);
        return files;
    }
    std::string documentText() { return std::string(ws().pageOfFile(pageFile)->document()->text().utf8()); }
};

TEST_F(FindInFilesInTheWindow, ListsEveryFileThatCallsTheFunction) {
    openDialogAndType(QStringLiteral("zapisz_dane"));
    clickByKey(dialog().wholeWordsBox(), Qt::Key_C); // "Tylko &całe słowa"
    EXPECT_TRUE(dialog().wholeWordsBox()->isChecked());
    clickByKey(dialog().findButton(), Qt::Key_Return, Qt::NoModifier);
    ASSERT_TRUE(searchEnds());
    EXPECT_TRUE(wiring().dock()->isVisible());
    EXPECT_EQ(listedFiles(), (QStringList{QStringLiteral("inc/funkcje.php (2)"),
                                          QStringLiteral("index.php (1, otwarty dokument)")}));
    EXPECT_TRUE(
        panel().statusLabel()->text().startsWith(QStringLiteral("„zapisz_dane”: 3 wystąpienia w 2 plikach")))
        << panel().statusLabel()->text().toStdString();

    // A double click on the call in the other file opens it with the call selected.
    QTreeWidgetItem* call = panel().tree()->topLevelItem(0)->child(1);
    EXPECT_EQ(call->text(0), QStringLiteral("7:1"));
    QTreeWidget* tree = panel().tree();
    tree->scrollToItem(call);
    const QPoint at = tree->visualItemRect(call).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    ASSERT_NE(ws().activePage(), nullptr);
    EXPECT_EQ(ws().activePage()->document()->origin().path(), functionsFile);
    EXPECT_EQ(ws().activeEditor()->selectedText(), QStringLiteral("zapisz_dane"));
    EXPECT_EQ(ws().activeEditor()->caretLine(), 7);
}

TEST_F(FindInFilesInTheWindow, ReplacesBothFilesAfterThePreviewAndOneUndoTakesItBack) {
    openDialogAndType(QStringLiteral("zapisz_dane"));
    clickByKey(dialog().wholeWordsBox(), Qt::Key_C); // whole words: zapisz_dane_stare stays
    press(Qt::Key_N, Qt::AltModifier);               // "Zamień &na:"
    ASSERT_EQ(QApplication::focusWidget(), dialog().replaceField());
    typeKeys(QStringLiteral("zachowaj_dane"));
    clickByKey(dialog().replaceButton(), Qt::Key_P); // "Zamień z &podglądem..."
    ASSERT_TRUE(searchEnds());
    ASSERT_EQ(listedFiles().size(), 2);
    // The preview changes nothing.
    EXPECT_EQ(readAll(functionsFile), kFunctions);
    EXPECT_EQ(documentText(), kPage.toStdString());
    QPushButton* apply = panel().applyButton();
    ASSERT_TRUE(apply->isVisible());
    ASSERT_TRUE(apply->isEnabled());

    QSignalSpy applied(&wiring(), &FindInFilesWiring::changesApplied);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(applied.count() > 0 || applied.wait(kDeadlineMs));
    QByteArray expected = kFunctions;
    expected.replace("zapisz_dane", "zachowaj_dane");
    EXPECT_EQ(readAll(functionsFile), expected) << "Windows-1250 and CR LF kept";
    std::string changed = kPage.toStdString();
    changed.replace(changed.find("zapisz_dane('a"), 11, "zachowaj_dane");
    EXPECT_EQ(documentText(), changed);
    EXPECT_TRUE(ws().pageOfFile(pageFile)->document()->isChanged());
    EXPECT_TRUE(
        panel().statusLabel()->text().startsWith(QStringLiteral("Zamieniono 3 wystąpienia w 2 plikach")))
        << panel().statusLabel()->text().toStdString();

    // One undo in the open document brings its text back.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ws().focusActiveEditor();
    ASSERT_NE(focusedEditor(), nullptr);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(documentText(), kPage.toStdString());
}

// Unchecked matches stay, and a file changed after the search is left as it is with a note.
TEST_F(FindInFilesInTheWindow, KeepsUncheckedMatchesAndAFileChangedSinceTheSearch) {
    openDialogAndType(QStringLiteral("zapisz_dane"));
    press(Qt::Key_N, Qt::AltModifier);
    typeKeys(QStringLiteral("x"));
    clickByKey(dialog().replaceButton(), Qt::Key_P);
    ASSERT_TRUE(searchEnds());
    // The page: its only call unchecked; the other file changed on the disk after the search.
    QTreeWidgetItem* page = panel().tree()->topLevelItem(1);
    ASSERT_TRUE(page->text(0).startsWith(QStringLiteral("index.php")));
    page->setCheckState(0, Qt::Unchecked);
    const QByteArray edited = kFunctions + "// zmiana\r\n";
    dir.write(QStringLiteral("sklep/inc/funkcje.php"), edited);
    QSignalSpy applied(&wiring(), &FindInFilesWiring::changesApplied);
    QTest::mouseClick(panel().applyButton(), Qt::LeftButton);
    ASSERT_TRUE(applied.count() > 0 || applied.wait(kDeadlineMs));
    EXPECT_EQ(readAll(functionsFile), edited);
    EXPECT_EQ(documentText(), kPage.toStdString());
    const QStringList listed = listedFiles();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first(), QStringLiteral("Nie zmieniono (1)"));
    EXPECT_TRUE(panel().tree()->topLevelItem(0)->child(0)->text(0).contains(
        QStringLiteral("zmienił się od wyszukiwania")));
}

TEST_F(FindInFilesInTheWindow, AWrongExpressionIsToldInTheDialog) {
    openDialogAndType(QStringLiteral("zapisz_dane("));
    clickByKey(dialog().regexBox(), Qt::Key_W); // "&Wyrażenie regularne"
    clickByKey(dialog().findButton(), Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(wiring().search().isRunning());
    EXPECT_FALSE(wiring().dock()->isVisible());
    const QLabel* note = dialog().findChild<QLabel*>(QStringLiteral("Note"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Błędne wyrażenie regularne")))
        << note->text().toStdString();
}

// With WERTAN_SCREENSHOT_DIR set: the dialog beside the results of a replacement's preview.
TEST_F(FindInFilesInTheWindow, Screenshot) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the picture";
    openDialogAndType(QStringLiteral("zapisz_dane"));
    clickByKey(dialog().wholeWordsBox(), Qt::Key_C);
    press(Qt::Key_N, Qt::AltModifier);
    typeKeys(QStringLiteral("zachowaj_dane"));
    clickByKey(dialog().replaceButton(), Qt::Key_P);
    ASSERT_TRUE(searchEnds());
    window->resize(1100, 700);
    wiring().dock()->resize(wiring().dock()->width(), 260);
    QApplication::processEvents();
    QPixmap shot = window->grab();
    QPainter painter(&shot);
    const QPixmap box = dialog().grab();
    const QPoint corner(shot.width() - box.width() - 20, 60);
    painter.drawPixmap(corner, box);
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect(corner, box.size()).adjusted(-1, -1, 0, 0));
    painter.end();
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("find-in-files.png"))));
}

} // namespace
