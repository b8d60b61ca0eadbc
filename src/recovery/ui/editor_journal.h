#pragma once
// Binds a document's editor to the document's recovery journal: every edit of the text goes to the
// journal, which reads the text's length, pieces of it and the caret from the editor when it needs them.
namespace wertan {

class CodeEditor;
class RecoveryJournal;

void attachJournal(CodeEditor* editor, RecoveryJournal* journal);

} // namespace wertan
