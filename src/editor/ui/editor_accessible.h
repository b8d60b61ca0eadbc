#pragma once

#include <QAccessibleWidget>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

class QsciScintillaBase;

namespace wertan {

// Offsets of assistive technology (UTF-16 code units from the start of the text) and byte positions
// of the editor's UTF-8 text, converted through the control's index of where each line starts in
// UTF-16 units: a conversion costs a search among the lines and a count within one line, never a
// count from the start of the text.
class EditorOffsets {
public:
    explicit EditorOffsets(const QsciScintillaBase* editor);
    long offsetOf(long position) const;
    long positionOf(long offset) const;
    long characterCount() const;
    // The text between two byte positions.
    QString text(long start, long end) const;

private:
    const QsciScintillaBase* editor_;
};

// How assistive technology sees a document's editor while accessibility is active: an editable,
// multi-line text that answers every question about its text in pieces (a line, a word, a range)
// and never converts the whole document unless the whole of it is asked for.
class EditorAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit EditorAccessible(QsciScintillaBase* editor);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QsciScintillaBase* editor() const;
    // The byte range of the unit (character, word, line...) holding `position`.
    std::pair<long, long> unitAt(long position, QAccessible::TextBoundaryType boundaryType) const;
    QString answerUnit(std::pair<long, long> unit, int* startOffset, int* endOffset) const;
};

// Announces an editor's changes to assistive technology while accessibility is active: each
// insertion and removal with only the text it inserted or removed and its offset, and the caret's
// moves. The events go out once the events of the moment are handled (an edit's notice comes before
// the edit), in the order of the edits.
class EditorAccessibilityReporter : public QObject {
public:
    explicit EditorAccessibilityReporter(QsciScintillaBase* editor);

    // Takes the notice of an edit about to happen (the control's modification notice).
    void noteChange(int type, long position, long length);
    // Takes the control's notice that the view was updated.
    void noteUpdate(int updated);
    // Sends what is waiting.
    void flush();
    // Where the events go instead of the accessibility framework (for tests: the framework drops
    // every event while no platform bridge is active); null restores the framework.
    static void setEventSink(void (*sink)(QAccessibleEvent*));

private:
    struct Edit {
        bool inserted;
        long offset;
        QString text;
    };
    void readInsertion();
    static void send(QAccessibleEvent* event);
    static inline void (*eventSink_)(QAccessibleEvent*) = nullptr;

    QsciScintillaBase* editor_;
    std::optional<std::pair<long, long>> unreadInsertion_; // position and length
    std::vector<Edit> edits_;
    long lastCaret_ = -1, lastAnchor_ = -1;
    QTimer sender_;
};

} // namespace wertan
