#pragma once
// One open document without its window: where it comes from, how its text is stored, and whether
// it holds changes not yet saved. Views (tabs, captions, the status bar) and later observers (the
// preview, a recovery journal, a file watcher) follow its signals instead of asking a page.
#include "documents/remote_origin.h"
#include "documents/text_buffer.h"
#include "text/text_format.h"

#include <QObject>
#include <QString>
#include <memory>
#include <string>

namespace wertan {

// Where a document's text is saved: a local file, a file on a server, or nowhere yet.
class DocumentOrigin {
public:
    enum class Kind { Untitled, Local, Remote };

    // An untitled document by its name ("Beznazwy1"; empty for the document made at start-up).
    static DocumentOrigin untitled(const QString& name);
    static DocumentOrigin local(const QString& path);
    // A remote path as the server names it ("/www/index.php"), with or without the server it was
    // read from.
    static DocumentOrigin remote(const QString& remotePath);
    static DocumentOrigin remote(const QString& remotePath, const RemoteOrigin& site);

    Kind kind() const { return kind_; }
    bool isRemote() const { return kind_ == Kind::Remote; }
    bool isLocal() const { return kind_ == Kind::Local; }
    // The local file's path, the untitled name, or the remote path.
    const QString& path() const { return path_; }
    // The server of a remote document, when it is known.
    const RemoteOrigin& site() const { return site_; }
    bool hasSite() const { return hasSite_; }
    // The path as the user sees it (tab tool tips, the document list, printing): remote paths carry
    // "[ftp]" in front.
    QString shownPath() const;

    bool operator==(const DocumentOrigin&) const = default;

private:
    Kind kind_ = Kind::Untitled;
    QString path_;
    RemoteOrigin site_;
    bool hasSite_ = false;
};

// What the tab picture shows: local or remote, with or without unsaved changes.
enum class DocumentState { LocalUnchanged, LocalChanged, RemoteUnchanged, RemoteChanged };
bool isRemoteState(DocumentState state);
bool isChangedState(DocumentState state);

class Document : public QObject {
    Q_OBJECT
public:
    // A document holding its text in a buffer of its own (a plain one when none is given).
    Document(const QString& caption, const DocumentOrigin& origin, QObject* parent = nullptr);
    Document(const QString& caption, const DocumentOrigin& origin, std::unique_ptr<TextBuffer> text,
             QObject* parent = nullptr);
    ~Document() override;

    // The document's text. Editors are views of it: what one of them types is here at once, and an
    // edit made here shows in every editor.
    TextBuffer& text() { return *text_; }
    const TextBuffer& text() const { return *text_; }
    // Counts the changes of the text: a reader that kept a revision knows whether what it read is
    // still the text.
    quint64 revision() const {
        text_->reportPendingChange();
        return revision_;
    }
    // The text as one byte string that work on other threads may keep and read while the typing
    // goes on. Readers of the same revision share one copy, which goes with the last of them.
    std::shared_ptr<const std::string> textCopy() const;

    // The name on the document's tab.
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    const DocumentOrigin& origin() const { return origin_; }
    void setOrigin(const DocumentOrigin& origin);
    bool isRemote() const { return origin_.isRemote(); }
    // How the text is stored in its file: encoding, byte order mark, line end of new lines.
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& format);

    DocumentState state() const;
    // Unsaved changes: the editor holds text other than the saved one, or the document was changed
    // in a way no undo step records.
    bool isChanged() const { return textModified_ || changedWithoutUndo_; }

    // The editor reports whether its text differs from the saved text. Back at the saved text (an
    // undo), a document with no other change is unchanged again.
    void setTextModified(bool modified);
    // The user edited the text: the document shows itself changed.
    void markEdited();
    // A change that no undo step can take back (a new encoding, an insertion that dropped the undo
    // history): the document stays changed until it is saved.
    void keepChangedWithoutUndo();
    // The text was written where the origin says: nothing is pending.
    void markSaved();
    // The editor's text changed; observers read the text themselves when they need it.
    void noteTextChanged() { emit textChanged(); }

signals:
    void captionChanged();
    void originChanged();
    void formatChanged();
    void stateChanged(DocumentState state);
    // isChanged() flipped.
    void changedChanged(bool changed);
    // Emitted by every markSaved(), also when the state stays.
    void saved();
    void textChanged();
    // Every change of the text, as it is made: `removed` bytes at `position` became `added` bytes.
    void contentsChanged(long position, long removed, long added);

private:
    // Runs a change of the flags and emits what it changed.
    template <typename Change> void update(Change change);

    QString caption_;
    DocumentOrigin origin_;
    TextFormat format_;
    bool textModified_ = false;
    bool changedWithoutUndo_ = false;
    bool edited_ = false;
    std::unique_ptr<TextBuffer> text_;
    quint64 revision_ = 0;
    mutable std::weak_ptr<const std::string> copy_;
    mutable quint64 copyRevision_ = 0;
};

} // namespace wertan
