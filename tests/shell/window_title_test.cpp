// The main window's title names the active document and says when it has unsaved changes.
#include "main_window_harness.h"
#include "shell/document_names.h"

#include <QTest>

using namespace wertan;
using namespace wertan::test;

namespace {

TEST(WindowTitleText, NamesTheDocumentAndItsUnsavedChanges) {
    EXPECT_EQ(mainWindowTitle(QStringLiteral("index.php"), false), QStringLiteral("index.php — Wertan PHP"));
    EXPECT_EQ(mainWindowTitle(QStringLiteral("index.php"), true), QStringLiteral("*index.php — Wertan PHP"));
    EXPECT_EQ(mainWindowTitle({}, false), QStringLiteral("Wertan PHP"));
}

class WindowTitle : public MainWindowHarness {
protected:
    // The title is brought up to date while the program waits for the user.
    bool titleBecomes(const QString& expected) {
        return QTest::qWaitFor([&] { return window->windowTitle() == expected; }, 2000);
    }
};

TEST_F(WindowTitle, FollowsTheActiveDocumentItsChangesAndItsName) {
    EXPECT_TRUE(titleBecomes(QStringLiteral("Bez nazwy — Wertan PHP")))
        << window->windowTitle().toStdString();
    const QString a = fileIn(QStringLiteral("index.php"), "<?php\n");
    const QString b = fileIn(QStringLiteral("styl.css"), "p {}\n");
    ws().openDocument(a, QStringLiteral(".PHP"));
    ws().openDocument(b, QStringLiteral(".CSS"));
    EXPECT_TRUE(titleBecomes(QStringLiteral("styl.css — Wertan PHP"))) << window->windowTitle().toStdString();
    type(QStringLiteral("a "));
    EXPECT_TRUE(titleBecomes(QStringLiteral("*styl.css — Wertan PHP")))
        << window->windowTitle().toStdString();
    // Another tab: its own name and state.
    ws().tabs()->setCurrentIndex(ws().tabs()->indexOf(ws().page(1)));
    EXPECT_TRUE(titleBecomes(QStringLiteral("index.php — Wertan PHP")))
        << window->windowTitle().toStdString();
    ws().tabs()->setCurrentIndex(ws().tabs()->indexOf(ws().page(2)));
    run(cmd::FileSave);
    EXPECT_TRUE(titleBecomes(QStringLiteral("styl.css — Wertan PHP"))) << window->windowTitle().toStdString();
    // Saved under another name, the title takes it.
    prompts.queueFiles({dir.file(QStringLiteral("nowy.css"))});
    run(cmd::FileSaveAs);
    EXPECT_TRUE(titleBecomes(QStringLiteral("nowy.css — Wertan PHP"))) << window->windowTitle().toStdString();
}

} // namespace
