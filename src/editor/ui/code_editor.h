#pragma once
// The text editor of a document page: QScintilla in UTF-8 mode holding the document's
// Windows-1250 bytes, converted losslessly at load and save. It carries the editor options that
// pages share, colours its text through a shared colouring component, and runs the editor's key
// commands from the default binding table.
#include "editor/editor_options.h"
#include "editor/key_commands.h"
#include "text/text_format.h"

#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QMenu;

namespace wertan {

class ColouringComponent;
class EditorAccessibilityReporter;
class EditorTextBuffer;
class LexerAdapter;

class CodeEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);
    ~CodeEditor() override;

    // Makes the editor a view of a document's text, which other editors may show too. Called once,
    // before the editor is set up; until then it shows a text of its own.
    void showText(const EditorTextBuffer& text);

    // Replaces the whole text in one update, without an undo record; the caret goes to the start and
    // new lines take the line end most of the text's lines use.
    void setDocumentBytes(std::string_view win1250);
    // The whole text as Windows-1250 bytes; characters outside the code page become '?' and are counted.
    std::string documentBytes(std::size_t* unrepresentable = nullptr) const;
    // Replaces the whole text with a file's text (without its byte order mark) in the given encoding.
    void setDocumentText(std::string_view bytes, TextEncoding encoding);
    // The whole text in the given encoding; for Windows-1250, characters outside the code page
    // become '?' and are counted.
    std::string encodedText(TextEncoding encoding, std::size_t* unrepresentable = nullptr) const;
    // The line end that Enter and inserted line breaks write.
    void setLineEnd(LineEnd end);
    LineEnd lineEnd() const;
    // The whole text as the editor holds it (UTF-8).
    std::string_view documentUtf8() const;
    // The caret's line without its line break, as Windows-1250 bytes.
    std::string caretLineBytes() const;

    // Inserting and replacing text; callers outside the editor use these, never raw messages.
    // Replaces the selection, or inserts at the caret (a caret past the end of its line fills the
    // line with spaces up to it first), as one undo step; the caret ends after the text. Line
    // breaks in the text become the editor's line end.
    void insertAtCaret(const QString& text);
    // Inserts a line before the 0-based line `index`, or after the last line for -1 or an index at
    // or past the end. The insertion is not an edit: no undo step records it, and the undo steps
    // recorded before are dropped, because replaying them over the new line would corrupt the text.
    void insertLineWithoutUndo(const QString& text, int index);
    // Whether some line holds the Windows-1250 text, compared without regard to ASCII case.
    bool anyLineContains(std::string_view win1250) const;
    // A replacement of the UTF-8 bytes [start, start + length) by new bytes.
    struct ByteReplacement {
        long start = 0;
        long length = 0;
        QByteArray utf8;
    };
    // Replaces ranges given in text order, not as an edit (no undo step). When every replacement
    // keeps its length, the caret, the selection and the view stay where they were; otherwise the
    // undo history is dropped. Returns whether the lengths were kept.
    bool replaceWithoutUndo(const std::vector<ByteReplacement>& replacements);
    // The caret's byte position in the UTF-8 text.
    long caretByte() const;
    // Selects a byte range; the caret goes to `caret` (scrolled into view), the anchor to `anchor`.
    void selectBytes(long anchor, long caret);
    // The byte position of a 1-based line and character column (a column past the line's end is its
    // start; a line past the end is the last), and of the character under a point of the viewport
    // (-1 when the point is not near any text).
    long byteOfLineCharacter(long line, long character) const;
    long byteAtPoint(const QPoint& point) const;
    // Puts the caret at a byte position with the line in the middle of the view.
    void gotoByteCentred(long position);
    // Scrolls the caret into view from the line's start: a caret placed while the editor was not
    // yet laid out (a page just made) scrolled sideways for a width the editor no longer has.
    void showCaretFromLineStart();
    // Replaces a byte range as one undo step; the caret goes after the new text.
    void replaceBytes(long start, long end, std::string_view utf8);

    // Caret line and column counted from 1; the column includes virtual space past the line end.
    int caretLine() const;
    int caretColumn() const;
    // Spaces between the end of the caret's line and the caret.
    int caretVirtualSpace() const;
    // The caret's place in its line counted in characters from 1 (tabs count one), with virtual space.
    int caretCharacterColumn() const;

    // The settings every page's editor receives when it is made.
    void applyFixedSettings();
    // The smaller set-up of an empty "clean" document: no pop-up menu, no status reporting.
    void applyBasicSettings();
    bool reportsStatus() const { return reportsStatus_; }

    // The pop-up menu shown on a right click; none when null.
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* popupMenu() const { return popupMenu_; }

    // The editor's option properties as they stand.
    const EditorOptions& options() const { return options_; }
    // Takes every property (the options template does this).
    void setOptions(const EditorOptions& options);
    // Takes what pages copy from the template; the rest stays.
    void takePageOptions(const EditorOptions& from);

    // The font, text colour and background the plain text is drawn with.
    QFont textFont() const;
    QColor inkColour() const;
    QColor paperColour() const;
    QColor gutterColour() const;
    // The width of the gutter in pixels (line numbers and bookmarks together).
    int gutterPixelWidth() const;
    // The text the gutter shows for a 0-based line, empty when numbers are off.
    QString gutterText(int line) const;

    // Colouring by a shared component; null turns colouring off.
    void setColouring(ColouringComponent* component);
    ColouringComponent* colouring() const { return colouring_; }
    // Rewrites every style from the options and the colouring component.
    void refreshStyles();
    // The colouring attribute of the token at a byte position; -1 when the text has none (line
    // breaks, no colouring).
    int attributeAt(long position) const;
    // Colours the whole text anew, from the first line, as Scintilla asks for it.
    void recolour();
    // What colours the text from the colouring component's lexer.
    const LexerAdapter& lexerAdapter() const { return *lexer_; }
    LexerAdapter& lexerAdapter() { return *lexer_; }

    // Runs an editor command as its key would; false for commands that need no action here
    // (None, typed characters) or that cannot run.
    bool runCommand(EditorCommand command);
    // The command a key press runs in this editor; None when the key is not bound.
    static EditorCommand commandFor(const QKeyEvent* event);
    SelectionMode selectionMode() const { return options_.selectionMode; }
    void setSelectionMode(SelectionMode mode);
    // Moves the caret to a 1-based line and column, extending the selection when asked.
    void gotoLineColumn(int line, int column, bool select = false);
    // Marks a line (0-based) as holding an error: a red wavy line under its text and a marker in
    // the bookmark margin; -1 clears the mark. The mark moves with the line while the text is edited.
    void setErrorLine(int line);
    // The marked line, or -1.
    int errorLine() const;

    // The debugger's marks in the bookmark margin, moving with their lines like the other marks:
    // breakpoints (a red dot; a conditional one an orange one) and the line where the page stopped
    // (an arrow, the line's background tinted). Lines are 0-based; -1 clears the stop line.
    void setBreakpointMarks(const QList<int>& lines, const QList<int>& conditionalLines);
    QList<int> breakpointMarks() const;
    void setExecutionLine(int line);
    int executionLine() const;
    // While on, the mouse resting over the text reports hoverRested (the debugger shows values).
    void setHoverReports(bool on);
    // The text of a 0-based line (UTF-8, without its line end) and the byte where the line starts.
    std::string lineText(int line) const;
    long lineStartByte(int line) const;
    int lineOfByte(long position) const;
    // Problems found in the text (a wavy line under each range; its message shows when the mouse
    // rests on it). The marks move with the text while it is edited; a new set replaces them all.
    struct ProblemMark {
        long start = 0; // byte range of the UTF-8 text
        long length = 0;
        QString message;
    };
    void setProblemMarks(const std::vector<ProblemMark>& marks);
    // The message of the problem marked at a byte position; empty when none is.
    QString problemAt(long position) const;
    // The byte ranges marked now, in text order.
    std::vector<std::pair<long, long>> problemRanges() const;

    // A call tip below the text at a byte position, `highlight` (a byte range of the tip's UTF-8
    // text) drawn in another colour; it stays until hidden or another replaces it.
    void showCallTip(long position, const QString& text, std::pair<int, int> highlight);
    void hideCallTip();
    bool callTipShown() const;
    // The text of the tip shown (empty when none is).
    QString callTipText() const;

    // Bookmark 0 to 9: its 1-based line and column when set.
    struct BookmarkPlace {
        int line;
        int column;
    };
    std::optional<BookmarkPlace> bookmark(int n) const;

    // Whether the caret is drawn by the editor itself (shapes the control has no caret for).
    bool drawsOwnCaret() const;

    // Whether each edit is announced to assistive technology (with only the text it inserted or
    // removed). The control announces only the changes about to happen either way (its own
    // announcements of changes made count the text before each change); the editor announces
    // textChanged and linesChanged itself once the events of the moment are handled. Every editor
    // follows whether accessibility is on.
    void announceAllChanges(bool all);
    // Whether every change of the text is reported by `textEdited` (a recovery journal listens).
    void setReportsEdits(bool report);
    // Reports an insertion whose bytes were not read yet (they are read after the events of the
    // moment otherwise); a listener calls it before it relies on having heard every edit.
    void reportPendingEdits();

signals:
    // While edits are reported: `removed` bytes at `position` of the UTF-8 text were replaced by
    // `inserted` (an insertion and a deletion come as two reports).
    void textEdited(long position, long removed, std::string_view inserted);
    // The whole text was replaced without edit reports (a document loaded into the editor).
    void textReset();
    // Caret moved or the changed flag flipped (modifiedChanged tells which).
    void statusChanged(bool modifiedChanged);
    void keyReleased(int key);
    // A key press was handled, with the edit it made (the document reports the edit then).
    void keyHandled();
    // The caret or the selection changed.
    void caretMoved();
    // A key command ran (its number).
    void commandRun(int command);
    // Files dropped onto the editor, as local paths.
    void filesDropped(const QStringList& paths);
    // A click in the bookmark margin beside a 0-based line, with the right button for its menu.
    void marginLineClicked(int line);
    void marginLineMenuRequested(int line, const QPoint& globalPosition);
    // The mouse rests over the text at a byte position (hover reports on), and moved away.
    void hoverRested(long position, const QPoint& globalPosition);
    void hoverEnded();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void handleKey(QKeyEvent* event);
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool runEditingCommand(EditorCommand command);
    struct VirtualPosition {
        long position = 0;
        long virtualSpace = 0;
        bool operator==(const VirtualPosition&) const = default;
    };
    struct LineSelection {
        bool active = false;
        VirtualPosition anchor, caret; // where the user's movements put them
        long shownAnchor = 0, shownCaret = 0;
    };
    struct Bookmark {
        int handle = -1;
        int column = 0; // 0-based display column, virtual space included
    };

    void loadUtf8(std::string_view utf8);
    // Loads a text of `size` bytes handed over in pieces, new lines ending with `lineEnd`.
    void loadText(LineEnd newLines, long size,
                  const std::function<void(const std::function<void(std::string_view)>&)>& pieces);
    void announceChanges();
    void applyChangeMask();
    void applyAllOptions();
    void updateGutter();
    void updateGutterTexts();
    void updateCaretStyle();
    void updateCaretLine();
    void onUpdateUi(int updated);
    void clearBookmarks();
    void setUpProblemMarks();
    void showProblemTip(int position, int x, int y);

    long lineOf(long position) const;
    long lineStart(long line) const;
    long lineEndPosition(long line) const;
    long columnOf(long position) const;
    VirtualPosition caretPosition() const;
    VirtualPosition anchorPosition() const;
    VirtualPosition positionAtColumn(long line, long column) const;
    void setEmptySelection(const VirtualPosition& at);
    void announceSelection();
    void setStreamSelection(const VirtualPosition& anchor, const VirtualPosition& caret);
    void setRectangularSelection(const VirtualPosition& anchor, const VirtualPosition& caret);
    void setLineSelection(const VirtualPosition& anchor, const VirtualPosition& caret);

    void moveCaret(EditorCommand movement);
    void moveSelecting(EditorCommand movement);
    void blockIndent(bool indent);
    void tab();
    void matchBracket();
    void setBookmark(int n);
    void gotoBookmark(int n);
    void setInsertMode(bool insert);

    EditorOptions options_;
    ColouringComponent* colouring_ = nullptr;
    LexerAdapter* lexer_;
    QMenu* popupMenu_ = nullptr;
    bool reportsStatus_ = false;
    LineSelection lineSelection_;
    std::array<Bookmark, 10> bookmarks_;
    int lastLine_ = 0, lastColumn_ = 0;
    std::optional<VirtualPosition> gotoTarget_;
    std::optional<std::pair<long, long>> caretLineMarked_; // start and length
    // Announces the edits to assistive technology while accessibility is on.
    EditorAccessibilityReporter* accessibilityReporter_ = nullptr;
    bool reportsEdits_ = false;
    std::optional<std::pair<long, long>> unreadInsertion_; // position and length
    QTimer editReporter_;
    long announcedLines_ = 1;
    // The gutter options the per-line number texts were last cleared for: the texts move with
    // their lines, so only a change of the numbering needs all of them cleared (which costs in
    // proportion to the line count, not to the lines on screen).
    std::optional<GutterOptions> gutterTextsFor_;
    QTimer changeAnnouncer_;
    // The caret the editor draws itself, blinking.
    QTimer caretBlink_;
    bool caretShown_ = true;
    QRect ownCaretRect_;
    std::vector<QString> problemMessages_; // the indicator's value is the index + 1
    QString callTip_;
};

} // namespace wertan
