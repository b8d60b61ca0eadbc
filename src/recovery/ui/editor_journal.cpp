#include "recovery/ui/editor_journal.h"

#include "editor/ui/code_editor.h"
#include "recovery/recovery_journal.h"

#include <QPointer>

namespace wertan {

void attachJournal(CodeEditor* editor, RecoveryJournal* journal) {
    if (!editor || !journal) return;
    // The journal may outlive the editor for a moment when a page closes; it then reads nothing.
    QPointer<CodeEditor> view(editor);
    journal->setTextAccess(
        {[view]() -> std::string_view { return view ? view->documentUtf8() : std::string_view(); },
         [view]() -> qint64 { return view ? view->caretByte() : 0; },
         [view] {
             if (view) view->reportPendingEdits();
         }});
    editor->setReportsEdits(true);
    QObject::connect(editor, &CodeEditor::textEdited, journal,
                     [journal](long position, long removed, std::string_view inserted) {
                         journal->recordEdit(position, removed, inserted);
                     });
    QObject::connect(editor, &CodeEditor::textReset, journal, &RecoveryJournal::recordTextReset);
    QObject::connect(editor, &QObject::destroyed, journal, [journal] { journal->setTextAccess({}); });
}

} // namespace wertan
