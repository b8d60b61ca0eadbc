// Editors are views of their document, with key presses sent where the user's keys go (the widget
// that has the keyboard): a second view of one document shows what the first types, and every way
// a document is opened gives its editor the same completion and keyword bar.
#include "editor/ui/code_editor.h"
#include "editor/ui/completion_list.h"
#include "editor/ui/editor_environment.h"
#include "fake_remote_store.h"
#include "focused_keys.h"
#include "shell/ui/documents/document_page.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

using namespace wertan;
using namespace wertan::test;

namespace {

using DocumentViews = FocusedKeysHarness;

TEST_F(DocumentViews, TypingInOneViewShowsInTheOtherAndClosingTheSplitKeepsTheDocument) {
    showWindow();
    DocumentPage* page = ws().activePage();
    CodeEditor* first = page->firstEditor();
    first->gotoLineColumn(1, 1);
    press(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(page->isSplit());
    EXPECT_EQ(page->splitOrientation(), Qt::Horizontal);
    CodeEditor* second = page->secondEditor();
    ASSERT_EQ(focusedEditor(), second);
    EXPECT_EQ(second->accessibleName(), first->accessibleName());
    EXPECT_EQ(ws().activeEditor(), second);

    // The second view moves on its own; what it types is in the first view at once.
    press(Qt::Key_End, Qt::ControlModifier);
    typeKeys(QStringLiteral("// zażółć"));
    EXPECT_TRUE(first->documentUtf8().ends_with("// zażółć"));
    EXPECT_EQ(page->document()->text().utf8(), first->documentUtf8());
    EXPECT_EQ(first->caretLine(), 1);
    EXPECT_TRUE(page->document()->isChanged());

    // An edit made through the document shows in both views.
    page->document()->text().replace(0, 0, "/* a */");
    EXPECT_TRUE(first->documentUtf8().starts_with("/* a */"));
    EXPECT_TRUE(second->documentUtf8().starts_with("/* a */"));

    // One above the other: the same two views, turned.
    press(Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(page->splitOrientation(), Qt::Vertical);
    EXPECT_EQ(page->secondEditor(), second);

    press(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(page->isSplit());
    EXPECT_EQ(ws().count(), 1);
    EXPECT_EQ(ws().activeEditor(), first);
    EXPECT_TRUE(first->documentUtf8().ends_with("// zażółć"));
    typeKeys(QStringLiteral("x"));
    EXPECT_TRUE(page->document()->text().utf8().starts_with("x/* a */"));
}

TEST_F(DocumentViews, UndoInEitherViewTakesBackTheSameEdit) {
    showWindow();
    DocumentPage* page = ws().activePage();
    const std::string before(page->document()->text().utf8());
    press(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    typeKeys(QStringLiteral("abc"));
    page->firstEditor()->setFocus();
    QApplication::processEvents();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page->document()->text().utf8(), before);
}

// However a document came to be open, Ctrl+Space in its editor opens the PHP completion list and
// its page has the keyword bar with its buttons.
TEST_F(DocumentViews, EveryWayOfOpeningADocumentGivesItsEditorCompletionAndTheKeywordBar) {
    const QString file = fileIn(QStringLiteral("strona.php"), "<?php\n\n");
    const QString other = fileIn(QStringLiteral("inna.php"), "<?php\n\n");
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"the command line", [&] { start({file}); }},
        {"\"Nowy\"", [&] { run(cmd::FileNew); }},
        {"\"Otwórz...\"",
         [&] {
             prompts.queueFiles({other});
             run(cmd::FileOpen);
         }},
        {"a second view", [&] { ws().splitActiveView(Qt::Horizontal); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        showWindow();
        DocumentPage* page = ws().activePage();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->keywordBar(), nullptr);
        EXPECT_FALSE(page->keywordBar()->strip()->findChildren<QToolButton*>().isEmpty());
        ASSERT_NE(focusedEditor(), nullptr);
        press(Qt::Key_Space, Qt::ControlModifier);
        CompletionList& php = window->editorEnvironment().phpCompletion();
        EXPECT_TRUE(php.isOpen());
        press(Qt::Key_Escape);
        EXPECT_FALSE(php.isOpen());
    }
}

} // namespace

namespace {

// "Zapisz wszystko" saves each changed document where it stands: two local files and one remote
// document are written with no tab switched, the remote one through the store, saved once its
// server answers.
TEST_F(DocumentViews, SaveAllWritesEveryChangedDocumentWithoutSwitchingTabs) {
    const QString a = fileIn(QStringLiteral("a.php"), "<?php\n");
    const QString b = fileIn(QStringLiteral("b.php"), "<?php\n");
    const QString working = fileIn(QStringLiteral("praca/c.php"), "<?php\n");
    QStringList stored;
    std::function<void(bool)> answer;
    FakeRemoteStore store(dir.file(QStringLiteral("praca")),
                          [&](const QString& remotePath, std::function<void(bool)> done) {
                              stored << remotePath;
                              answer = std::move(done);
                          });
    ws().store().setRemoteFiles(&store);
    DocumentPage* pages[] = {
        ws().openDocument(a, QStringLiteral(".php")), ws().openDocument(b, QStringLiteral(".php")),
        ws().openDocument(working, QStringLiteral(".php"), QStringLiteral("/www/c.php"), true)};
    for (DocumentPage* page : pages) {
        ASSERT_NE(page, nullptr);
        page->document()->text().replace(0, 0, "// zmiana\n");
        ASSERT_TRUE(page->document()->isChanged());
    }
    ws().activate(0);
    QSignalSpy switched(ws().tabs(), &QTabWidget::currentChanged);
    run(cmd::FileSaveAll);
    EXPECT_EQ(switched.count(), 0);
    EXPECT_EQ(ws().activeIndex(), 0);
    for (const QString& file : {a, b, working})
        EXPECT_TRUE(readAll(file).startsWith("// zmiana")) << file.toStdString();
    ASSERT_EQ(stored, QStringList{QStringLiteral("/www/c.php")});
    EXPECT_FALSE(pages[0]->document()->isChanged());
    EXPECT_FALSE(pages[1]->document()->isChanged());
    EXPECT_TRUE(pages[2]->document()->isChanged()) << "not saved before its server holds it";
    answer(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pages[2]->document()->isChanged(); }, 5000));
    EXPECT_EQ(switched.count(), 0);
}

} // namespace
