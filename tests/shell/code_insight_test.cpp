// The project's code beside the editor, through the main window with the user's keys: the uses of
// a function listed in "Odwołania" and opened from there, the outline following the caret and
// jumping on a click, a function found by part of its name, signature help while the arguments are
// typed, and a misspelt call marked in the text and listed in "Problemy".
#include "editor/ui/code_editor.h"
#include "focused_keys.h"
#include "index/project_index.h"
#include "index/ui/code_panels.h"
#include "settings/user_settings.h"
#include "shell/commands/command_ids.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/wiring/code_insight_windows.h"
#include "shell/ui/wiring/index_windows.h"
#include "shell/ui/wiring/program_parts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

using namespace wertan;
using namespace wertan::test;

namespace {

constexpr int kDeadlineMs = 20000;

const QByteArray kFunctions = "<?php\n"
                              "/**\n"
                              " * Zapisuje dane w pliku.\n"
                              " */\n"
                              "function zapisz_dane($plik, $dane)\n"
                              "{\n"
                              "    return file_put_contents($plik, $dane) !== false;\n"
                              "}\n"
                              "\n"
                              "class Koszyk\n"
                              "{\n"
                              "    private $pozycje = [];\n"
                              "    public function dodaj($towar)\n"
                              "    {\n"
                              "        $this->pozycje[] = $towar;\n"
                              "        zapisz_dane('koszyk.txt', $towar);\n"
                              "    }\n"
                              "}\n";
const QByteArray kPage = "<?php\n"
                         "require 'inc/funkcje.php';\n"
                         "zapisz_dane('a.txt', 'tekst');\n";

class CodeInsightInTheWindow : public FocusedKeysHarness {
protected:
    QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    QString root;
    QString functionsFile;
    QString pageFile;

    void SetUp() override {
        qputenv("XDG_CACHE_HOME", dir.file(QStringLiteral("cache")).toUtf8());
        FocusedKeysHarness::SetUp();
        root = dir.file(QStringLiteral("www"));
        QDir().mkpath(root + QStringLiteral("/inc"));
        functionsFile = dir.write(QStringLiteral("www/inc/funkcje.php"), kFunctions);
        pageFile = dir.write(QStringLiteral("www/index.php"), kPage);
        window->currentSettings().change([this](UserSettings& s) { s.documentRoot = root; });
    }
    void TearDown() override {
        window.reset();
        savedCache.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", savedCache);
    }

    IndexWiring& wiring() { return *window->parts().index; }
    CodeInsight& insight() { return *wiring().insight(); }
    bool indexReady() {
        return QTest::qWaitFor(
            [&] {
                return !wiring().index().isBuilding() &&
                       !wiring().index().snapshot()->functions("zapisz_dane").empty();
            },
            kDeadlineMs);
    }
    QString activePath() { return ws().activePage()->document()->origin().path(); }
    void setCaret(CodeEditor* editor, long position) {
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
    }
    CodeEditor* open(const QString& path) {
        ws().openDocument(path, QStringLiteral(".PHP"));
        showWindow();
        return focusedEditor();
    }
    // The focused editor's 1-based caret line.
    long caretLine() {
        CodeEditor* e = focusedEditor();
        return e ? e->caretLine() : -1;
    }
    QPoint centreOf(QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        // A narrow docking area may show only the start of a row.
        const QRect row = tree->visualItemRect(item);
        return QPoint(std::min(row.center().x(), tree->viewport()->width() / 2), row.center().y());
    }
};

TEST_F(CodeInsightInTheWindow, ReferencesListBothCallSitesAndADoubleClickOpensOne) {
    ASSERT_TRUE(indexReady());
    CodeEditor* editor = open(pageFile);
    ASSERT_NE(editor, nullptr);
    setCaret(editor, long(kPage.indexOf("zapisz_dane(")) + 4);
    press(Qt::Key_F7, Qt::AltModifier);
    ReferencesPanel& panel = insight().references();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible() && panel.rowCount() == 2; }, kDeadlineMs));
    const QString sep = QDir::separator();
    EXPECT_EQ(panel.rowText(0),
              QStringLiteral("inc%1funkcje.php|16|zapisz_dane('koszyk.txt', $towar);").arg(sep));
    EXPECT_EQ(panel.rowText(1), QStringLiteral("index.php|3|zapisz_dane('a.txt', 'tekst');"));
    EXPECT_EQ(panel.summary()->text(), QStringLiteral("Odwołania do „zapisz_dane”: 2"));
    // A double click opens the other file at the call.
    QTreeWidget* list = panel.list();
    // The docking area makes room for the panel once the events of the moment are handled.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !list->visualItemRect(list->topLevelItem(1)).isEmpty(); }, kDeadlineMs));
    // A press first, as the user's first click of the two.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, list->topLevelItem(0)));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, list->topLevelItem(0)));
    ASSERT_EQ(activePath(), functionsFile);
    EXPECT_EQ(caretLine(), 16);
    // Enter on the other row comes back to the page.
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(1));
    press(Qt::Key_Return);
    ASSERT_EQ(activePath(), pageFile);
    EXPECT_EQ(caretLine(), 3);
}

TEST_F(CodeInsightInTheWindow, ANameWithoutUsesSaysSo) {
    ASSERT_TRUE(indexReady());
    CodeEditor* editor = open(pageFile);
    ASSERT_NE(editor, nullptr);
    setCaret(editor, 1); // inside "<?php"
    press(Qt::Key_F7, Qt::AltModifier);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint),
              QStringLiteral("Pod kursorem nie stoi nazwa funkcji, klasy, metody ani stałej."));
    EXPECT_FALSE(insight().references().isVisible());
}

TEST_F(CodeInsightInTheWindow, TheOutlineFollowsTheCaretAndAClickJumps) {
    ASSERT_TRUE(indexReady());
    CodeEditor* editor = open(functionsFile);
    ASSERT_NE(editor, nullptr);
    press(Qt::Key_F12, Qt::ControlModifier);
    OutlinePanel& outline = insight().outlinePanel();
    ASSERT_TRUE(outline.isVisible());
    QStringList items;
    for (int i = 0; i < outline.itemCount(); ++i)
        items << outline.itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("zapisz_dane($plik, $dane) — funkcja"),
                                  QStringLiteral("Koszyk — klasa"), QStringLiteral("pozycje — właściwość"),
                                  QStringLiteral("dodaj($towar) — metoda")}));
    // The caret into the method's body, with keys: the method is selected.
    ws().focusActiveEditor();
    setCaret(editor, long(kFunctions.indexOf("$this->pozycje")));
    press(Qt::Key_Right);
    // The editor tells of its caret when it next updates its view.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outline.selectedItem() == 3; }, kDeadlineMs));
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outline.selectedItem() == -1; }, kDeadlineMs));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outline.selectedItem() == 0; }, kDeadlineMs))
        << "on the line of the function's name";
    // A click on the class puts the caret on its name.
    QTreeWidget* tree = outline.tree();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !tree->visualItemRect(tree->topLevelItem(1)).isEmpty(); }, kDeadlineMs));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(tree, tree->topLevelItem(1)));
    ASSERT_EQ(activePath(), functionsFile);
    EXPECT_EQ(caretLine(), 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return outline.selectedItem() == 1; }, kDeadlineMs));
}

TEST_F(CodeInsightInTheWindow, SymbolSearchFindsAFunctionByPartOfItsNameAndOpensIt) {
    ASSERT_TRUE(indexReady());
    open(pageFile);
    press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    SymbolSearchDialog& search = insight().symbolSearch();
    ASSERT_TRUE(search.isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&search));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == search.line(); }, kDeadlineMs));
    const QString sep = QDir::separator();
    struct Case {
        const char* typed;
        QString first;
    };
    const Case cases[] = {
        {"dane", QStringLiteral("zapisz_dane($plik, $dane) — funkcja    inc%1funkcje.php:5").arg(sep)},
        {"zD", QStringLiteral("zapisz_dane($plik, $dane) — funkcja    inc%1funkcje.php:5").arg(sep)},
        {"koszyk::dod", QString()}, // no symbol is named so
        {"dod", QStringLiteral("Koszyk::dodaj($towar) — metoda    inc%1funkcje.php:13").arg(sep)},
    };
    for (const Case& c : cases) {
        search.line()->selectAll();
        typeKeys(QString::fromUtf8(c.typed));
        const QStringList shown = search.shownTexts();
        EXPECT_EQ(shown.value(0), c.first) << c.typed << ": " << shown.join(u'|').toStdString();
    }
    search.line()->selectAll();
    typeKeys(QStringLiteral("zapisz"));
    press(Qt::Key_Return);
    EXPECT_FALSE(search.isVisible());
    ASSERT_EQ(activePath(), functionsFile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedEditor() != nullptr; }, kDeadlineMs));
    EXPECT_EQ(caretLine(), 5);
}

TEST_F(CodeInsightInTheWindow, SignatureHelpShowsTheParametersAndTheDocComment) {
    ASSERT_TRUE(indexReady());
    CodeEditor* editor = open(pageFile);
    ASSERT_NE(editor, nullptr);
    setCaret(editor, long(kPage.size()));
    // The signature is found off the UI thread: the tip comes once it is.
    const auto tipShown = [&] {
        return QTest::qWaitFor([&] { return editor->callTipShown(); }, kDeadlineMs);
    };
    const auto tipHidden = [&] {
        return QTest::qWaitFor([&] { return !editor->callTipShown(); }, kDeadlineMs);
    };
    // Long enough for any answer still on its way (and a pause's update) to have come.
    const auto answersCome = [] { QTest::qWait(600); };
    typeKeys(QStringLiteral("zapisz_dane("));
    ASSERT_TRUE(tipShown());
    EXPECT_EQ(editor->callTipText(), QStringLiteral("zapisz_dane($plik, $dane)\nZapisuje dane w pliku."));
    typeKeys(QStringLiteral("'b', "));
    answersCome();
    EXPECT_TRUE(editor->callTipShown());
    typeKeys(QStringLiteral("'c');"));
    EXPECT_TRUE(tipHidden());
    // Moving back into the arguments does not bring it up; typing a comma there does.
    setCaret(editor, long(kPage.size()) + 12);
    press(Qt::Key_Right);
    answersCome();
    EXPECT_FALSE(editor->callTipShown());
    typeKeys(QStringLiteral("1,"));
    EXPECT_TRUE(tipShown());
    // Keys that do not end the call keep the tip while it follows the caret.
    typeKeys(QStringLiteral(" 2"));
    answersCome();
    EXPECT_TRUE(editor->callTipShown());
}

TEST_F(CodeInsightInTheWindow, AMisspeltCallIsMarkedWithAPolishMessageAndListed) {
    ASSERT_TRUE(indexReady());
    CodeEditor* editor = open(pageFile);
    ASSERT_NE(editor, nullptr);
    setCaret(editor, long(kPage.size()));
    typeKeys(QStringLiteral("zapisz_dnae('x', 'y');"));
    press(Qt::Key_Return);
    typeKeys(QStringLiteral("strlen();"));
    const QString unknown = QStringLiteral(
        "Nieznana funkcja „zapisz_dnae”: nie definiuje jej ani projekt, ani zainstalowane PHP.");
    const QString count = QStringLiteral("Funkcja PHP „strlen” przyjmuje argumentów: 1, a podano: 0.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return insight().problemsOf(pageFile).size() == 2; }, kDeadlineMs));
    const long misspelt = long(kPage.size()) + 2;
    EXPECT_EQ(editor->problemAt(misspelt), unknown);
    EXPECT_EQ(editor->problemAt(long(kPage.size()) + 24), count);
    EXPECT_TRUE(editor->problemAt(2).isEmpty());
    // The caret on the mark tells the message in the status bar.
    setCaret(editor, misspelt);
    press(Qt::Key_Right);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window->statusPanelText(StatusPanel::Hint) == unknown; }, kDeadlineMs))
        << window->statusPanelText(StatusPanel::Hint).toStdString();
    // Alt+6 lists them; Enter on a row goes there.
    press(Qt::Key_6, Qt::AltModifier);
    ProblemsPanel& panel = insight().problems();
    ASSERT_TRUE(panel.isVisible());
    ASSERT_EQ(panel.rowCount(), 2);
    EXPECT_EQ(panel.rowText(0), QStringLiteral("index.php|4|") + unknown);
    EXPECT_EQ(panel.rowText(1), QStringLiteral("index.php|5|") + count);
    // Fixing the name takes the mark away once the typing pauses.
    setCaret(editor, long(kPage.size()) + 11); // after "zapisz_dnae"
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    typeKeys(QStringLiteral("ane"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return insight().problemsOf(pageFile).size() == 1; }, kDeadlineMs));
    EXPECT_TRUE(editor->problemAt(misspelt).isEmpty());
    EXPECT_EQ(panel.rowCount(), 1);
}

// Files outside the indexed folder are checked unless the user turns it off; the choice is kept.
TEST_F(CodeInsightInTheWindow, FilesOutsideTheProjectAreCheckedOnlyWhenTheUserWishes) {
    ASSERT_TRUE(indexReady());
    const QString outside = dir.write(QStringLiteral("inne/luzny.php"), "<?php\nnieznana_funkcja();\n");
    CodeEditor* editor = open(outside);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return insight().problemsOf(outside).size() == 1; }, kDeadlineMs));
    QAction* option = window->action(cmd::ViewProblemsOutsideProject);
    ASSERT_TRUE(option->isChecked());
    option->trigger();
    EXPECT_FALSE(option->isChecked());
    EXPECT_TRUE(insight().problemsOf(outside).empty());
    EXPECT_TRUE(editor->problemRanges().empty());
    EXPECT_EQ(window->services().settingsStore.readInt(QStringLiteral("\\Software\\Wertan PHP\\CodeIndex"),
                                                       QStringLiteral("ProblemsOutsideProject")),
              0);
}

} // namespace

namespace {

// The pictures of the documentation: the references panel, the outline and the problems, each in
// the whole main window. WERTAN_SCREENSHOT_DIR names the folder to write them to.
TEST_F(CodeInsightInTheWindow, PicturesForTheDocumentation) {
    const QString folder = qEnvironmentVariable("WERTAN_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set WERTAN_SCREENSHOT_DIR to write the pictures";
    ASSERT_TRUE(indexReady());
    window->resize(1366, 740);
    CodeEditor* editor = open(pageFile);
    ASSERT_NE(editor, nullptr);
    auto save = [&](const char* name, QWidget* panel) {
        // The docking area takes its width once the events of the moment are handled; then it is
        // widened as a user would drag it, so the lines' texts show.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->width() > 100; }, kDeadlineMs));
        if (auto* splitter = qobject_cast<QSplitter*>(window->dockingArea()->parentWidget())) {
            const QList<int> sizes = splitter->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            splitter->setSizes(splitter->indexOf(window->dockingArea()) == 0 ? QList<int>{460, total - 460}
                                                                             : QList<int>{total - 460, 460});
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->width() > 400; }, kDeadlineMs));
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QString::fromLatin1(name))));
    };

    setCaret(editor, long(kPage.indexOf("zapisz_dane(")) + 4);
    press(Qt::Key_F7, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return insight().references().rowCount() == 2; }, kDeadlineMs));
    save("references-panel.png", &insight().references());
    insight().references().hide();

    ws().openDocument(functionsFile, QStringLiteral(".PHP"));
    ws().focusActiveEditor();
    press(Qt::Key_F12, Qt::ControlModifier);
    CodeEditor* functions = focusedEditor();
    ASSERT_NE(functions, nullptr);
    setCaret(functions, long(kFunctions.indexOf("$this->pozycje")));
    press(Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return insight().outlinePanel().selectedItem() == 3; }, kDeadlineMs));
    save("outline-panel.png", &insight().outlinePanel());
    insight().outlinePanel().hide();

    for (int i = 0; i < ws().count(); ++i)
        if (ws().page(i)->document()->origin().path() == pageFile) ws().activate(i);
    ws().focusActiveEditor();
    setCaret(editor, long(kPage.size()));
    typeKeys(QStringLiteral("zapisz_dnae('x', 'y');"));
    press(Qt::Key_Return);
    typeKeys(QStringLiteral("strlen();"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return insight().problemsOf(pageFile).size() == 2; }, kDeadlineMs));
    setCaret(editor, long(kPage.size()) + 2);
    press(Qt::Key_Right);
    press(Qt::Key_6, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->statusPanelText(StatusPanel::Hint).startsWith(QStringLiteral("Nieznana")); },
        kDeadlineMs));
    save("diagnostics.png", &insight().problems());
}

} // namespace

// A document larger than the index reads is passed by: its calls are not checked nor its names
// looked up, and the status bar says why. The other files' code insight goes on.
TEST_F(CodeInsightInTheWindow, ADocumentTooLargeToIndexIsPassedByAndSaysSo) {
    QByteArray large = "<?php\nnieznana_funkcja(1);\nzapisz_dane('a', 'b');\n/*";
    large += QByteArray(int(index::kLargestIndexedBytes) + 1 - int(large.size()) - 3, 'x');
    large += "*/\n";
    const QString largeFile = dir.write(QStringLiteral("www/duzy.php"), large);
    ASSERT_TRUE(indexReady());
    wiring().index().fileChanged(largeFile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wiring().index().snapshot()->file(largeFile) != nullptr; },
                                kDeadlineMs));
    EXPECT_TRUE(wiring().index().snapshot()->file(largeFile)->symbols->references.empty());
    CodeEditor* editor = open(largeFile);
    ASSERT_NE(editor, nullptr);
    const QString told = QStringLiteral("Plik „duzy.php” ma ponad 20 MB: indeks kodu go pomija.");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->statusPanelText(StatusPanel::Hint) == told; }, kDeadlineMs))
        << window->statusPanelText(StatusPanel::Hint).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return insight().checksDone(); }, kDeadlineMs));
    EXPECT_TRUE(insight().problemsOf(largeFile).empty());
    // Edited, it is not checked either; Ctrl+B on a call says why nothing is found.
    setCaret(editor, 6);
    typeKeys(QStringLiteral("nieznana_druga();\n"));
    window->setStatusPanel(StatusPanel::Hint, QString());
    setCaret(editor, 8);
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint), told);
    EXPECT_EQ(activePath(), largeFile);
    QTest::qWait(600); // the typing pause and any check it could start
    ASSERT_TRUE(QTest::qWaitFor([&] { return insight().checksDone(); }, kDeadlineMs));
    EXPECT_TRUE(insight().problemsOf(largeFile).empty());
    // The project's other names are still known.
    EXPECT_FALSE(wiring().index().snapshot()->functions("zapisz_dane").empty());
}
