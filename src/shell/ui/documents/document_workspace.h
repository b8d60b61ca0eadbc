#pragma once
// The set of open documents on the "Kod" page: creating, opening, saving and closing them, the
// list behind the "Z" button, and the insertion operations every generator uses.
#include "documents/document.h"
#include "editor/colouring_kind.h"
#include "shell/status_panels.h"
#include "text/document_text.h"
#include "text/text_format.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

class QIcon;
class QMenu;
class QTabWidget;

namespace wertan {

class CodeEditor;
class DocumentManager;
class DocumentPage;
class EditorEnvironment;
class KeywordBar;
class Launcher;
class Prompts;
class CurrentSettings;
class DocumentJob;
class DocumentStore;
class SaveParticipant;

class DocumentWorkspace : public QObject {
    Q_OBJECT
public:
    DocumentWorkspace(QTabWidget* tabs, EditorEnvironment& environment, const CurrentSettings& settings,
                      Prompts& prompts, QObject* parent = nullptr);
    ~DocumentWorkspace() override;

    // Reads and saves the documents; the remote files' part gives it its remote half.
    DocumentStore& store() { return *store_; }
    void addSaveParticipant(SaveParticipant* participant) { saveParticipants_.push_back(participant); }
    // The open project's folder, where the file dialogs start (empty while no project is open).
    void setProjectFolder(const QString& folder) { projectFolder_ = folder; }
    // The open documents in tab order and the active one; pages and tabs follow its signals.
    DocumentManager& documents() { return *documents_; }
    QTabWidget* tabs() const { return tabs_; }
    QMenu* documentList() const { return documentList_; }
    // The editor pop-up menu every page's editor shows.
    void setEditorPopupMenu(QMenu* menu) { popupMenu_ = menu; }

    int count() const;
    DocumentPage* page(int index) const;
    DocumentPage* activePage() const;
    // The page that shows a document; null for a document without a page.
    DocumentPage* pageOf(const Document* document) const { return pages_.value(document); }
    CodeEditor* activeEditor() const;
    int activeIndex() const;
    // Makes a tab active without counting as the user switching tabs.
    void activate(int index);

    // The document made at start-up: "Bez nazwy" without a number and without a path.
    DocumentPage* createStartupDocument();
    DocumentPage* newPhpDocument();
    DocumentPage* newSqlDocument();
    DocumentPage* newCleanDocument();
    // The open dialog; opens every chosen file.
    void openWithDialog();
    // Opens a file as a new document; nothing happens when no file exists at the path.
    DocumentPage* openDocument(const QString& path, const QString& extension, const QString& remotePath = {},
                               bool remote = false);
    // A document brought back from a recovery journal: its text (UTF-8, as the editor held it) in
    // its format, opened changed and not written anywhere, the caret at a byte position. A local
    // document already open gets the text in its own page, as an edit that undo takes back.
    DocumentPage* openRecovered(const QString& caption, const DocumentOrigin& origin,
                                const TextFormat& format, std::string_view utf8, long caret);
    // Reads a local document's file again into its page as one edit that undo takes back; the
    // caret stays on its line and the document is unchanged afterwards. False after a message
    // when the file cannot be read.
    bool reloadFromDisk(DocumentPage* page);
    // The page of the open local document of a file; null when none is open.
    DocumentPage* pageOfFile(const QString& path) const;
    // Saves the active document; false when it was not written (cancelled or failed). A remote
    // document is written to its working copy and sent back without waiting: it stays changed
    // until the server holds it, and then (when given) gets true, or false when the upload failed.
    // A local document's then runs before the return.
    bool saveDocument(std::function<void(bool saved)> then = {});
    // Saves one document as "Zapisz" does, where it stands: no tab is switched, except to ask for
    // the name of a document that has none.
    bool saveDocument(DocumentPage* page, std::function<void(bool saved)> then = {});
    bool saveDocumentAs();
    // Saves every changed document in tab order, each as "Zapisz" would; stops at the first one
    // that was not written (a remote one: once its upload has ended). The page that was active
    // stays active.
    void saveAllDocuments();
    // Writes the active document's text to a file as a save does (its encoding and line ends,
    // the question about characters its encoding cannot hold), without changing the document.
    bool writeActiveDocumentTo(const QString& path);
    // Before a preview: writes the active document to its own file (no conversion) and shows the
    // file name as its caption; its changed state stays. False for an untitled or remote document,
    // or when the write failed (after its message).
    bool writeActiveForPreview();
    // Closes the active document after asking about unsaved changes; false when it stays open. A
    // changed remote document the user saves is closed once the server holds it.
    bool closeDocument();
    void closeActive();
    void closeAll();
    void pasteIntoNewDocument();
    void openFileAtSelection();
    bool canOpenFileAtSelection() const;
    int findDocumentTab(const QString& name) const;

    // Shows the active document in a second view beside the first (Qt::Horizontal) or below it
    // (Qt::Vertical); a split page only turns.
    void splitActiveView(Qt::Orientation orientation);
    // Back to one view of the active document.
    void unsplitActiveView();

    // Gives the keyboard to the active document's editor.
    void focusActiveEditor();
    // The format of new documents: the chosen encoding, LF line ends.
    TextFormat newDocumentFormat() const;
    // Changes how the active document is stored (the text stays); marks it changed.
    void setActiveEncoding(TextEncoding encoding);

    // Insertion into the active document.
    // Replaces the selection or inserts at the caret, as one undo step.
    void insertText(const QString& text);
    void insertText(const std::string& win1250);
    void insertLine(const QString& text);
    void insertLine(const std::string& win1250);
    // Inserts a line before the 0-based line (after the last for -1) without an undo step; the
    // document's changed state stays as it was.
    void insertAtLine(const QString& text, int index);
    void insertAtLine(const std::string& win1250, int index);
    bool documentContains(const std::string& win1250) const;

    // Applies options and colouring to a page's editor and checks the colouring menu item.
    void applyKind(CodeEditor* editor, ColouringKind kind);
    // Rebuilds the list behind the "Z" button (and the tabs' texts).
    void rebuildDocumentList();
    // The text of a tab and of its item in the "Z" list: the caption, and the folder when another
    // open document has the same caption.
    QString tabText(int index) const;
    // The tab picture of a document state.
    static QIcon stateIcon(DocumentState state);
    // The question asked before a changed document is closed or the program ends.
    static QString changedQuestion(const QString& caption);

signals:
    // Text for one of the main window's status panels.
    void statusText(StatusPanel panel, const QString& text);
    // A colouring kind was applied to an editor (its menu item gets the check).
    void colouringApplied(ColouringKind kind);
    // The user switched tabs (or a close stepped back): the colouring menu follows the page.
    void userSwitchedTab();
    // A document's text was written to a file on disk (a save, a save as, the preview's write).
    void documentWritten(wertan::DocumentPage* page, const QString& path);
    // A page and its editor were made (its text may still be loaded).
    void pageCreated(wertan::DocumentPage* page);
    // A page got its keyword bar, still empty: a direct connection fills it before it is shown.
    void keywordBarAdded(wertan::KeywordBar* bar, wertan::DocumentKind kind);
    // A document was saved to a local file: over its own file, or under a new name.
    void savedToFile(const QString& path);
    // A document was saved under a name the user chose (after savedToFile).
    void savedUnderNewName(const QString& path);
    // "Zamknij wszystkie" closed the documents.
    void allClosed();
    // A document was opened, or an opening failed: the main window comes to the foreground.
    void foregroundWanted();

private:
    void saveAllFrom(int index, QPointer<DocumentPage> wasActive);
    // Untitled, or its file is gone: saved under a name the user chooses.
    static bool needsNameToSave(const DocumentPage* page);
    // A new document and its page, made active.
    DocumentPage* createPage(const QString& caption, const DocumentOrigin& origin);
    // The page and tab of a document the manager added, and what they observe of it.
    void onDocumentAdded(Document* document, int index);
    void onDocumentRemoved(Document* document);
    void observeDocument(Document* document);
    // A new document's page with its starting text, in the format of new documents.
    void startNewText(DocumentPage* page, std::string_view text);
    void connectEditor(DocumentPage* page);
    // The pop-up menu and the status reports of one view.
    void connectView(CodeEditor* editor);
    // Adds the page's keyword bar and has its buttons put on it.
    void addKeywordBar(DocumentPage* page, DocumentKind kind);
    // The colouring and keyword bar of a document of a file with this extension.
    void applyKindForExtension(DocumentPage* page, const QString& extension);
    // Replaces a page's text by an edit that undo takes back, keeping the caret's line.
    void replaceTextKeepingLine(DocumentPage* page, std::string_view utf8);
    void onEditorStatus(CodeEditor* editor, bool modifiedChanged);
    void onCurrentChanged(int index);
    void afterUserSwitch();
    void refreshTabPicture(Document* document);
    void refreshTabTexts();
    // The status panels of the active page: caret line and column, "Zmieniony".
    void showPageStatus(DocumentPage* page);
    // Writes a page's text to a file through the store; a text with characters the code page
    // lacks is written only after the user chose UTF-8 or agreed to lose them.
    bool writeDocument(DocumentPage* page, const QString& path, bool askAboutLostCharacters);
    // Saves a document where its origin says, asking about lost characters the same way. The job
    // has ended when a local save returns; null when the user cancelled.
    DocumentJob* startSave(DocumentPage* page);
    // Asks what to do with characters the code page lacks: true to save again (the format may
    // have become UTF-8, or *allowLoss set).
    bool askAboutLostCharacters(Document* document, std::size_t lost, bool* allowLoss);
    // Closes one page after asking about its unsaved changes; false when it stays open (for now:
    // a remote document closes once its server holds it).
    bool closeDocument(DocumentPage* page);
    // Where the open and save dialogs start.
    QString startFolder() const;
    // Above the large-file size the user is asked before the file is read; true to open it.
    bool confirmLargeFile(const QString& path);
    void closePage(int index);

    QTabWidget* tabs_;
    DocumentManager* documents_;
    QHash<const Document*, DocumentPage*> pages_;
    EditorEnvironment& environment_;
    const CurrentSettings& settings_;
    // The number of the last untitled document ("Bez nazwy1", ...), counted for the whole run.
    int untitledCounter_ = 0;
    Prompts& prompts_;
    DocumentStore* store_;
    std::vector<SaveParticipant*> saveParticipants_;
    QString projectFolder_;
    QMenu* documentList_;
    QMenu* popupMenu_ = nullptr;
    bool programmaticSwitch_ = false;
};

} // namespace wertan
