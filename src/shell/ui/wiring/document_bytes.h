#pragma once
// A document's text as its file would hold it, and a new text of that kind put back into the
// editor as one undo step: the tools that work on files (git, PHP_CodeSniffer) see the document's
// own encoding, byte order mark and line ends, and what they hand back is shown as the editor
// holds text.
#include "text/shared_text.h"
#include "text/text_format.h"

#include <QByteArray>
#include <string>
#include <string_view>

namespace wertan {

class CodeEditor;
class Document;

// The document's text in its encoding, with its mark, every line end as the text holds it.
QByteArray fileBytesOf(const Document& document);
// The same for work in the background: a UTF-8 document without a mark is its own text, and then
// the copy is the one the document shares with its other readers of the same revision.
SharedText fileTextOf(const Document& document);

// File bytes in a document's encoding as the editor's UTF-8 text (a byte order mark is dropped).
std::string editorTextOf(std::string_view fileBytes, const TextFormat& format);

// Makes the editor's text `utf8` as one undo step that replaces only the part that differs; the
// caret stays on its line. False when the text was already that.
bool replaceEditorText(CodeEditor* editor, std::string_view utf8);

} // namespace wertan
