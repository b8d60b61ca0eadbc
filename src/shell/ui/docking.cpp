/*
 * Docks tool windows into the main window's docking area and floats them back out. Docking wraps a
 * window in a DockHolder frame with a caption row, a float button and a close button, reparents
 * the window into it and adds the holder to the area's layout. The holder watches the window to
 * follow its visibility and title, and asks the main window to refit the area. A window counts as
 * docked only while its parent widget is a DockHolder, so reparenting alone carries the docked
 * state.
 */
#include "shell/ui/docking.h"

#include "shell/ui/main_window.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace wertan {

namespace {

// The caption and frame around a docked window. It follows the window: hidden when the window is
// hidden (closed), shown when the window is shown.
class DockHolder : public QFrame {
public:
    DockHolder(MainWindow& main, QWidget* window) : QFrame(main.dockingArea()), main_(main), window_(window) {
        setObjectName(QStringLiteral("DockHolder_") + window->objectName());
        setFrameShape(QFrame::StyledPanel);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(1, 1, 1, 1);
        column->setSpacing(0);
        auto* caption = new QWidget(this);
        caption->setAutoFillBackground(true);
        caption->setBackgroundRole(QPalette::Mid);
        auto* row = new QHBoxLayout(caption);
        row->setContentsMargins(4, 1, 1, 1);
        title_ = new QLabel(window->windowTitle(), caption);
        row->addWidget(title_, 1);
        auto* undock = new QToolButton(caption);
        undock->setObjectName(QStringLiteral("BtnFloat"));
        undock->setAutoRaise(true);
        undock->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
        undock->setToolTip(QStringLiteral("Odłącz okno od obszaru dokowalnego"));
        auto* close = new QToolButton(caption);
        close->setObjectName(QStringLiteral("BtnClose"));
        close->setAutoRaise(true);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        close->setToolTip(QStringLiteral("Zamknij"));
        row->addWidget(undock);
        row->addWidget(close);
        column->addWidget(caption);
        // Qt::Widget turns a floating Qt::Tool window back into a plain child, so it lays out
        // inside the frame.
        window->setParent(this, Qt::Widget);
        column->addWidget(window, 1);
        window->installEventFilter(this);
        // floatWindow runs from inside this button's click handler; that is why release defers
        // deleting the holder.
        connect(undock, &QToolButton::clicked, this, [this] { floatWindow(main_, window_); });
        // Closing only hides the window, and the event filter then hides the holder as well.
        connect(close, &QToolButton::clicked, window, &QWidget::close);
    }

    QWidget* window() const { return window_; }

    // The window leaves; the holder goes away after it.
    void release() {
        // The filter goes first so that hiding and reparenting the window afterwards no longer act
        // on the holder that is going away.
        window_->removeEventFilter(this);
        layout()->removeWidget(window_);
        hide();
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            if (event->type() == QEvent::HideToParent) hide();
            if (event->type() == QEvent::ShowToParent) show();
            if (event->type() == QEvent::HideToParent || event->type() == QEvent::ShowToParent)
                QMetaObject::invokeMethod(&main_, &MainWindow::fitDockingArea, Qt::QueuedConnection);
            if (event->type() == QEvent::WindowTitleChange) title_->setText(window_->windowTitle());
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    MainWindow& main_;
    QWidget* window_;
    QLabel* title_;
};

DockHolder* holderOf(const QWidget* window) {
    // Null for any window whose direct parent is not a DockHolder, including a top-level window.
    return dynamic_cast<DockHolder*>(window->parentWidget());
}

} // namespace

bool isDocked(const QWidget* window) {
    return holderOf(window) != nullptr;
}

void dockWindow(MainWindow& main, QWidget* window) {
    if (!isDocked(window)) {
        auto* holder = new DockHolder(main, window);
        // The docking area's layout is taken to be a QVBoxLayout; each holder gets stretch 1, so
        // docked windows share the height.
        static_cast<QVBoxLayout*>(main.dockingArea()->layout())->addWidget(holder, 1);
    }
    // A holder that the filter hid earlier, because its window was closed, is shown again here.
    holderOf(window)->show();
    window->show();
    main.fitDockingArea();
}

void floatWindow(MainWindow& main, QWidget* window) {
    if (DockHolder* holder = holderOf(window)) {
        // Taken before release, so the floating window appears where the holder was.
        const QPoint at = holder->mapToGlobal(QPoint(0, 0));
        holder->release();
        main.fitDockingArea();
        // The window must leave the holder before the deferred deletion runs, or it would be
        // deleted with it. setParent also hides a widget, which is why it is shown again below.
        window->setParent(&main, Qt::Tool);
        window->move(at);
    }
    window->show();
    window->raise();
}

} // namespace wertan
