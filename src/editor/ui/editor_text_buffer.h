#pragma once
// A document's text held in the editor component's own document, so that every editor of the
// document is a view of the same text: what one view types shows in the others at once, and the
// colouring, markers and undo history belong to the text, not to a view. The buffer keeps the
// component's document alive through a control that is never shown, which also hears of every
// change whichever view made it. It hears of each change from the control's notice before it (a
// notice after each change costs the control work in proportion to the text before the change,
// 3.8 ms per MB at the end of a document), and reports the change once it is made: when the events
// of the moment are handled, at the next change, or when the document's revision is asked for.
#include "documents/text_buffer.h"

#include <QTimer>
#include <Qsci/qscidocument.h>
#include <functional>
#include <memory>
#include <optional>

class QsciScintilla;
class QsciScintillaBase;

namespace wertan {

// Puts `utf8` in place of the control's whole text. The control's buffer is made a little larger
// than the text first, so the room for typing lies after the text's end: otherwise the first
// insertion after a load finds no room and copies the whole text (and its styles) into a larger
// buffer, about 150 ms at 100 MB. The bytes are the text's, NULs included.
void loadControlText(QsciScintillaBase& control, std::string_view utf8);
// The same for a text of `size` bytes handed over in pieces by `pieces`, so that a text converted
// on the way is never held whole beside the control's copy.
using TextPieceSink = std::function<void(std::string_view piece)>;
void loadControlText(QsciScintillaBase& control, long size,
                     const std::function<void(const TextPieceSink&)>& pieces);

class EditorTextBuffer : public TextBuffer {
public:
    EditorTextBuffer();
    ~EditorTextBuffer() override;

    long length() const override;
    std::string_view utf8() const override;
    int lineCount() const override;
    long lineStart(int line) const override;
    int lineAt(long position) const override;
    void replace(long start, long length, std::string_view utf8) override;
    void reset(std::string_view utf8) override;
    void markSavePoint() override;

    // The component's document, for an editor to show (QsciScintilla::setDocument).
    QsciDocument sharedDocument() const;

    void reportPendingChange() const override;

private:
    // A change the control is about to make, reported once it is made.
    struct PendingChange {
        long position = 0, removed = 0, added = 0;
    };

    std::unique_ptr<QsciScintilla> holder_;
    mutable std::optional<PendingChange> pending_;
    QTimer reporter_;
};

} // namespace wertan
