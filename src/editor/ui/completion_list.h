#pragma once
// A completion list: a small borderless list under the caret of the editor it was opened in. It
// follows what the user types and on Enter replaces the word before the caret by the chosen entry.
// One list watches the key presses of every editor it is attached to.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListView;
class QStringListModel;
class QKeyEvent;

namespace wertan {

class CodeEditor;
class CompletionPopup;

// An entry offered beside the list's own words, shown with what it is.
struct CompletionItem {
    QString name;      // what the typed word is matched against
    QString display;   // what the list shows (the name with its kind and signature); empty: the name
    QString insert;    // what replaces the typed word
    int caretBack = 0; // the caret ends this many characters before the end of `insert`
};
struct CompletionOffer {
    std::vector<CompletionItem> items; // shown before the list's own words
    bool itemsOnly = false;            // members of a class: the list's own words do not fit there
    // The name being typed (UTF-8), when the items come with one: after "$this->na" it is "na",
    // not the whole run of characters up to the last space.
    std::optional<std::string> word;
};
// Asked each time the list opens in an editor.
using CompletionSource = std::function<CompletionOffer(CodeEditor* editor)>;

class CompletionList : public QObject {
    Q_OBJECT
public:
    // The key with exactly these modifiers opens the list in an attached editor.
    CompletionList(int openingKey, Qt::KeyboardModifiers openingModifiers, QObject* parent = nullptr);
    ~CompletionList() override;

    // The entries in list order; whoever fills the list changes them here.
    QStringList& entries() { return entries_; }
    const QStringList& entries() const { return entries_; }

    // Entries of the editor's context (the project's symbols) offered with the words; none by default.
    void setSource(CompletionSource source) { source_ = std::move(source); }
    // The texts shown at the last opening, in list order.
    QStringList shownTexts() const;

    // Attaching an editor twice has no effect.
    void attach(CodeEditor* editor);
    bool isAttached(const CodeEditor* editor) const;
    int attachedCount() const;

    // Opens the list at the caret of an editor, as the opening key does; false for a read-only editor.
    bool open(CodeEditor* editor);
    void close();
    bool isOpen() const;

    // The word being completed as typed so far (Windows-1250 bytes).
    const std::string& currentString() const { return current_; }
    // The selected entry; kept from one opening to the next. -1 with no entries.
    int position() const { return position_; }
    // The list window.
    QListView* window() const;
    static constexpr int kLinesShown = 6;
    static constexpr int kWidth = 262;

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Moves the caret over the closing text of the last insertion when `key` types it there.
    bool stepOverClosing(CodeEditor* editor, const QKeyEvent* key);

private:
    friend class CompletionPopup;
    void handleKey(QKeyEvent* event);
    void setCurrent(std::string current);
    void selectPosition(int position);
    void takeEntry();
    void closeToEditor();
    void followScrolling();

    int openingKey_;
    Qt::KeyboardModifiers openingModifiers_;
    QStringList entries_;
    std::vector<std::string> entryBytes_;
    QStringList inserts_;
    std::vector<int> caretBacks_;
    // The closing text of the last insertion that left the caret inside it ("(|)"): typed there, the
    // same character steps over it instead of being added. Kept by its distance from the text's end,
    // which typing before it does not change, and its line.
    QPointer<CodeEditor> closingIn_;
    long closingFromEnd_ = -1;
    long closingLine_ = -1;
    QChar closing_;
    CompletionSource source_;
    std::string current_;
    int position_ = 0;
    QList<QPointer<CodeEditor>> editors_;
    QPointer<CodeEditor> openIn_;
    CompletionPopup* popup_;
    QStringListModel* model_;
};

} // namespace wertan
