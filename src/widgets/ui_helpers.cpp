/*
 * Free helpers shared by dialogs: a scoped wait cursor, tool and status tips split from one hint,
 * named buttons, a right-aligned button row, and accessible names for the typing fields of
 * editable combo boxes. nameEditableListFields takes a name from the combo's accessible name, then
 * from the label found by labelNaming, then from the tool tip. It trims the name and gives it to
 * the field, and to the combo if that has none.
 */
#include "widgets/ui_helpers.h"

#include "text/hint_text.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wertan {

BusyCursor::BusyCursor() {
    // Override cursors stack; each destructor restores one level, so nested BusyCursor objects
    // unwind in order.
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
    // With an empty hint the tips are left unset.
    if (!hint.isEmpty()) setHint(button, hint);
    return button;
}

QHBoxLayout* closingButtonRow(std::initializer_list<QWidget*> buttons, QWidget* parent) {
    // With a parent, the row becomes that widget's layout; with none, the caller adds it to a
    // layout.
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

namespace {
// The label that names a widget: one whose buddy it is, else its row's label in a form layout.
QString labelNaming(QWidget* widget) {
    // A buddy label anywhere in the window wins over the form-layout lookup.
    if (QWidget* window = widget->window())
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() == widget) return label->text();
    // Walks up the ancestors to the first one whose parent has a form layout. That form alone
    // decides: its label for the field, or nothing.
    for (QWidget* w = widget; w && w->parentWidget(); w = w->parentWidget()) {
        auto* form = qobject_cast<QFormLayout*>(w->parentWidget()->layout());
        if (!form) continue;
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(w))) return label->text();
        break;
    }
    return {};
}
} // namespace

void nameEditableListFields(QWidget* root) {
    // Only editable combo boxes have a line edit, so the others are skipped.
    for (QComboBox* list : root->findChildren<QComboBox*>()) {
        QLineEdit* field = list->lineEdit();
        if (!field || !field->accessibleName().isEmpty()) continue;
        QString name = list->accessibleName();
        if (name.isEmpty()) name = labelNaming(list);
        if (name.isEmpty()) name = list->toolTip();
        // Example: "&Adres:" becomes "Adres".
        name.remove(QLatin1Char('&'));
        name = name.trimmed();
        if (name.endsWith(QLatin1Char(':'))) name.chop(1);
        if (name.isEmpty()) continue;
        field->setAccessibleName(name);
        if (list->accessibleName().isEmpty()) list->setAccessibleName(name);
    }
}

} // namespace wertan
