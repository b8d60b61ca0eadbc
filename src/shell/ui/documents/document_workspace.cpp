/*
 * Keeps the tab widget, the DocumentManager's documents and one DocumentPage per document in step.
 * Adding or removing a document in the manager runs handlers that build or take out its page and
 * tab. createPage and the new, open and recover functions then give the page its editor set-up,
 * colouring, keyword bar and text, and most end with markSaved so a fresh page starts unchanged.
 * Saving goes through DocumentStore jobs that can finish later for remote documents, so save and
 * close take continuations. programmaticSwitch_ marks tab changes made by the code, so only the
 * user's own switches run afterUserSwitch.
 */
#include "shell/ui/documents/document_workspace.h"

#include "shell/ui/documents/workspace_services.h"

#include "documents/document_manager.h"
#include "documents/document_store.h"
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_environment.h"
#include "editor/ui/editor_text_buffer.h"
#include "platform/prompts.h"
#include "settings/user_settings.h"
#include "shell/dialog_folder.h"
#include "shell/document_names.h"
#include "shell/ui/documents/document_page.h"
#include "text/text_format.h"
#include "text/text_utils.h"
#include "text/win1250.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string_view>

namespace wertan {

namespace {
// Filters are caption and pattern pairs joined by '|', handed to Prompts through
// FileDialogRequest.
const QString kOpenFilter =
    QStringLiteral("Pliki PHP|*.php4;*.php;*.php3;*.phtml;*.inc|Pliki PHP3 (*.PHP3)|*.php3|Pliki PHP4 "
                   "(*.PHP4,*.PHP)|*.php4;*.php|"
                   "Pliki załączników (*.INC)|*.inc|Inne załączniki (*.PHTML,*.SHTML)|*.phtml,*.shtml|Pliki "
                   "SQL (*.SQL)|*.sql|"
                   "Dokument HTML |*.html;*.htm|Dokument tekstowy (*.TXT)|*.txt|Wszystkie pliki (*.*)|*.*");
// PHP pages are .php today; the older extensions stay listed after it.
const QString kSaveFilter = QStringLiteral(
    "Pliki PHP (*.PHP)|*.php|Pliki PHP3 (*.PHP3)|*.php3|Pliki PHP4 (*.PHP4)|*.php4|Pliki załączników "
    "(*.INC)|*.inc|"
    "Inne załączniki (*.PHTML,*.SHTML)|*.phtml,*.shtml|Pliki SQL (*.SQL)|*.sql|Dokument HTML |*.html;*.htm|"
    "Wszystkie pliki (*.*)|*.*");

// Written with \n; startNewText converts it to the document's line end.
const char kNewPhpText[] = "<?php \n \n \n?>";

} // namespace

DocumentWorkspace::DocumentWorkspace(QTabWidget* tabs, EditorEnvironment& environment,
                                     const CurrentSettings& settings, Prompts& prompts, QObject* parent)
    : QObject(parent), tabs_(tabs), documents_(new DocumentManager(this)), environment_(environment),
      settings_(settings), prompts_(prompts), store_(new DocumentStore(this)),
      documentList_(new QMenu(tabs)) {
    // Each document keeps its text in the editor component's document; its editors are views of it.
    documents_->setTextBufferFactory([] { return std::make_unique<EditorTextBuffer>(); });
    documentList_->setObjectName(QStringLiteral("DocumentList"));
    documentList_->setToolTipsVisible(true); // an item's tool tip is its document's path
    connect(tabs_, &QTabWidget::currentChanged, this, &DocumentWorkspace::onCurrentChanged);
    connect(store_, &DocumentStore::documentWritten, this, [this](Document* document, const QString& path) {
        if (DocumentPage* p = pageOf(document)) emit documentWritten(p, path);
    });
    connect(documents_, &DocumentManager::documentAdded, this, &DocumentWorkspace::onDocumentAdded);
    connect(documents_, &DocumentManager::documentRemoved, this, &DocumentWorkspace::onDocumentRemoved);
    // Icons are set only here, not in rebuildDocumentList, so a state changed since the list was
    // built still shows right. Both bounds guard a list built before tabs were added or removed.
    connect(documentList_, &QMenu::aboutToShow, this, [this] {
        // Each time the list opens every item shows the picture of its document's state.
        const auto items = documentList_->actions();
        for (int i = 0; i < items.size() && i < count(); ++i)
            items[i]->setIcon(stateIcon(page(i)->document()->state()));
    });
}

DocumentWorkspace::~DocumentWorkspace() = default;

int DocumentWorkspace::count() const {
    return tabs_->count();
}

DocumentPage* DocumentWorkspace::page(int index) const {
    return qobject_cast<DocumentPage*>(tabs_->widget(index));
}

DocumentPage* DocumentWorkspace::activePage() const {
    return qobject_cast<DocumentPage*>(tabs_->currentWidget());
}

CodeEditor* DocumentWorkspace::activeEditor() const {
    DocumentPage* p = activePage();
    return p ? p->editor() : nullptr;
}

int DocumentWorkspace::activeIndex() const {
    return tabs_->currentIndex();
}

// The flag makes onCurrentChanged treat the switch as the program's: it shows the page's status
// but skips afterUserSwitch. setCurrentIndex emits currentChanged at once, and only when the index
// really changes.
void DocumentWorkspace::activate(int index) {
    programmaticSwitch_ = true;
    tabs_->setCurrentIndex(index);
    programmaticSwitch_ = false;
}

// One icon per state, built on first use and kept in a function-level static indexed by the
// state's value, so the array's four slots must cover every DocumentState. Each icon holds a 16x16
// pixmap at ratio 1 and a 32x32 one at ratio 2.
QIcon DocumentWorkspace::stateIcon(DocumentState state) {
    static QIcon icons[4];
    const int index = int(state);
    if (icons[index].isNull()) {
        // Drawn at the screen's scale and at twice it, so the picture stays sharp on either.
        for (const int scale : {1, 2}) {
            QPixmap pixmap(16 * scale, 16 * scale);
            pixmap.setDevicePixelRatio(scale);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            // A sheet of paper; remote documents are drawn blue, changed ones carry a red dot.
            const bool remote = isRemoteState(state);
            p.setPen(QColor(80, 80, 80));
            p.setBrush(remote ? QColor(200, 220, 255) : QColor(255, 255, 255));
            p.drawRect(QRectF(2.5, 1.5, 10, 13));
            p.setPen(remote ? QColor(40, 80, 200) : QColor(150, 150, 150));
            // Three text lines at y = 5, 8 and 11, each shifted half a pixel onto pixel centres.
            for (int y = 5; y <= 11; y += 3)
                p.drawLine(QPointF(4.5, y + 0.5), QPointF(10.5, y + 0.5));
            if (isChangedState(state)) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(220, 30, 30));
                p.drawEllipse(QRectF(9, 9, 6.5, 6.5));
            }
            p.end();
            icons[index].addPixmap(pixmap);
        }
    }
    return icons[index];
}

QString DocumentWorkspace::changedQuestion(const QString& caption) {
    return QStringLiteral("Plik ") + caption + QStringLiteral(" został zmieniony. Zapisać teraz?");
}

void DocumentWorkspace::refreshTabPicture(Document* document) {
    // A document with no page gives index -1, and nothing is drawn.
    const int index = tabs_->indexOf(pageOf(document));
    if (index >= 0) tabs_->setTabIcon(index, stateIcon(document->state()));
}

// Every tab's caption and path are collected so distinctTabText can tell tabs with the same
// caption apart by their paths.
QString DocumentWorkspace::tabText(int index) const {
    QStringList captions;
    QStringList paths;
    for (int i = 0; i < count(); ++i) {
        captions << page(i)->document()->caption();
        paths << page(i)->document()->origin().path();
    }
    return distinctTabText(captions, paths, index);
}

void DocumentWorkspace::refreshTabTexts() {
    for (int i = 0; i < count(); ++i) {
        tabs_->setTabText(i, tabText(i));
        tabs_->setTabToolTip(i, page(i)->document()->origin().shownPath());
    }
}

// The page is found through pageOf, which relies on documentAdded having been handled, and the
// page inserted, by the time add returns. The editor is parented to the page; callers then set it
// up, connect it and give it text.
DocumentPage* DocumentWorkspace::createPage(const QString& caption, const DocumentOrigin& origin) {
    Document* document = documents_->add(caption, origin);
    activate(documents_->indexOf(document));
    DocumentPage* p = pageOf(document);
    p->setEditor(new CodeEditor(p));
    emit pageCreated(p);
    return p;
}

void DocumentWorkspace::onDocumentAdded(Document* document, int index) {
    // The page has no parent until insertTab moves it into the tab widget.
    auto* p = new DocumentPage(document);
    pages_.insert(document, p);
    // Adding the first tab makes it current at once; that is not the user switching tabs.
    programmaticSwitch_ = true;
    tabs_->insertTab(index, p, stateIcon(document->state()), document->caption());
    programmaticSwitch_ = false;
    observeDocument(document);
}

void DocumentWorkspace::onDocumentRemoved(Document* document) {
    // take also drops the page from the map; a document without a page is ignored.
    DocumentPage* p = pages_.take(document);
    if (!p) return;
    // Stepping to another tab is the closing code's choice, not the tab widget's.
    tabs_->blockSignals(true);
    tabs_->removeTab(tabs_->indexOf(p));
    tabs_->blockSignals(false);
    // The page is deleted once control returns to the event loop, and hidden until then.
    p->deleteLater();
    p->hide();
}

void DocumentWorkspace::observeDocument(Document* document) {
    connect(document, &Document::stateChanged, this, [this, document](DocumentState state) {
        refreshTabPicture(document);
        // Only the active document drives the status panel; the tab icon is refreshed for every
        // document.
        if (documents_->active() == document)
            emit statusText(StatusPanel::Changed,
                            isChangedState(state) ? QStringLiteral("Zmieniony") : QString());
    });
    connect(document, &Document::saved, this, [this, document] {
        if (documents_->active() == document) emit statusText(StatusPanel::Changed, QString());
    });
    connect(document, &Document::captionChanged, this, &DocumentWorkspace::refreshTabTexts);
    connect(document, &Document::originChanged, this, &DocumentWorkspace::refreshTabTexts);
}

// The format is set before the text, since withLineEnds converts the text to the format's line
// end. The text always goes in as UTF-8, whatever encoding the document saves in; an empty text
// leaves the editor as it was created.
void DocumentWorkspace::startNewText(DocumentPage* p, std::string_view text) {
    const TextFormat format = newDocumentFormat();
    p->document()->setFormat(format);
    p->editor()->setLineEnd(format.lineEnd);
    if (!text.empty()) p->editor()->setDocumentText(withLineEnds(text, format.lineEnd), TextEncoding::Utf8);
}

// New documents always use LF; only the encoding follows the user's setting.
TextFormat DocumentWorkspace::newDocumentFormat() const {
    TextFormat format;
    format.encoding = settings_.values().newDocumentsInUtf8 ? TextEncoding::Utf8 : TextEncoding::Windows1250;
    format.lineEnd = LineEnd::Lf;
    return format;
}

// Nothing in the editor's text changes; the new encoding only decides how the next save writes it.
// The byte order mark is dropped, so a switch to UTF-8 saves without one.
void DocumentWorkspace::setActiveEncoding(TextEncoding encoding) {
    DocumentPage* p = activePage();
    if (!p || p->document()->format().encoding == encoding) return;
    Document* document = p->document();
    TextFormat format = document->format();
    format.encoding = encoding;
    format.byteOrderMark = false;
    document->setFormat(format);
    // The file no longer holds what a save would write.
    document->keepChangedWithoutUndo();
    document->markEdited();
}

void DocumentWorkspace::focusActiveEditor() {
    CodeEditor* editor = activeEditor();
    if (!editor) return;
    // An editor made on a page that is already on screen is shown only by its layout, later; a
    // hidden widget cannot take the window's focus, so it is shown now.
    if (editor->isHidden() && editor->parentWidget() && editor->parentWidget()->isVisible()) editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void DocumentWorkspace::addKeywordBar(DocumentPage* p, DocumentKind kind) {
    KeywordBar* bar = p->addKeywordBar(kind);
    emit keywordBarAdded(bar, kind);
}

void DocumentWorkspace::connectEditor(DocumentPage* p) {
    // Only the first view is wired here; splitActiveView calls connectView for a second view.
    connectView(p->firstEditor());
    connect(p, &DocumentPage::editorActivated, this, [this, p] {
        // A view taking the keyboard on a background page leaves the status panels alone.
        if (activePage() == p) showPageStatus(p);
    });
}

void DocumentWorkspace::connectView(CodeEditor* editor) {
    editor->setPopupMenu(popupMenu_);
    connect(editor, &CodeEditor::statusChanged, this,
            [this, editor](bool modifiedChanged) { onEditorStatus(editor, modifiedChanged); });
}

// Line and column come from the view that reported, either view of a page. The changed mark is
// judged on the active page's current view, and only when the modified flag has just changed and
// is now set.
void DocumentWorkspace::onEditorStatus(CodeEditor* editor, bool modifiedChanged) {
    emit statusText(StatusPanel::Line, QStringLiteral("Lin ") + QString::number(editor->caretLine()));
    emit statusText(StatusPanel::Column, QStringLiteral("Kol ") + QString::number(editor->caretColumn()));
    DocumentPage* active = activePage();
    // A caption that ends with "*" never shows the changed picture.
    if (modifiedChanged && active && active->editor() && active->editor()->isModified() &&
        !active->document()->caption().endsWith(QLatin1Char('*')))
        active->document()->markEdited();
}

void DocumentWorkspace::applyKind(CodeEditor* editor, ColouringKind kind) {
    environment_.applyEditorOptions(editor, kind);
    emit colouringApplied(kind);
}

void DocumentWorkspace::splitActiveView(Qt::Orientation orientation) {
    DocumentPage* p = activePage();
    // A page without a first view cannot be split.
    if (!p || !p->firstEditor()) return;
    if (p->isSplit()) {
        // Already split: nullptr only turns the split, as DocumentPage::split deletes no existing
        // view.
        p->split(nullptr, orientation);
        return;
    }
    CodeEditor* first = p->firstEditor();
    auto* second = new CodeEditor;
    p->split(second, orientation);
    // The second view is made as the first was: the same set-up, options, colouring and menu.
    if (first->reportsStatus()) {
        environment_.setupEditor(second);
        connectView(second);
    } else {
        environment_.basicSetup(second);
    }
    // Without colouring on the first view the second stays plain: its options are reapplied and
    // any colouring is removed.
    if (const auto kind = environment_.colouringOf(first)) {
        environment_.applyEditorOptions(second, *kind);
    } else {
        environment_.reapplyEditorOptions(second);
        environment_.removeColouring(second);
    }
    second->gotoLineColumn(first->caretLine(), first->caretColumn());
    // Shown now for the same reason as in focusActiveEditor: a hidden widget cannot take the
    // focus.
    if (second->parentWidget() && second->parentWidget()->isVisible()) second->show();
    second->setFocus(Qt::OtherFocusReason);
}

void DocumentWorkspace::unsplitActiveView() {
    if (DocumentPage* p = activePage()) p->unsplit();
}

// Unlike newPhpDocument it uses a fixed caption and an empty untitled name, leaves
// untitledCounter_ alone and attaches no PHP completion.
DocumentPage* DocumentWorkspace::createStartupDocument() {
    DocumentPage* p = createPage(QStringLiteral("Bez nazwy"), DocumentOrigin::untitled(QString()));
    environment_.setupEditor(p->editor());
    connectEditor(p);
    startNewText(p, kNewPhpText);
    addKeywordBar(p, DocumentKind::Php);
    // After the text is in, so the starting template does not count as a change.
    p->markSaved();
    rebuildDocumentList();
    focusActiveEditor();
    return p;
}

DocumentPage* DocumentWorkspace::newPhpDocument() {
    // The counter is raised before use, each new document taking the next value.
    const QString name = untitledName(++untitledCounter_);
    DocumentPage* p = createPage(name, DocumentOrigin::untitled(name));
    environment_.setupEditor(p->editor());
    connectEditor(p);
    startNewText(p, kNewPhpText);
    addKeywordBar(p, DocumentKind::Php);
    p->markSaved();
    rebuildDocumentList();
    focusActiveEditor();
    environment_.attachPhpCompletion(p->editor());
    return p;
}

DocumentPage* DocumentWorkspace::newSqlDocument() {
    const QString name = untitledName(++untitledCounter_);
    DocumentPage* p = createPage(name, DocumentOrigin::untitled(name));
    environment_.setupEditor(p->editor());
    connectEditor(p);
    // An empty text: the SQL document starts blank in the new-document format.
    startNewText(p, {});
    applyKind(p->editor(), ColouringKind::Sql);
    addKeywordBar(p, DocumentKind::Sql);
    p->markSaved();
    rebuildDocumentList();
    focusActiveEditor();
    environment_.attachSqlCompletion(p->editor());
    return p;
}

DocumentPage* DocumentWorkspace::newCleanDocument() {
    const QString name = untitledName(++untitledCounter_);
    DocumentPage* p = createPage(name, DocumentOrigin::untitled(name));
    // The basic set-up only: no pop-up menu, no reporting to the status bar and the mark.
    environment_.basicSetup(p->editor());
    startNewText(p, {});
    applyKind(p->editor(), ColouringKind::Php);
    addKeywordBar(p, DocumentKind::Php);
    p->markSaved();
    rebuildDocumentList();
    focusActiveEditor();
    return p;
}

// A remote document's path is no folder on disk, so an empty path is passed and the choice rests
// on the project folder and the document root.
QString DocumentWorkspace::startFolder() const {
    DocumentPage* p = activePage();
    const bool onDisk = p && !p->document()->isRemote();
    return dialogStartFolder(onDisk ? p->document()->origin().path() : QString(), projectFolder_,
                             settings_.values().documentRoot);
}

void DocumentWorkspace::openWithDialog() {
    FileDialogRequest request;
    request.filter = kOpenFilter;
    request.defaultExtension = QStringLiteral("php");
    request.multiple = true;
    request.directory = startFolder();
    const QStringList chosen = prompts_.openFiles(request);
    // Each file opens with its extension upper-cased, which selects its colouring and keyword bar.
    for (const QString& file : filesToOpen(chosen))
        openDocument(file, upperExtension(file));
}

DocumentPage* DocumentWorkspace::openDocument(const QString& path, const QString& extension,
                                              const QString& remotePath, bool remote) {
    // A missing file opens nothing; anything that is not a regular file (a folder, a FIFO, a
    // device) is refused by the read below, with the reason.
    if (path.isEmpty() || !QFileInfo::exists(path) || !confirmLargeFile(path)) {
        emit foregroundWanted();
        return nullptr;
    }
    BusyCursor busy;
    // The file is read before its page is made: a file that cannot be read opens no empty page
    // that a later save would write over the real file.
    std::string bytes;
    QString error;
    if (!readFileBytes(path, &bytes, &error)) {
        prompts_.error(error);
        return nullptr;
    }
    if (looksBinary(bytes)) {
        const QString question =
            QStringLiteral("Plik wygląda na binarny (zawiera bajty zerowe), a nie na tekst:\n%1\n\n"
                           "Otworzyć go mimo to? Niezmienione bajty zostaną zapisane bez zmian.")
                .arg(QDir::toNativeSeparators(path));
        if (prompts_.confirm(question, Buttons::YesNo) != Answer::Yes) return nullptr;
    }
    // The new-document line end and encoding are passed as the defaults for what the bytes do not
    // settle.
    const TextFormat format =
        detectTextFormat(bytes, newDocumentFormat().lineEnd, newDocumentFormat().encoding);
    const QString caption = QFileInfo(path).fileName();
    DocumentPage* p =
        createPage(caption, remote ? DocumentOrigin::remote(remotePath) : DocumentOrigin::local(path));
    p->document()->setFormat(format);
    environment_.setupEditor(p->editor());
    connectEditor(p);
    // Colouring and keyword bar are applied before the text goes in.
    applyKindForExtension(p, extension);
    p->editor()->setLineEnd(format.lineEnd);
    // A byte order mark is cut from the text; format.byteOrderMark keeps it for the save.
    p->editor()->setDocumentText(format.byteOrderMark ? withoutUtf8Mark(bytes) : std::string_view(bytes),
                                 format.encoding);
    // Free the file's copy before the page is shown: for a large file it is as big as the text.
    std::string().swap(bytes);
    // The freshly read text counts as the saved state.
    p->markSaved();
    rebuildDocumentList();
    emit foregroundWanted();
    focusActiveEditor();
    return p;
}

void DocumentWorkspace::applyKindForExtension(DocumentPage* p, const QString& extension) {
    // Other gets neither colouring nor a keyword bar.
    switch (documentKindForExtension(extension)) {
    case DocumentKind::Php:
        applyKind(p->editor(), ColouringKind::Php);
        addKeywordBar(p, DocumentKind::Php);
        break;
    case DocumentKind::Sql:
        applyKind(p->editor(), ColouringKind::Sql);
        addKeywordBar(p, DocumentKind::Sql);
        break;
    case DocumentKind::Html:
        applyKind(p->editor(), ColouringKind::Html);
        addKeywordBar(p, DocumentKind::Html);
        break;
    case DocumentKind::Other:
        break;
    }
}

DocumentPage* DocumentWorkspace::pageOfFile(const QString& path) const {
    // Only local documents are compared, by absolute path, so relative and absolute spellings of
    // one file match.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (Document* document : documents_->documents())
        if (document->origin().isLocal() && QFileInfo(document->origin().path()).absoluteFilePath() == wanted)
            return pageOf(document);
    return nullptr;
}

void DocumentWorkspace::replaceTextKeepingLine(DocumentPage* p, std::string_view utf8) {
    CodeEditor* editor = p->editor();
    const int line = editor->caretLine();
    editor->replaceBytes(0, long(editor->documentUtf8().size()), utf8);
    editor->gotoLineColumn(std::min(line, int(editor->lines())), 1);
}

// A file already open has its text replaced in place and its tab brought forward; otherwise a page
// is made as for a normal open. Either way the document ends changed.
DocumentPage* DocumentWorkspace::openRecovered(const QString& caption, const DocumentOrigin& origin,
                                               const TextFormat& format, std::string_view utf8, long caret) {
    DocumentPage* p = origin.isLocal() ? pageOfFile(origin.path()) : nullptr;
    if (p) {
        activate(tabs_->indexOf(p));
        replaceTextKeepingLine(p, utf8);
    } else {
        p = createPage(caption.isEmpty() ? QStringLiteral("Bez nazwy") : caption, origin);
        environment_.setupEditor(p->editor());
        connectEditor(p);
        applyKindForExtension(p, upperExtension(caption));
        p->editor()->setDocumentText(utf8, TextEncoding::Utf8);
        p->markSaved();
    }
    p->document()->setFormat(format);
    p->editor()->setLineEnd(format.lineEnd);
    // Nothing of the recovered text is in its file yet: changed until the user saves it.
    p->document()->keepChangedWithoutUndo();
    p->document()->markEdited();
    // The saved caret is clamped into the recovered text: 5000 in a 3000-byte text lands at 3000,
    // a negative one at 0.
    const long at = std::clamp<long>(caret, 0, long(p->editor()->documentUtf8().size()));
    p->editor()->selectBytes(at, at);
    // Once the new page has its size.
    QTimer::singleShot(0, p->editor(), [editor = p->editor()] { editor->showCaretFromLineStart(); });
    rebuildDocumentList();
    focusActiveEditor();
    return p;
}

bool DocumentWorkspace::reloadFromDisk(DocumentPage* p) {
    const QString path = p->document()->origin().path();
    std::string bytes;
    QString error;
    if (!readFileBytes(path, &bytes, &error)) {
        prompts_.error(error);
        return false;
    }
    // The current format is the fallback for what the bytes do not settle.
    const TextFormat format =
        detectTextFormat(bytes, p->document()->format().lineEnd, p->document()->format().encoding);
    const std::string_view content = format.byteOrderMark ? withoutUtf8Mark(bytes) : std::string_view(bytes);
    // The editor is fed UTF-8, so Windows-1250 content is converted first.
    replaceTextKeepingLine(p, format.encoding == TextEncoding::Utf8 ? std::string(content)
                                                                    : win1250ToUtf8(content));
    p->document()->setFormat(format);
    p->editor()->setLineEnd(format.lineEnd);
    // The reloaded text now matches the file, so the document is unchanged.
    p->markSaved();
    return true;
}

bool DocumentWorkspace::writeActiveDocumentTo(const QString& path) {
    DocumentPage* p = activePage();
    return p && writeDocument(p, path, true);
}

bool DocumentWorkspace::confirmLargeFile(const QString& path) {
    const QFileInfo info(path);
    // Anything that is not a regular file, or is at most kLargeFileBytes, passes without a
    // question.
    if (!info.isFile() || std::uint64_t(info.size()) <= kLargeFileBytes) return true;
    const QString question =
        QStringLiteral("Plik %1 ma %2 MB. Otwarcie tak dużego pliku może potrwać długo i zająć dużo pamięci. "
                       "Otworzyć go mimo to?")
            .arg(QDir::toNativeSeparators(path))
            .arg(info.size() / (1024 * 1024));
    return prompts_.confirm(question, Buttons::YesNo) == Answer::Yes;
}

// Yes switches the document to UTF-8 so a retry loses nothing. No asks again, and a second yes
// sets allowLoss so '?' may replace the lost characters. Cancel, a second no or any other answer
// returns false, and nothing more is written.
bool DocumentWorkspace::askAboutLostCharacters(Document* document, std::size_t lost, bool* allowLoss) {
    const QString offer =
        QStringLiteral("Dokument %1 zawiera znaki spoza strony kodowej Windows-1250 (%2).\n\n"
                       "Zapisać go w kodowaniu UTF-8, które zachowa wszystkie znaki?")
            .arg(document->caption())
            .arg(lost);
    switch (prompts_.confirm(offer, Buttons::YesNoCancel)) {
    case Answer::Yes: {
        TextFormat format = document->format();
        format.encoding = TextEncoding::Utf8;
        document->setFormat(format);
        return true;
    }
    case Answer::No: {
        const QString question =
            QStringLiteral("Dokument %1 zawiera znaki spoza strony kodowej Windows-1250 (%2), które "
                           "zostaną zapisane jako \"?\". Zapisać mimo to?")
                .arg(document->caption())
                .arg(lost);
        if (prompts_.confirm(question, Buttons::YesNo) != Answer::Yes) return false;
        *allowLoss = true;
        return true;
    }
    default:
        return false;
    }
}

bool DocumentWorkspace::writeDocument(DocumentPage* p, const QString& path, bool askAboutLost) {
    Document* document = p->document();
    DocumentStore::SaveOptions options;
    // With askAboutLost set, the first attempt does not allow lost characters; false allows them
    // from the start.
    options.allowLostCharacters = !askAboutLost;
    DocumentJob* job = store_->writeTo(*document, path, options);
    // After the user's choice the write is retried once, with the new encoding or with loss
    // allowed.
    if (job->lostCharacters() > 0) {
        if (!askAboutLostCharacters(document, job->lostCharacters(), &options.allowLostCharacters))
            return false;
        job = store_->writeTo(*document, path, options);
    }
    if (!job->succeeded()) {
        // A failed job with no error text shows no message.
        if (!job->error().isEmpty()) prompts_.error(job->error());
        return false;
    }
    return true;
}

// The same two-step as writeDocument, but saving to the document's own origin; nullptr means the
// user declined.
DocumentJob* DocumentWorkspace::startSave(DocumentPage* p) {
    Document* document = p->document();
    DocumentStore::SaveOptions options;
    DocumentJob* job = store_->save(*document, options);
    if (job->lostCharacters() > 0) {
        if (!askAboutLostCharacters(document, job->lostCharacters(), &options.allowLostCharacters))
            return nullptr;
        job = store_->save(*document, options);
    }
    return job;
}

void DocumentWorkspace::saveAllDocuments() {
    saveAllFrom(0, activePage());
}

void DocumentWorkspace::saveAllFrom(int index, QPointer<DocumentPage> wasActive) {
    // The documents are saved where they stand; only one that needs a name chosen for it (untitled,
    // or its file gone) is brought to the front for the question, and one that was not written is
    // left in front, so the user sees which one it was.
    const auto showFailed = [this, wasActive](DocumentPage* failed) {
        // Unused by the callers below: a page that failed is brought to the front.
        if (failed) activate(tabs_->indexOf(failed));
    };
    const QList<Document*> documents = documents_->documents();
    for (int i = index; i < documents.size(); ++i) {
        DocumentPage* p = pageOf(documents[i]);
        // Pages that are missing or unchanged are skipped.
        if (!p || !p->isChanged()) continue;
        if (needsNameToSave(p)) activate(tabs_->indexOf(p));
        if (p->document()->isRemote()) {
            // One upload at a time: the next documents follow once this one is on the server.
            QPointer<DocumentPage> saving = p;
            saveDocument(p, [this, saving, wasActive, showFailed](bool saved) {
                if (!saving) return;
                if (!saved) return showFailed(saving);
                // Resumes after the uploaded document, looked up again because the list may have
                // changed meanwhile.
                saveAllFrom(documents_->indexOf(saving->document()) + 1, wasActive);
            });
            return;
        }
        // A failed or cancelled local save stops the run at that page.
        if (!saveDocument(p)) return showFailed(p);
    }
    // Reached only when every changed document was handled; the page that was in front returns, if
    // it still exists.
    if (wasActive) activate(tabs_->indexOf(wasActive));
}

bool DocumentWorkspace::needsNameToSave(const DocumentPage* p) {
    const DocumentOrigin& origin = p->document()->origin();
    // Remote documents never need a name. Any other one does unless it is local with a non-empty
    // path to an existing regular file.
    return !origin.isRemote() &&
           (!origin.isLocal() || origin.path().isEmpty() || !QFileInfo(origin.path()).isFile());
}

bool DocumentWorkspace::saveDocument(std::function<void(bool saved)> then) {
    return saveDocument(activePage(), std::move(then));
}

// Apart from a null page, then gets the outcome once: at once for local saves, or when the
// upload's job finishes.
bool DocumentWorkspace::saveDocument(DocumentPage* p, std::function<void(bool saved)> then) {
    if (!p) return false;
    const DocumentOrigin& origin = p->document()->origin();
    // An untitled document, or one whose file is gone, is saved under a name the user chooses.
    if (needsNameToSave(p)) {
        if (p != activePage()) activate(tabs_->indexOf(p));
        // saveDocumentAs works on the active page, hence the activation above.
        const bool saved = saveDocumentAs();
        if (then) then(saved);
        return saved;
    }
    // The save conversion rewrites Windows-1250 bytes; a UTF-8 document already holds every
    // character as it is, so it is not converted.
    if (p->document()->format().encoding == TextEncoding::Windows1250)
        for (SaveParticipant* participant : saveParticipants_)
            participant->prepareWindows1250Text(p->editor());
    if (!origin.isRemote()) {
        const QString path = origin.path();
        // Each participant may veto writing over the file; the first refusal stops the save.
        for (SaveParticipant* participant : saveParticipants_) {
            if (participant->mayOverwrite(p->document())) continue;
            if (then) then(false);
            return false;
        }
        DocumentJob* job = startSave(p);
        const bool saved = job && job->succeeded();
        if (job && !saved && !job->error().isEmpty()) prompts_.error(job->error());
        if (saved) {
            p->markSaved();
            emit savedToFile(path);
        }
        if (then) then(saved);
        return saved;
    }
    QPointer<DocumentPage> target(p);
    DocumentJob* job = startSave(p);
    if (!job) {
        if (then) then(false);
        return false;
    }
    if (job->isFinished()) {
        // A remote document that could not even be written or sent: the reason is the store's.
        if (!job->succeeded() && !job->error().isEmpty()) prompts_.error(job->error());
        if (then) then(job->succeeded());
        return job->succeeded();
    }
    // The remote files' part shows the upload and tells the user when the server refused it; the
    // store marks the document saved unless it was edited while the upload ran.
    connect(job, &DocumentJob::finished, this, [target, then = std::move(then)](DocumentJob* done) {
        // A page closed during the upload counts as not saved.
        if (then) then(done->succeeded() && target);
    });
    // true here only means the upload started.
    return true;
}

bool DocumentWorkspace::writeActiveForPreview() {
    DocumentPage* p = activePage();
    // Only a local document with an absolute path to an existing file is written for a preview.
    if (!p || !p->document()->origin().isLocal()) return false;
    const QFileInfo file(p->document()->origin().path());
    if (!file.isAbsolute() || !file.isFile()) return false;
    if (!writeDocument(p, file.filePath(), true)) return false;
    // The document keeps its changed state: the written file is a copy for the preview.
    p->document()->setCaption(file.fileName());
    emit statusText(StatusPanel::Changed, QString());
    return true;
}

bool DocumentWorkspace::saveDocumentAs() {
    DocumentPage* p = activePage();
    if (!p) return false;
    FileDialogRequest request;
    request.filter = kSaveFilter;
    request.defaultExtension = QStringLiteral("php");
    request.directory = startFolder();
    const DocumentOrigin& origin = p->document()->origin();
    // The current file name is suggested only for a non-remote document with an absolute path.
    if (!origin.isRemote() && QFileInfo(origin.path()).isAbsolute())
        request.fileName = QFileInfo(origin.path()).fileName();
    const QString chosen = prompts_.saveFile(request);
    if (chosen.isEmpty()) return false;
    if (!writeDocument(p, chosen, true)) return false;
    // Caption and origin change only after a successful write, so a failed save leaves the
    // document as it was.
    p->document()->setCaption(QFileInfo(chosen).fileName());
    p->document()->setOrigin(DocumentOrigin::local(chosen));
    p->markSaved();
    emit savedToFile(chosen);
    emit savedUnderNewName(chosen);
    return true;
}

// Example: closing the active tab at index 3 selects index 2; closing an active first tab selects
// the new last tab; closing index 3 while tab 1 is active keeps tab 1 in front.
void DocumentWorkspace::closePage(int index) {
    QPointer<DocumentPage> wasActive = activePage();
    const bool closingActive = wasActive == page(index);
    documents_->remove(page(index)->document());
    // Closing the active tab steps back one tab: the one before it, or the last when the first was
    // closed. A tab closed in the background leaves the active one in front.
    const int target = !closingActive && wasActive ? tabs_->indexOf(wasActive)
                       : index > 0                 ? index - 1
                                                   : count() - 1;
    programmaticSwitch_ = true;
    tabs_->setCurrentIndex(target);
    programmaticSwitch_ = false;
    // The tab widget stepped silently when the tab went; the manager learns the active one here.
    if (DocumentPage* active = activePage()) documents_->setActive(active->document());
    afterUserSwitch();
}

bool DocumentWorkspace::closeDocument() {
    return closeDocument(activePage());
}

// Returns whether the page closed now. For a remote document the answer is false, and the page
// closes later only if the upload succeeded and nothing changed meanwhile.
bool DocumentWorkspace::closeDocument(DocumentPage* p) {
    if (!p) return false;
    if (p->isChanged()) {
        switch (prompts_.confirm(changedQuestion(p->document()->caption()), Buttons::YesNoCancel)) {
        case Answer::Yes:
            if (p->document()->isRemote()) {
                // Closed once the server holds the text; a failed upload keeps it open and changed.
                QPointer<DocumentPage> closing(p);
                saveDocument(p, [this, closing](bool saved) {
                    if (!saved || !closing || closing->isChanged()) return;
                    closePage(tabs_->indexOf(closing));
                    rebuildDocumentList();
                });
                return false;
            }
            // A save that was cancelled or failed keeps the document open: closing it would lose the text.
            if (!saveDocument(p)) return false;
            break;
        case Answer::No:
            break;
        default:
            return false;
        }
    }
    closePage(tabs_->indexOf(p));
    return true;
}

void DocumentWorkspace::closeActive() {
    // The last remaining tab is not closed this way.
    if (count() <= 1) return;
    closeDocument();
    rebuildDocumentList();
}

void DocumentWorkspace::closeAll() {
    // Every document but the first is closed where it stands, from the last one back; a changed
    // one is asked about by its name.
    const QList<Document*> documents = documents_->documents();
    // Going from the end keeps the earlier entries in place; the first document stays open.
    // allClosed is emitted whatever the answers were.
    for (qsizetype i = documents.size() - 1; i >= 1; --i)
        if (DocumentPage* p = pageOf(documents[i])) closeDocument(p);
    emit allClosed();
    rebuildDocumentList();
}

void DocumentWorkspace::pasteIntoNewDocument() {
    DocumentPage* p = newPhpDocument();
    // The template is cleared so only the clipboard text remains.
    p->editor()->clear();
    p->editor()->paste();
}

bool DocumentWorkspace::canOpenFileAtSelection() const {
    CodeEditor* editor = activeEditor();
    return editor && editor->hasSelectedText();
}

void DocumentWorkspace::openFileAtSelection() {
    CodeEditor* editor = activeEditor();
    DocumentPage* p = activePage();
    if (!editor || !editor->hasSelectedText()) return;
    const QString selection = editor->selectedText();
    const DocumentOrigin& origin = p->document()->origin();
    // A remote document's path gives no folder to resolve the selection against; the extension
    // comes from the selected text.
    const QString path = pathNamedBySelection(selection, origin.isRemote() ? QString() : origin.path());
    openDocument(path, upperExtension(selection));
}

// The first tab whose caption matches exactly, or -1.
int DocumentWorkspace::findDocumentTab(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (page(i)->document()->caption() == name) return i;
    return -1;
}

void DocumentWorkspace::onCurrentChanged(int) {
    DocumentPage* active = activePage();
    // The manager's active document follows every switch, before either branch runs.
    documents_->setActive(active ? active->document() : nullptr);
    if (programmaticSwitch_) {
        // A page made or shown by the program: the status panels show it, not the page before.
        if (active) showPageStatus(active);
    } else {
        afterUserSwitch();
    }
    // Each switch, by the program or by the user, ends with the keyboard in the new page's editor.
    focusActiveEditor();
}

void DocumentWorkspace::showPageStatus(DocumentPage* p) {
    if (CodeEditor* editor = p->editor()) {
        emit statusText(StatusPanel::Line, QStringLiteral("Lin ") + QString::number(editor->caretLine()));
        emit statusText(StatusPanel::Column, QStringLiteral("Kol ") + QString::number(editor->caretColumn()));
    }
    emit statusText(StatusPanel::Changed, p->isChanged() ? QStringLiteral("Zmieniony") : QString());
}

void DocumentWorkspace::afterUserSwitch() {
    DocumentPage* p = activePage();
    if (!p) return;
    // Completion lists are attached to the current view of the page now in front.
    emit userSwitchedTab();
    environment_.attachCompletionLists(p->editor());
    showPageStatus(p);
}

void DocumentWorkspace::rebuildDocumentList() {
    documentList_->clear();
    // The tab texts are refreshed first, since the menu items copy them.
    refreshTabTexts();
    for (int i = 0; i < count(); ++i) {
        const QString caption = page(i)->document()->caption();
        QString text = tabText(i);
        // A '&' is doubled so the menu shows it instead of making a mnemonic.
        QAction* item = documentList_->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setToolTip(page(i)->document()->origin().shownPath());
        item->setStatusTip(QStringLiteral("Przenosi na zakładkę: ") + caption);
        connect(item, &QAction::triggered, this, [this, i] {
            // Each item keeps the index it was built with; the count check guards a list made
            // before a tab was closed.
            if (i < count()) activate(i);
        });
    }
}

void DocumentWorkspace::insertText(const QString& text) {
    CodeEditor* editor = activeEditor();
    if (!editor) return;
    editor->insertAtCaret(text);
    focusActiveEditor();
}

// The std::string overloads take Windows-1250 bytes and pass them on as text through fromWin1250.
void DocumentWorkspace::insertText(const std::string& win1250) {
    insertText(fromWin1250(win1250));
}

void DocumentWorkspace::insertLine(const QString& text) {
    insertText(QStringLiteral("\r") + text);
}

void DocumentWorkspace::insertLine(const std::string& win1250) {
    insertLine(fromWin1250(win1250));
}

void DocumentWorkspace::insertAtLine(const QString& text, int index) {
    DocumentPage* p = activePage();
    CodeEditor* editor = activeEditor();
    if (!editor) return;
    // Read before the insertion, which changes the editor's modified flag.
    const bool wasChanged = p->isChanged();
    editor->insertLineWithoutUndo(text, index);
    // The insertion is no edit of the user's: the changed state stays as it was.
    if (wasChanged)
        p->document()->keepChangedWithoutUndo();
    else
        editor->setModified(false);
    focusActiveEditor();
}

void DocumentWorkspace::insertAtLine(const std::string& win1250, int index) {
    insertAtLine(fromWin1250(win1250), index);
}

bool DocumentWorkspace::documentContains(const std::string& win1250) const {
    CodeEditor* editor = activeEditor();
    // The Windows-1250 bytes go to anyLineContains unconverted.
    return editor && editor->anyLineContains(win1250);
}

} // namespace wertan
