// The clipboard view: what the clipboard holds, following its changes, and a new document from it.
#include "main_window_harness.h"
#include "shell/ui/clipboard_window.h"

#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace wertan;
using namespace wertan::test;

namespace {
// Opens through the main-window harness. view() returns the first ClipboardWindow child of the
// main window, or null if there is none.
class ClipboardView : public MainWindowHarness {
protected:
    ClipboardWindow* view() { return window->findChild<ClipboardWindow*>(); }
};
} // namespace

TEST_F(ClipboardView, ShowsTheClipboardAndFollowsItsChangesWhileOpen) {
    QApplication::clipboard()->setText(QStringLiteral("pierwszy tekst"));
    run(cmd::EditShowClipboard);
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->isVisible());
    EXPECT_TRUE(view()->isModal());
    EXPECT_EQ(view()->windowTitle(), QStringLiteral("Podgląd schowka"));
    EXPECT_EQ(view()->newDocumentButton()->text(),
              QStringLiteral("Utwórz nowy dokument z zawartości schowka"));
    EXPECT_EQ(view()->newDocumentButton()->toolTip(),
              QStringLiteral("Tworzy nowy dokument i wstawia do niego zawartość schowka."));
    EXPECT_EQ(view()->textView()->toPlainText(), QStringLiteral("pierwszy tekst"));
    // While the view is open it takes up clipboard changes at once, without any event processing
    // in the test.
    QApplication::clipboard()->setText(QStringLiteral("drugi tekst"));
    EXPECT_EQ(view()->textView()->toPlainText(), QStringLiteral("drugi tekst"));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    // Page 1 of the viewer's stacked widget holds the picture.
    EXPECT_EQ(view()->viewer()->currentIndex(), 1) << "a picture is shown as a picture";
    EXPECT_EQ(view()->pictureView()->pixmap().size(), QSize(8, 6));
    view()->findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
    EXPECT_FALSE(view()->isVisible());
    // Closing with BtnOK adds no document, so only the document that existed at start-up remains.
    EXPECT_EQ(ws().count(), 1);
}

TEST_F(ClipboardView, TheTopButtonMakesANewDocumentOfTheClipboardText) {
    QApplication::clipboard()->setText(QStringLiteral("<?php echo 'schowek'; ?>"));
    run(cmd::EditShowClipboard);
    // The button closes the view and opens a second, untitled document.
    view()->newDocumentButton()->click();
    EXPECT_FALSE(view()->isVisible());
    ASSERT_EQ(ws().count(), 2);
    EXPECT_EQ(ws().activePage()->document()->caption(), QStringLiteral("Bez nazwy1"));
    EXPECT_EQ(activeText(), "<?php echo 'schowek'; ?>") << "the template is replaced by the clipboard text";
}
