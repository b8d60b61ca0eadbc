#pragma once
// Where the open and save dialogs start: where the user's work is.
#include <QString>

namespace wertan {

// The active document's folder (a document on disk), else the open project's folder, else the
// document root; the first of them that exists. Empty when none does (the dialog's own choice).
// documentPath is empty for an untitled or remote document, projectDir empty while no project is open.
QString dialogStartFolder(const QString& documentPath, const QString& projectDir,
                          const QString& documentRoot);

} // namespace wertan
