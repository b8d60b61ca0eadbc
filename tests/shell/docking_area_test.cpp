// The docking area at the first start: while it holds no window it leaves the room to the editor
// (and to the live preview beside it); a window docked in it gets room again.
#include "main_window_harness.h"
#include "shell/ui/docking.h"

#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

using namespace wertan;
using namespace wertan::test;

namespace {
class DockingArea : public MainWindowHarness {};
} // namespace

TEST_F(DockingArea, EmptyItIsNarrowAndADockedWindowWidensIt) {
    window->resize(1000, 700);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    QApplication::processEvents();
    QWidget* area = window->dockingArea();
    ASSERT_TRUE(area->isVisible());
    EXPECT_LE(area->width(), area->minimumWidth() + 10) << "an empty docking area takes no room";

    // With the live preview beside the editor, the document tabs still fit without scrolling.
    run(cmd::ViewLivePreview);
    QApplication::processEvents();
    run(cmd::FileNew);
    QApplication::processEvents();
    auto* pageControl = window->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    ASSERT_NE(pageControl, nullptr);
    QTabBar* tabs = pageControl->tabBar();
    const QList<QToolButton*> scrollers = tabs->findChildren<QToolButton*>();
    for (QToolButton* b : scrollers)
        EXPECT_FALSE(b->isVisible()) << "the tabs scroll";
    run(cmd::ViewLivePreview);

    QWidget docked;
    docked.setObjectName(QStringLiteral("OknoTestu"));
    docked.setWindowTitle(QStringLiteral("Okno testu"));
    dockWindow(*window, &docked);
    QApplication::processEvents();
    EXPECT_GE(area->width(), 150) << "a docked window gets room";
    floatWindow(*window, &docked);
    QApplication::processEvents();
    EXPECT_LE(area->width(), area->minimumWidth() + 10);
    docked.hide();
}
