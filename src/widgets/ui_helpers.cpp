#include "widgets/ui_helpers.h"

#include "text/hint_text.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace wertan {

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(shortHint(hint));
    widget->setStatusTip(longHint(hint));
}

void setHint(QAction* action, const QString& hint) {
    action->setToolTip(shortHint(hint));
    action->setStatusTip(longHint(hint));
}

QPushButton* hintedButton(const QString& caption, const char* objectName, const QString& hint,
                          QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    if (!hint.isEmpty()) setHint(button, hint);
    return button;
}

QHBoxLayout* closingButtonRow(std::initializer_list<QWidget*> buttons, QWidget* parent) {
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace wertan
