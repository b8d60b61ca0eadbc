/*
 * A tool window that lives either as a child of a docking area's box layout or as a floating,
 * always-on-top tool window of its owner. setParent moves it between the two. docked_ and the pin
 * button's check state hold the user's choice. isDocked reports where the widget really is, so the
 * two differ while the docking area is hidden. The window's content goes into body_, under a title
 * row with the pin and close buttons.
 */
#include "catalogue/ui/dockable_tool_window.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace wertan {

namespace {
constexpr Qt::WindowFlags kFloating = Qt::Tool | Qt::WindowStaysOnTopHint;
}

DockableToolWindow::DockableToolWindow(const QString& caption, QWidget* dockingArea, QWidget* owner)
    : QWidget(owner, kFloating), area_(dockingArea), owner_(owner) {
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(1);
    title_ = new QLabel(caption, this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    titleRow->addWidget(title_, 1);
    pin_ = new QToolButton(this);
    pin_->setObjectName(QStringLiteral("BtnPin"));
    pin_->setAccessibleName(QStringLiteral("Przypnij"));
    pin_->setAutoRaise(true);
    pin_->setCheckable(true);
    pin_->setChecked(true);
    pin_->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    pin_->setToolTip(QStringLiteral("Przypina okno do obszaru dokowalnego albo je odpina."));
    titleRow->addWidget(pin_);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("BtnClose"));
    close_->setAccessibleName(QStringLiteral("Zamknij"));
    close_->setAutoRaise(true);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setToolTip(QStringLiteral("Zamyka okno."));
    titleRow->addWidget(close_);
    outer->addLayout(titleRow);
    body_ = new QVBoxLayout;
    body_->setSpacing(2);
    outer->addLayout(body_, 1);
    connect(pin_, &QToolButton::clicked, this, [this] { togglePin(); });
    connect(close_, &QToolButton::clicked, this, &QWidget::hide);
    resize(240, 420);
}

bool DockableToolWindow::isDocked() const {
    // A null area means the window is never docked.
    return area_ && parentWidget() == area_.data() && !isWindow();
}

void DockableToolWindow::toggleShown() {
    if (isVisible()) {
        hide();
        return;
    }
    aboutToShow();
    // It docks only when the area can be seen, since a child of a hidden area would stay
    // invisible. Otherwise it floats without clearing docked_, so a later show with the area
    // visible docks again.
    if (docked_ && area_ && area_->isVisible())
        dock();
    else if (isDocked())
        placeFloating(QPoint(50, 80)); // the docking area is hidden: float, keeping the flag
    else
        show();
    raise();
}

void DockableToolWindow::dock() {
    docked_ = true;
    pin_->setChecked(true);
    if (!area_) {
        show();
        return;
    }
    if (!isDocked()) {
        // Qt::Widget flags turn it into a plain child. It joins the layout with stretch 1 only
        // when the area has a box layout.
        setParent(area_, Qt::Widget);
        if (auto* layout = qobject_cast<QBoxLayout*>(area_->layout())) layout->addWidget(this, 1);
    }
    show();
}

void DockableToolWindow::floatAt(const QPoint& position) {
    docked_ = false;
    pin_->setChecked(false);
    placeFloating(position);
}

void DockableToolWindow::placeFloating(const QPoint& position) {
    // The size is taken before reparenting and restored after it. setParent also hides the widget,
    // hence the show() below.
    const QSize present = size();
    if (isDocked()) {
        // Removed from the area's layout so that layout no longer places it.
        if (QLayout* layout = area_->layout()) layout->removeWidget(this);
    }
    setParent(owner_, kFloating);
    resize(present);
    move(position);
    show();
}

void DockableToolWindow::togglePin() {
    // Unpinning floats the window at (50, 80) and clears docked_.
    if (isDocked())
        floatAt(QPoint(50, 80));
    else
        dock();
}

} // namespace wertan
