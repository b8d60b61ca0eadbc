/*
 * Builds the red note shown in project dialogs: a bold "UWAGA!" label above the given text, both
 * red through the WindowText colour of their palettes, stacked with no margins.
 */
#include "projects/ui/dialog_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wertan::projects_ui {

QWidget* redNote(const QString& text, QWidget* parent) {
    auto* note = new QWidget(parent);
    note->setObjectName(QStringLiteral("RedNote"));
    auto* column = new QVBoxLayout(note);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* heading = new QLabel(QStringLiteral("UWAGA!"), note);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* body = new QLabel(text, note);
    body->setObjectName(QStringLiteral("LabelNote"));
    for (QLabel* label : {heading, body}) {
        QPalette red = label->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(red);
        column->addWidget(label);
    }
    return note;
}

} // namespace wertan::projects_ui
