// The PHP coding standard wired into the program: a DocumentStyle per open document, its findings
// marked in the page's editors and listed in the "Styl kodu" panel, the project check, the
// correction put in place as one undo step, the check after each save, and the Polish notes when
// PHP_CodeSniffer is missing or fails.
#include "shell/ui/wiring/codestyle_windows.h"

#include "codestyle/document_style.h"
#include "codestyle/ui/style_marks.h"
#include "codestyle/ui/style_panel.h"
#include "documents/document.h"
#include "documents/document_manager.h"
#include "editor/ui/code_editor.h"
#include "editor/ui/editor_marks.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"
#include "projects/ui/project_windows.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/command_registry.h"
#include "shell/ui/docking.h"
#include "shell/ui/documents/document_page.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "shell/ui/wiring/document_bytes.h"
#include "text/document_text.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QToolTip>

namespace wertan {

using codestyle::DocumentStyle;
using codestyle::StyleFinding;
using codestyle::StyleMarks;

namespace {

// The check-after-save option is kept under this key and value as the integer 1 or 0, written by
// setCheckAfterSave and read back once in the constructor.
const QString kCodeStyleKey = QStringLiteral("\\Software\\Wertan PHP\\Main\\CodeStyle");
const QString kCheckAfterSaveValue = QStringLiteral("CheckAfterSave");
// Milliseconds the mouse must rest over the text before SCN_DWELLSTART fires and the finding under
// it is shown as a tooltip.
constexpr int kDwellMs = 500;

// Only the text after the last dot counts, compared in lower case: "Index.PHTML" matches through
// "phtml", while "a.php.bak" gives "bak" and a name without a dot gives an empty suffix, so
// neither matches. This gates the check after saving.
bool isPhpFile(const QString& path) {
    static const QStringList extensions{QStringLiteral("php"),   QStringLiteral("php3"),
                                        QStringLiteral("php4"),  QStringLiteral("php5"),
                                        QStringLiteral("phtml"), QStringLiteral("inc")};
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

// Returns the cleaned absolute path only for a folder that exists as a directory, so
// "C:/proj/sub/.." gives "C:/proj". Empty input or a missing folder gives an empty string, which
// every caller reads as "no folder".
QString localFolder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir()
               ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
               : QString();
}

} // namespace

CodeStyleWiring::CodeStyleWiring(MainWindow& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("CodeStyleWiring"));
    panel_ = new codestyle::StylePanel(&main);
    panel_->hide();
    // While the panel lists one document's findings (panelDocument_ set), that document's page is
    // used whatever the path says. For a project check, the page already showing the file is used,
    // or the file is opened if it exists on disk.
    connect(panel_, &codestyle::StylePanel::findingActivated, this,
            [this](const QString& path, int line, int column) {
                DocumentWorkspace& workspace = main_.workspace();
                DocumentPage* page =
                    panelDocument_ ? workspace.pageOf(panelDocument_) : workspace.pageOfFile(path);
                if (!page && !panelDocument_ && QFileInfo(path).isFile())
                    page = workspace.openDocument(path, upperExtension(path));
                if (!page || !page->editor()) return;
                // The page is activated through its index, which the workspace only gives by
                // searching.
                for (int i = 0; i < workspace.count(); ++i)
                    if (workspace.page(i) == page) workspace.activate(i);
                CodeEditor* editor = page->editor();
                // The finding's line and column are turned into a byte position before the caret
                // is centred there.
                editor->gotoByteCentred(editor->byteOfLineCharacter(line, column));
                editor->setFocus();
            });
    connect(&sniffer_, &codestyle::CodeSniffer::checkFinished, this,
            [this](int id, const codestyle::CheckResult& result) {
                // Only the result of the latest project check is shown. An older check's id no
                // longer matches and is dropped. Resetting to 0 marks that no check is pending.
                if (id != projectCheck_) return;
                projectCheck_ = 0;
                if (!result.ok) {
                    panel_->showNote(result.error);
                    reportFailure(result.error, true);
                } else {
                    panel_->showFindings(
                        QStringLiteral("pliki PHP w %1").arg(QDir::toNativeSeparators(projectFolder_)),
                        projectStandard_, result.findings, true, projectFolder_);
                }
                // Emitted after a failure as well as after findings, so anyone waiting on the
                // check always hears back.
                emit checkShown();
            });

    DocumentWorkspace& workspace = main.workspace();
    // Pages created later arrive through the signal, and pages already open are observed here, so
    // no page is missed.
    connect(&workspace, &DocumentWorkspace::pageCreated, this, &CodeStyleWiring::observe);
    for (int i = 0; i < workspace.count(); ++i)
        observe(workspace.page(i));
    connect(&workspace.documents(), &DocumentManager::documentRemoved, this, [this](Document* document) {
        // The document's style goes with the document. take gives nullptr for a document that
        // never had one, and deleting nullptr does nothing. Removing it from both sets keeps no
        // stale pointer as a key.
        delete styles_.take(document);
        asked_.remove(document);
        shown_.remove(document);
    });
    connect(&workspace, &DocumentWorkspace::documentWritten, this,
            [this](DocumentPage* page, const QString& path) {
                // The check runs only for saved PHP files. The document is not put in asked_, so a
                // failure goes to the status bar and the findings take over the panel only if it
                // already shows this document.
                if (!checkAfterSave_ || !page || !isPhpFile(path)) return;
                if (DocumentStyle* style = styleOf(page->document())) {
                    // The standard is looked up again at each check, because the project or the
                    // rule files above the document may have changed since the last one.
                    style->setStandard(standardFor(page->document()));
                    style->check();
                }
            });

    CommandRegistry& commands = main.commands();
    commands.setHandler(cmd::StyleCheck, [this] { checkActive(); });
    commands.setHandler(cmd::StyleCheckProject, [this] { checkProject(); });
    commands.setHandler(cmd::StyleFix, [this] { fixActive(); });
    commands.setHandler(cmd::StyleCheckAfterSave, [this] {
        const QAction* action = main_.action(cmd::StyleCheckAfterSave);
        // For a checkable action, Qt has already flipped its state, so that state is taken.
        // Without the action, the stored flag is flipped instead.
        setCheckAfterSave(action ? action->isChecked() : !checkAfterSave_);
    });
    const auto stored = main.services().settingsStore.readInt(kCodeStyleKey, kCheckAfterSaveValue);
    // A missing setting or 0 means off, and any other number means on.
    checkAfterSave_ = stored && *stored != 0;
    if (QAction* action = main.action(cmd::StyleCheckAfterSave)) action->setChecked(checkAfterSave_);
}

CodeStyleWiring::~CodeStyleWiring() {
    // The styles held in styles_ are deleted here, just as documentRemoved deletes them one by
    // one.
    qDeleteAll(styles_);
}

DocumentStyle* CodeStyleWiring::styleOf(const Document* document) const {
    // Gives nullptr for a null document or one never observed, so callers only need to test the
    // result.
    return styles_.value(document);
}

void CodeStyleWiring::setCheckAfterSave(bool on) {
    checkAfterSave_ = on;
    // Both the setting and the menu check mark follow the new state, so a call from outside the
    // menu keeps the menu right.
    main_.services().settingsStore.writeInt(kCodeStyleKey, kCheckAfterSaveValue, on ? 1 : 0);
    if (QAction* action = main_.action(cmd::StyleCheckAfterSave)) action->setChecked(on);
}

// Every page gets its editors prepared, but one DocumentStyle is made per document, so a document
// shown in several pages shares a single style and its findings.
void CodeStyleWiring::observe(DocumentPage* page) {
    if (!page || !page->document()) return;
    Document* document = page->document();
    prepareEditor(page->firstEditor(), document);
    prepareEditor(page->secondEditor(), document);
    // An editor made or activated later, such as a split's second editor, is prepared then. It
    // gets the current marks only if this document's findings are already shown.
    connect(page, &DocumentPage::editorActivated, this, [this, page](CodeEditor* editor) {
        if (!page->document()) return;
        prepareEditor(editor, page->document());
        if (const DocumentStyle* style = styleOf(page->document());
            style && shown_.contains(page->document()))
            StyleMarks::show(editor, style->findings());
    });
    // The style and its signal connections are made only once per document.
    if (styles_.contains(document)) return;
    auto* style = new DocumentStyle(document, &sniffer_, [document] { return fileBytesOf(*document); });
    styles_.insert(document, style);
    connect(style, &DocumentStyle::findingsChanged, this, [this, document] { onFindings(document); });
    connect(style, &DocumentStyle::fixReady, this, [this, document](const QByteArray& bytes, bool changed) {
        onFixReady(document, bytes, changed);
    });
    connect(style, &DocumentStyle::fixFailed, this, [this](const QString& error) {
        reportFailure(error, true);
        emit fixDone(false);
    });
}

void CodeStyleWiring::prepareEditor(CodeEditor* editor, Document* document) {
    // The property makes preparation happen once per editor, even though observe and
    // editorActivated can both reach the same one. Without it the marks would be installed, and
    // the handlers connected, twice.
    if (!editor || editor->property("wertanStyleMarks").toBool()) return;
    editor->setProperty("wertanStyleMarks", true);
    StyleMarks::install(editor);
    editor_marks::setDwellTime(editor, kDwellMs);
    // Guarded pointer, so the handlers below do nothing once the document is gone.
    QPointer<Document> owner(document);
    // The message of the finding under the resting mouse.
    connect(editor, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this, editor, owner](int position, int x, int y) {
                const int index = position < 0 ? -1 : StyleMarks::findingAt(editor, position);
                const DocumentStyle* style = owner ? styleOf(owner) : nullptr;
                // The mark's index may point past a findings list that has since been replaced, so
                // it is checked against the present list.
                if (index < 0 || !style || std::size_t(index) >= style->findings().size()) return;
                QToolTip::showText(editor->viewport()->mapToGlobal(QPoint(x, y)),
                                   style->findings()[std::size_t(index)].polishText(), editor);
            });
    connect(editor, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    // The caret on a marked line shows its findings in the status bar.
    connect(editor, &CodeEditor::caretMoved, this, [this, editor, owner] {
        if (!owner || !shown_.contains(owner)) return;
        const DocumentStyle* style = styleOf(owner);
        if (!style || style->findings().empty()) return;
        QStringList texts;
        for (const int index : StyleMarks::findingsOnLine(editor, editor->caretLine() - 1))
            if (std::size_t(index) < style->findings().size())
                texts << style->findings()[std::size_t(index)].polishText();
        // Several findings on one line are joined, e.g. "a; b".
        if (!texts.isEmpty()) note(texts.join(QStringLiteral("; ")));
    });
}

// Line is 0-based. The marks of the page's current editor are read, so the list is empty when
// there is no page, editor or style.
QStringList CodeStyleWiring::messagesAt(const Document* document, int line) const {
    QStringList texts;
    const DocumentPage* page = main_.workspace().pageOf(document);
    const DocumentStyle* style = styleOf(document);
    if (!page || !page->editor() || !style) return texts;
    for (const int index : StyleMarks::findingsOnLine(page->editor(), line))
        if (std::size_t(index) < style->findings().size())
            texts << style->findings()[std::size_t(index)].polishText();
    return texts;
}

// The open project's folder is used first, if it exists locally. Otherwise the folder of the
// active local document is used, so C:/w/a.php gives C:/w. With neither, the result is empty.
QString CodeStyleWiring::projectFolder() const {
    if (const ProjectWindows* projects = main_.parts().projects; projects && projects->project().isOpen())
        if (QString folder = localFolder(projects->project().state().projectDir); !folder.isEmpty())
            return folder;
    const Document* active = main_.workspace().documents().active();
    if (active && active->origin().isLocal() && !active->origin().path().isEmpty())
        return localFolder(QFileInfo(active->origin().path()).absolutePath());
    return {};
}

QString CodeStyleWiring::standardFor(const Document* document) const {
    if (const ProjectWindows* projects = main_.parts().projects; projects && projects->project().isOpen()) {
        const QString folder = localFolder(projects->project().state().projectDir);
        // A standard is taken from the project only when its folder exists and the project names
        // something other than the default. Otherwise the search below starts.
        if (const QString standard = codestyle::standardForProject(folder);
            !folder.isEmpty() && standard != codestyle::kDefaultStandard)
            return standard;
    }
    if (!document || !document->origin().isLocal() || document->origin().path().isEmpty())
        return codestyle::kDefaultStandard;
    // The nearest folder above the document with a rule file, as PHP_CodeSniffer itself looks.
    QDir folder = QFileInfo(document->origin().path()).absoluteDir();
    // The walk stops at the first folder naming a non-default standard, at the root (where cdUp
    // fails), or after 64 levels, whichever comes first.
    for (int depth = 0; depth < 64; ++depth) {
        if (const QString standard = codestyle::standardForProject(folder.path());
            standard != codestyle::kDefaultStandard)
            return standard;
        if (!folder.cdUp()) break;
    }
    return codestyle::kDefaultStandard;
}

void CodeStyleWiring::note(const QString& text) {
    main_.setStatusPanel(StatusPanel::Hint, text);
}

void CodeStyleWiring::showPanel() {
    // Docked at first; a panel the user floated stays floating.
    if (panel_->isWindow())
        floatWindow(main_, panel_);
    else
        dockWindow(main_, panel_);
}

void CodeStyleWiring::checkActive() {
    Document* document = main_.workspace().documents().active();
    DocumentStyle* style = styleOf(document);
    // With no active document, styleOf gives nullptr and nothing happens.
    if (!style) return;
    style->setStandard(standardFor(document));
    // Being in asked_ makes a failure appear as a dialog and the findings fill the panel.
    asked_.insert(document);
    panelDocument_ = document;
    panel_->showNote(QStringLiteral("Sprawdzanie stylu dokumentu %1…").arg(document->caption()));
    showPanel();
    style->check();
}

void CodeStyleWiring::checkProject() {
    const QString folder = projectFolder();
    if (folder.isEmpty()) {
        main_.services().prompts.message(QStringLiteral(
            "Nie ma czego sprawdzić: otwórz projekt albo dokument zapisany w folderze projektu."));
        return;
    }
    projectFolder_ = folder;
    // Unlike a document check, the project check takes the standard from the project folder alone,
    // without the walk up the folders.
    projectStandard_ = codestyle::standardForProject(folder);
    // Null, so that activating a finding opens its file by path.
    panelDocument_ = nullptr;
    panel_->showNote(
        QStringLiteral("Sprawdzanie stylu plików PHP w %1…").arg(QDir::toNativeSeparators(folder)));
    showPanel();
    // The id is kept so that checkFinished can match this result and drop any earlier one.
    projectCheck_ = sniffer_.checkFiles({folder}, projectStandard_);
}

void CodeStyleWiring::fixActive() {
    Document* document = main_.workspace().documents().active();
    DocumentStyle* style = styleOf(document);
    if (!style) return;
    style->setStandard(standardFor(document));
    note(QStringLiteral("Poprawianie stylu dokumentu %1…").arg(document->caption()));
    // The answer comes later, through fixReady or fixFailed.
    style->fix();
}

void CodeStyleWiring::reportFailure(const QString& error, bool asked) {
    Prompts& prompts = main_.services().prompts;
    if (error == codestyle::CodeSniffer::missingToolNote()) {
        // Said whenever the user asks; a check after saving says it once a run.
        if (asked || !missingNoted_) prompts.message(error);
        missingNoted_ = true;
        return;
    }
    if (asked)
        prompts.error(error);
    else
        note(error.section(QLatin1Char('\n'), 0, 0));
}

void CodeStyleWiring::onFindings(Document* document) {
    const DocumentStyle* style = styleOf(document);
    DocumentPage* page = main_.workspace().pageOf(document);
    if (!style || !page) return;
    // remove both tells whether this result was asked for and clears the request, so one request
    // affects exactly one result.
    const bool asked = asked_.remove(document);
    if (!style->checkError().isEmpty()) {
        if (panelDocument_ == document) panel_->showNote(style->checkError());
        reportFailure(style->checkError(), asked);
        emit checkShown();
        // On failure the marks are left as they were, and the document is not added to shown_.
        return;
    }
    shown_.insert(document);
    for (CodeEditor* editor : {page->firstEditor(), page->secondEditor()})
        if (editor) StyleMarks::show(editor, style->findings());
    // The panel switches to this document only when the user asked, or when it already lists this
    // document.
    if (asked || panelDocument_ == document) {
        panelDocument_ = document;
        panel_->showFindings(QStringLiteral("dokument %1").arg(document->caption()), style->standard(),
                             style->findings(), false);
    }
    note(QStringLiteral("Styl dokumentu %1: %2.")
             .arg(document->caption(), codestyle::StylePanel::countText(style->findings())));
    emit checkShown();
}

void CodeStyleWiring::onFixReady(Document* document, const QByteArray& bytes, bool changed) {
    DocumentPage* page = main_.workspace().pageOf(document);
    if (!page || !page->editor()) return;
    // An unchanged result, or a text that replaceEditorText refuses, both count as nothing to fix
    // and end with fixDone(false).
    if (!changed ||
        !replaceEditorText(page->editor(), editorTextOf({bytes.constData(), std::size_t(bytes.size())},
                                                        document->format()))) {
        note(QStringLiteral("PHP_CodeSniffer nie ma w dokumencie %1 nic do poprawienia automatycznie.")
                 .arg(document->caption()));
        emit fixDone(false);
        return;
    }
    note(QStringLiteral("Poprawiono styl dokumentu %1 (Cofnij przywraca poprzedni tekst).")
             .arg(document->caption()));
    // Marked findings are checked again, so that the marks show what is left.
    if (shown_.contains(document))
        if (DocumentStyle* style = styleOf(document)) style->check();
    emit fixDone(true);
}

CodeStyleWiring* createCodeStyleWindows(MainWindow& main) {
    // The wiring's QObject parent is the main window, which therefore owns it.
    return new CodeStyleWiring(main);
}

} // namespace wertan
