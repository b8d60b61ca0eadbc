/*
 * A band with a checkable bold heading button and a framed body that shows or hides with the
 * button's state. The button's checked state is the expanded state; setExpanded keeps the arrow
 * and the body's visibility in step with it.
 */
#include "widgets/collapsible_band.h"

#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace wertan {

CollapsibleBand::CollapsibleBand(const QString& caption, bool expanded, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    heading_ = new QToolButton(this);
    heading_->setText(caption);
    heading_->setCheckable(true);
    heading_->setAutoRaise(true);
    heading_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    body_ = new QFrame(this);
    body_->setFrameShape(QFrame::StyledPanel);
    column->addWidget(heading_);
    column->addWidget(body_);
    // A click toggles the button, and the toggle drives setExpanded.
    connect(heading_, &QToolButton::toggled, this, [this](bool on) { setExpanded(on); });
    heading_->setChecked(expanded);
    // setChecked emits toggled only when the state changes, so an unchanged state still needs this
    // call to set the arrow and the body's visibility.
    setExpanded(expanded);
}

bool CollapsibleBand::expanded() const {
    return heading_->isChecked();
}

void CollapsibleBand::setExpanded(bool on) {
    // Calling setChecked again from the toggled handler with the same value emits nothing, so
    // there is no loop.
    heading_->setChecked(on);
    heading_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    body_->setVisible(on);
}

} // namespace wertan
