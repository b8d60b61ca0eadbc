/*
 * Converts between a document's text and the bytes its file holds, and puts new text back into an
 * editor. fileBytesOf streams the pieces of a DocumentFileBytes, built from the document's UTF-8
 * text, encoding and mark, into one array. fileTextOf skips that work when the file bytes would
 * equal the text. editorTextOf goes the other way for bytes a tool returns. replaceEditorText then
 * applies such text as a single replacement of only the differing middle.
 */
#include "shell/ui/wiring/document_bytes.h"

#include "documents/document.h"
#include "editor/ui/code_editor.h"
#include "text/document_text.h"
#include "text/win1250.h"

#include <algorithm>

namespace wertan {

QByteArray fileBytesOf(const Document& document) {
    const DocumentFileBytes bytes(document.text().utf8(), document.format().encoding,
                                  document.format().byteOrderMark);
    QByteArray result;
    // The array is reserved at the full size first, so appending the pieces does not grow it step
    // by step.
    result.reserve(qsizetype(bytes.size()));
    bytes.produce([&result](std::string_view piece) {
        result.append(piece.data(), qsizetype(piece.size()));
        return true;
    });
    return result;
}

SharedText fileTextOf(const Document& document) {
    // For UTF-8 without a mark the file bytes and the text are the same, so the document's shared
    // copy is returned and no bytes are built.
    if (document.format().encoding == TextEncoding::Utf8 && !document.format().byteOrderMark)
        return document.textCopy();
    return fileBytesOf(document);
}

std::string editorTextOf(std::string_view fileBytes, const TextFormat& format) {
    // Only Windows-1250 is converted; every other encoding is taken as UTF-8, with a leading mark
    // dropped if there is one.
    if (format.encoding == TextEncoding::Windows1250) return win1250ToUtf8(fileBytes);
    return std::string(withoutUtf8Mark(fileBytes));
}

bool replaceEditorText(CodeEditor* editor, std::string_view utf8) {
    const std::string_view current = editor->documentUtf8();
    if (current == utf8) return false;
    // The common start and end stay untouched, so marks and bookmarks outside the change stay put.
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(current.size(), utf8.size());
    while (prefix < shorter && current[prefix] == utf8[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The suffix is bounded by shorter - prefix so it never overlaps the prefix: for current
    // "abab" and new "ab", prefix is 2, the bound is 0, and bytes 2..4 are replaced by "".
    while (suffix < shorter - prefix &&
           current[current.size() - 1 - suffix] == utf8[utf8.size() - 1 - suffix])
        ++suffix;
    // Whole UTF-8 characters only: the cut moves back to the start of a character.
    while (prefix > 0 && prefix < current.size() &&
           (static_cast<unsigned char>(current[prefix]) & 0xC0) == 0x80)
        --prefix;
    // A suffix that begins on a continuation byte (10xxxxxx) would split a character, so it
    // shrinks until its first byte starts one.
    while (suffix > 0 && (static_cast<unsigned char>(current[current.size() - suffix]) & 0xC0) == 0x80)
        --suffix;
    // The caret is kept as a line and character column rather than a byte, because the replacement
    // may shift the bytes before it.
    const int caretLine = editor->caretLine();
    const int caretColumn = editor->caretCharacterColumn();
    const long start = long(prefix);
    const long end = long(current.size() - suffix);
    const std::string middle(utf8.substr(prefix, utf8.size() - suffix - prefix));
    editor->replaceBytes(start, end, middle);
    const long caret = editor->byteOfLineCharacter(caretLine, caretColumn);
    editor->selectBytes(caret, caret);
    return true;
}

} // namespace wertan
