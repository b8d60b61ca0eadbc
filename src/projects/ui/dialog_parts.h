#pragma once
// Small pieces the project dialogs share.
#include <QString>

class QWidget;

namespace wertan::projects_ui {

// The red note of a dialog: a bold "UWAGA!" above the text.
QWidget* redNote(const QString& text, QWidget* parent);

} // namespace wertan::projects_ui
