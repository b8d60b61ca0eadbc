// The project's code in the editor, through the main window with the user's keys: completion offers
// a function of another file of the document root, Ctrl+B and Ctrl+click open its file at the
// definition, Alt+Left comes back, and a function typed (not saved) in one document is offered in
// another once the typing pauses.
#include "editor/ui/code_editor.h"
#include "editor/ui/completion_list.h"
#include "editor/ui/editor_environment.h"
#include "focused_keys.h"
#include "index/index_snapshot.h"
#include "projects/project_format.h"
#include "projects/ui/project_windows.h"
#include "settings/user_settings.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/wiring/index_windows.h"
#include "shell/ui/wiring/program_parts.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <functional>

using namespace wertan;
using namespace wertan::test;

namespace {

constexpr int kDeadlineMs = 20000;

const QByteArray kFunctions = "<?php\n"
                              "// Zapis danych do pliku.\n"
                              "function zapisz_dane($plik, $dane)\n"
                              "{\n"
                              "    return file_put_contents($plik, $dane) !== false;\n"
                              "}\n"
                              "\n"
                              "class Koszyk\n"
                              "{\n"
                              "    private $pozycje = [];\n"
                              "    public function dodaj($towar) { $this->pozycje[] = $towar; }\n"
                              "    public function suma() { return count($this->pozycje); }\n"
                              "}\n";
const QByteArray kPage = "<?php\n"
                         "require 'inc/funkcje.php';\n"
                         "zapisz_dane('a.txt', 'tekst');\n";

class IndexInTheEditor : public FocusedKeysHarness {
protected:
    QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    QString root;
    QString functionsFile;
    QString pageFile;

    void SetUp() override {
        // The index keeps its cache in this test's own folder.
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
    // Waits until the index of the document root holds a definition of `name`.
    bool indexKnows(const char* name) {
        return QTest::qWaitFor(
            [&] {
                const auto snapshot = wiring().index().snapshot();
                return !wiring().index().isBuilding() &&
                       (!snapshot->functions(name).empty() || !snapshot->classes(name).empty());
            },
            kDeadlineMs);
    }

    QString activePath() { return ws().activePage()->document()->origin().path(); }
    long caret(CodeEditor* editor) { return editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }
    void setCaret(CodeEditor* editor, long position) {
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
    }
    // The 1-based line and the byte offset in that line of the focused editor's caret.
    std::pair<long, long> caretLineAndOffset() {
        CodeEditor* e = focusedEditor();
        if (!e) return {-1, -1};
        const long position = caret(e);
        const long line =
            e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
        const long start =
            e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        return {line + 1, position - start};
    }
    DocumentPage* openPage() {
        DocumentPage* page = ws().openDocument(pageFile, QStringLiteral(".PHP"));
        showWindow();
        return page;
    }
};

TEST_F(IndexInTheEditor, CompletionOffersAFunctionOfAnotherFileAndInsertsItsParentheses) {
    ASSERT_TRUE(indexKnows("zapisz_dane"));
    openPage();
    CodeEditor* editor = focusedEditor();
    ASSERT_NE(editor, nullptr);
    setCaret(editor, editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    typeKeys(QStringLiteral("zap"));
    press(Qt::Key_Space, Qt::ControlModifier);
    CompletionList& php = window->editorEnvironment().phpCompletion();
    ASSERT_TRUE(php.isOpen());
    const QString entry = QStringLiteral("zapisz_dane($plik, $dane) — funkcja");
    ASSERT_TRUE(php.shownTexts().contains(entry)) << php.shownTexts().mid(0, 5).join(u'|').toStdString();
    EXPECT_EQ(php.shownTexts().at(php.position()), entry);
    // The catalogue's functions are offered beside the project's.
    EXPECT_GT(php.shownTexts().size(), 1);
    press(Qt::Key_Return);
    EXPECT_FALSE(php.isOpen());
    // The caret stands between the parentheses, where the arguments go.
    typeKeys(QStringLiteral("'b'"));
    EXPECT_EQ(activeText().substr(kPage.size()), "zapisz_dane('b')");
    // The closing parenthesis typed there steps over the one inserted; typed again, it is added.
    typeKeys(QStringLiteral(");"));
    EXPECT_EQ(activeText().substr(kPage.size()), "zapisz_dane('b');");
    typeKeys(QStringLiteral(")"));
    EXPECT_EQ(activeText().substr(kPage.size()), "zapisz_dane('b');)");
}

TEST_F(IndexInTheEditor, MembersAfterThisComeFromTheClassOnly) {
    ASSERT_TRUE(indexKnows("Koszyk"));
    DocumentPage* page = ws().openDocument(functionsFile, QStringLiteral(".PHP"));
    ASSERT_NE(page, nullptr);
    showWindow();
    CodeEditor* editor = focusedEditor();
    ASSERT_NE(editor, nullptr);
    // Inside "suma", the caret right after "count($this->".
    const std::string text = activeText();
    const std::size_t at = text.find("count($this->pozycje)");
    ASSERT_NE(at, std::string::npos);
    setCaret(editor, long(at + std::string("count($this->").size()));
    press(Qt::Key_Space, Qt::ControlModifier);
    CompletionList& php = window->editorEnvironment().phpCompletion();
    ASSERT_TRUE(php.isOpen());
    QStringList shown = php.shownTexts();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("dodaj($towar) — metoda"),
                                  QStringLiteral("pozycje — właściwość"), QStringLiteral("suma() — metoda")}))
        << shown.join(u'|').toStdString();
    // Only the name after the arrow is completed; a method without parameters leaves the caret after them.
    typeKeys(QStringLiteral("su"));
    press(Qt::Key_Return);
    EXPECT_FALSE(php.isOpen());
    typeKeys(QStringLiteral(" + "));
    EXPECT_NE(activeText().find("return count($this->suma() + pozycje);"), std::string::npos) << activeText();
}

// Both ways of going to the definition open the other file in a tab at the function's name, and
// Alt+Left brings the caret back where it was.
TEST_F(IndexInTheEditor, CtrlBAndCtrlClickOpenTheDefinitionAndAltLeftComesBack) {
    ASSERT_TRUE(indexKnows("zapisz_dane"));
    DocumentPage* page = openPage();
    ASSERT_NE(page, nullptr);
    const long call = long(kPage.indexOf("zapisz_dane(")) + 3;
    struct Way {
        const char* name;
        std::function<void(CodeEditor*)> go;
    };
    const Way ways[] = {
        {"Ctrl+B", [&](CodeEditor*) { press(Qt::Key_B, Qt::ControlModifier); }},
        {"Ctrl+click",
         [&](CodeEditor* editor) {
             const long x = editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, call);
             const long y = editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, call);
             QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier,
                               QPoint(int(x) + 2, int(y) + 3));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(activePath(), pageFile);
        CodeEditor* editor = focusedEditor();
        ASSERT_NE(editor, nullptr);
        setCaret(editor, call);
        const int tabs = ws().count();
        way.go(editor);
        ASSERT_EQ(activePath(), functionsFile);
        EXPECT_EQ(ws().count(), tabs + 1);
        EXPECT_EQ(caretLineAndOffset(), (std::pair<long, long>{3, long(std::string("function ").size())}));
        press(Qt::Key_Left, Qt::AltModifier);
        ASSERT_EQ(activePath(), pageFile);
        ASSERT_NE(focusedEditor(), nullptr);
        EXPECT_EQ(caret(focusedEditor()), call);
        // The definition's tab is closed again for the next way.
        for (int i = 0; i < ws().count(); ++i)
            if (ws().page(i)->document()->origin().path() == functionsFile) ws().activate(i);
        ws().closeActive();
        ws().focusActiveEditor();
    }
    // With no jump left, Alt+Left says so and stays.
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(activePath(), pageFile);
    EXPECT_TRUE(window->statusPanelText(StatusPanel::Hint).startsWith(QStringLiteral("Nie ma dokąd wrócić")));
}

TEST_F(IndexInTheEditor, ANameWithoutDefinitionStaysAndSaysSo) {
    ASSERT_TRUE(indexKnows("zapisz_dane"));
    openPage();
    CodeEditor* editor = focusedEditor();
    ASSERT_NE(editor, nullptr);
    setCaret(editor, long(kPage.indexOf("require")) + 2);
    const int tabs = ws().count();
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(activePath(), pageFile);
    EXPECT_EQ(ws().count(), tabs);
    EXPECT_EQ(wiring().jumpsBack(), 0);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint),
              QStringLiteral("Nie znaleziono definicji tego, co stoi pod kursorem."));
    // A jump that then succeeds takes the note away: it no longer speaks of the caret's place.
    setCaret(editor, long(kPage.indexOf("zapisz_dane")) + 2);
    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(activePath(), functionsFile);
    EXPECT_TRUE(window->statusPanelText(StatusPanel::Hint).isEmpty())
        << window->statusPanelText(StatusPanel::Hint).toStdString();
}

// A function typed in an open document, not saved, is offered in another document once the
// typing pauses; the file on disk is untouched.
TEST_F(IndexInTheEditor, AnUnsavedFunctionIsOfferedInAnotherDocument) {
    ASSERT_TRUE(indexKnows("zapisz_dane"));
    ws().openDocument(functionsFile, QStringLiteral(".PHP"));
    showWindow();
    CodeEditor* editor = focusedEditor();
    ASSERT_NE(editor, nullptr);
    setCaret(editor, editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    typeKeys(QStringLiteral("function wczytaj_dane($plik) {}\n"));
    ASSERT_TRUE(indexKnows("wczytaj_dane"));
    ws().openDocument(pageFile, QStringLiteral(".PHP"));
    showWindow();
    ASSERT_EQ(activePath(), pageFile);
    CodeEditor* page = focusedEditor();
    ASSERT_NE(page, nullptr);
    setCaret(page, page->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    typeKeys(QStringLiteral("wcz"));
    press(Qt::Key_Space, Qt::ControlModifier);
    CompletionList& php = window->editorEnvironment().phpCompletion();
    ASSERT_TRUE(php.isOpen());
    EXPECT_TRUE(php.shownTexts().contains(QStringLiteral("wczytaj_dane($plik) — funkcja")));
    press(Qt::Key_Escape);
    QFile file(functionsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kFunctions);
}

// Opening a project indexes its folder instead of the document root; closing it goes back.
TEST_F(IndexInTheEditor, TheIndexFollowsTheProjectThatOpensAndCloses) {
    ASSERT_TRUE(indexKnows("zapisz_dane"));
    const QString folder = dir.file(QStringLiteral("sklep"));
    ASSERT_TRUE(QDir().mkpath(folder));
    dir.write(QStringLiteral("sklep/zamowienia.php"), "<?php\nfunction zloz_zamowienie($koszyk) {}\n");
    QString error;
    const QString description = folder + QStringLiteral("/sklep.phq");
    ASSERT_TRUE(writeProjectDescription(description, {QStringLiteral("sklep"), folder, false, {}}, &error))
        << error.toStdString();
    ASSERT_TRUE(writeProjectFileList(folder + QStringLiteral("/sklep.phf"), {}, &error))
        << error.toStdString();
    ProjectWindows& projects = *window->parts().projects;
    ASSERT_TRUE(projects.openProjectFile(description));
    EXPECT_EQ(wiring().root(), QDir::cleanPath(folder));
    ASSERT_TRUE(indexKnows("zloz_zamowienie"));
    EXPECT_TRUE(wiring().index().snapshot()->functions("zapisz_dane").empty());
    projects.closeProject();
    EXPECT_EQ(wiring().root(), QDir::cleanPath(root));
    ASSERT_TRUE(indexKnows("zapisz_dane"));
    EXPECT_TRUE(wiring().index().snapshot()->functions("zloz_zamowienie").empty());
}

} // namespace
