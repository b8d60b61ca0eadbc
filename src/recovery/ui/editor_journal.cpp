#include "recovery/ui/editor_journal.h"

#include "editor/ui/code_editor.h"
#include "recovery/recovery_journal.h"

#include <QPointer>

namespace wertan {

void attachJournal(CodeEditor* editor, RecoveryJournal* journal) {
    if (!editor || !journal) return;
    // The journal may outlive the editor for a moment when a page closes; it then reads nothing.
    QPointer<CodeEditor> view(editor);
    // The length and pieces are read without moving the control's gap (reading the whole text as
    // one piece would, at the cost of the document's size).
    journal->setTextAccess({[view]() -> qint64 { return view ? view->length() : 0; },
                            [view](qint64 position, qint64 length) {
                                if (!view) return QByteArray();
                                // The control's copy ends with a NUL of its own.
                                QByteArray piece = view->bytes(int(position), int(position + length));
                                if (piece.size() > length) piece.truncate(qsizetype(length));
                                return piece;
                            },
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
