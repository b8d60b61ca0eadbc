// The main window on small screens: at twice the scale a 1366×768 screen (less its panel) gives
// the window 683×364 of its own units, and the window, with a document and the live preview open,
// must fit there; the tool rows scroll rather than widen it.
#include "main_window_harness.h"
#include "shell/commands/command_ids.h"

#include <QLayout>
#include <QScreen>
#include <QtTest/QTest>

using namespace wertan;
using namespace wertan::test;

namespace {
class ScreenFit : public MainWindowHarness {
protected:
    // The widgets whose smallest size alone is wider or taller than the room: what to look at when
    // the window does not fit.
    std::string widestParts(const QSize& room) {
        std::string parts;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window.get())) continue;
            const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
            if (least.width() > room.width() || least.height() > room.height())
                parts += std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() +
                         " " + std::to_string(least.width()) + "x" + std::to_string(least.height()) + "; ";
        }
        return parts;
    }
};
} // namespace

TEST_F(ScreenFit, TheWindowFitsASmallScreenAtTwiceTheScale) {
    // 1366×768 with a 40-pixel panel, in the units of twice the scale.
    const QSize room(1366 / 2, (768 - 40) / 2);
    run(cmd::FileNew);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    for (const bool livePreview : {false, true}) {
        SCOPED_TRACE(livePreview ? "with the live preview" : "without the live preview");
        if (livePreview) run(cmd::ViewLivePreview);
        QApplication::processEvents();
        const QSize least = window->minimumSizeHint().expandedTo(window->layout()->totalMinimumSize());
        EXPECT_LE(least.width(), room.width()) << widestParts(room);
        EXPECT_LE(least.height(), room.height()) << widestParts(room);
        // Made that small, it is that small, with its tool rows still there to scroll to.
        window->resize(room);
        QApplication::processEvents();
        EXPECT_LE(window->width(), room.width());
        EXPECT_LE(window->height(), room.height());
        EXPECT_TRUE(window->toolPages()->isVisible());
    }
}

TEST_F(ScreenFit, TheFirstSizeFitsTheScreen) {
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    QApplication::processEvents();
    EXPECT_LE(window->frameGeometry().width(), screen.width());
    EXPECT_LE(window->frameGeometry().height(), screen.height());
}
