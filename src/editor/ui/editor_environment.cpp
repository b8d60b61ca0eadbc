/*
 * Sets up and keeps what the editor pages share, and moves settings between the settings store,
 * those shared objects and each page's editor. The constructor builds the colouring components,
 * links them by language and fills the SQL completion list. Until initialise() has loaded the
 * options and schemes, setupEditor() gives an editor only its fixed settings; afterwards it also
 * copies the options and PHP colouring onto it. Editors set up before enableCompletion() are kept
 * as weak pointers and get the completion lists when it runs. Failed reads and writes are reported
 * through the prompts.
 */
#include "editor/ui/editor_environment.h"

#include "editor/completion_rules.h"
#include "editor/hint_trigger.h"
#include "editor/ui/code_editor.h"
#include "editor/ui/colouring_component.h"
#include "editor/ui/completion_list.h"
#include "editor/ui/editor_options_dialog.h"
#include "platform/prompts.h"
#include "platform/settings_store.h"

#include <QWidget>
#include <utility>

namespace wertan {

namespace {
const QString kReadFailed =
    QStringLiteral("Próba odczytu danych podświetlenia składni z rejestru nie powiodła się!");
const QString kWriteFailed =
    QStringLiteral("Próba zapisu danych podświetlenia składni z rejestru nie powiodła się!");
} // namespace

EditorEnvironment::EditorEnvironment(SettingsStore& store, Prompts& prompts, QObject* parent)
    : QObject(parent), store_(store), prompts_(prompts),
      phpList_(new CompletionList(Qt::Key_Space, Qt::ControlModifier, this)),
      sqlList_(new CompletionList(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, this)) {
    const auto& order = schemeLanguageOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        components_[i] = new ColouringComponent(order[i], this);
    // Pages draw their HTML, scripts and style sheets from those languages' own schemes.
    std::array<const ColouringComponent*, lexers::kLanguageCount> byLanguage{};
    // Indexed by lexer language; components without one are left out, slots with no component stay
    // null, and if two components share a lexer language the later one wins.
    for (ColouringComponent* c : components_)
        if (const auto language = c->lexerLanguage()) byLanguage[std::size_t(*language)] = c;
    // Every component gets the same table, handed out only after all exist, so a component can
    // reach ones built after it.
    for (ColouringComponent* c : components_)
        c->setEmbeddedComponents(byLanguage);
    // Qualified with wertan:: because the unqualified name would find this class's own
    // sqlCompletionWords(). The words are taken as Latin-1.
    for (const std::string& word : wertan::sqlCompletionWords())
        sqlList_->entries() << QString::fromLatin1(word.data(), qsizetype(word.size()));
    // A value copy of the SQL list as it stands at construction.
    sqlWords_ = sqlList_->entries();
}

EditorEnvironment::~EditorEnvironment() {
    // The dialog's preview leaves its colouring component before the components go.
    dialog_.reset();
}

ColouringComponent* EditorEnvironment::component(SchemeLanguage language) const {
    // A linear search of the six components; nullptr when none has the language.
    for (ColouringComponent* c : components_)
        if (c->language() == language) return c;
    return nullptr;
}

void EditorEnvironment::setupEditor(CodeEditor* editor) {
    editor->applyFixedSettings();
    if (completionEnabled_) {
        attachCompletionLists(editor);
    } else {
        // Drops pointers whose editors are already gone, so the list does not grow with dead
        // entries.
        editors_.removeAll(QPointer<CodeEditor>());
        editors_ << QPointer<CodeEditor>(editor);
    }
    // Before initialise() finishes, the options are not applied here; initialise() applies them
    // only to the editor it is given.
    if (ready_) applyEditorOptions(editor, ColouringKind::Php);
    // UniqueConnection keeps a second setupEditor() on the same editor from triggering each hint
    // lookup twice.
    connect(editor, &CodeEditor::caretMoved, this, &EditorEnvironment::triggerHints, Qt::UniqueConnection);
    connect(editor, &CodeEditor::keyReleased, this, &EditorEnvironment::triggerHints, Qt::UniqueConnection);
}

void EditorEnvironment::basicSetup(CodeEditor* editor) {
    editor->applyBasicSettings();
}

void EditorEnvironment::applyEditorOptions(CodeEditor* editor, ColouringKind kind) {
    editor->takePageOptions(options_);
    editor->setColouring(component(schemeLanguageFor(kind)));
    editor->viewport()->update();
}

void EditorEnvironment::reapplyEditorOptions(CodeEditor* editor) {
    editor->takePageOptions(options_);
    // Setting the editor's own colouring again (possibly null) keeps the same component while it
    // is set anew after the new options.
    editor->setColouring(editor->colouring());
    editor->viewport()->update();
}

void EditorEnvironment::removeColouring(CodeEditor* editor) {
    editor->setColouring(nullptr);
}

std::optional<ColouringKind> EditorEnvironment::colouringOf(const CodeEditor* editor) const {
    // nullopt both for a null editor and for an editor with colouring off.
    if (!editor || !editor->colouring()) return std::nullopt;
    return colouringKindFor(editor->colouring()->language());
}

void EditorEnvironment::initialise(CodeEditor* firstEditor) {
    // optionsReady() reports false until loading is complete.
    ready_ = false;
    loadEditorOptions(store_, options_);
    // On a first start nothing has been stored yet: the starting colours are taken without a message.
    // A scheme that is missing or incomplete in a store that holds schemes is reported.
    const bool stored = highlightersStored(store_);
    for (ColouringComponent* c : components_) {
        // With nothing stored, every component keeps the scheme it already has.
        if (!stored) continue;
        ColourScheme scheme = c->scheme();
        // The load fills a copy of the component's current scheme, and the result is set back even
        // when it is incomplete; each incomplete scheme gives its own message.
        const bool complete = loadColourScheme(store_, scheme);
        c->setScheme(scheme);
        if (!complete) prompts_.message(kReadFailed);
    }
    // An existing dialog's preview is given the freshly loaded options.
    if (dialog_) dialog_->previewEditor()->setOptions(options_);
    if (firstEditor) applyEditorOptions(firstEditor, ColouringKind::Php);
    ready_ = true;
}

void EditorEnvironment::save() {
    saveEditorOptions(store_, options_);
    // A non-empty string from sync() describes a failure and is shown as an error.
    const QString problem = store_.sync();
    if (!problem.isEmpty()) prompts_.error(problem);
    for (ColouringComponent* c : components_)
        if (!saveColourScheme(store_, c->scheme())) prompts_.message(kWriteFailed);
}

void EditorEnvironment::enableCompletion() {
    completionEnabled_ = true;
    // std::exchange empties editors_, since later editors are attached directly by setupEditor();
    // editors destroyed meanwhile are skipped.
    for (const QPointer<CodeEditor>& editor : std::exchange(editors_, {}))
        if (editor) attachCompletionLists(editor);
}

void EditorEnvironment::attachCompletionLists(CodeEditor* editor) {
    attachPhpCompletion(editor);
    attachSqlCompletion(editor);
}

void EditorEnvironment::attachPhpCompletion(CodeEditor* editor) {
    phpList_->attach(editor);
}

void EditorEnvironment::attachSqlCompletion(CodeEditor* editor) {
    sqlList_->attach(editor);
}

QStringList& EditorEnvironment::phpCompletionWords() {
    // A mutable reference, so callers can fill the PHP words; the SQL list is only handed out
    // const.
    return phpList_->entries();
}

const QStringList& EditorEnvironment::sqlCompletionWords() const {
    return sqlList_->entries();
}

EditorOptionsDialog* EditorEnvironment::optionsDialog() {
    if (!dialog_) {
        dialog_ = std::make_unique<EditorOptionsDialog>(options_, components_, prompts_);
        // Connected only when the dialog is made, so each acceptance emits optionsConfirmed once.
        connect(dialog_.get(), &QDialog::accepted, this, &EditorEnvironment::optionsConfirmed);
    }
    return dialog_.get();
}

void EditorEnvironment::showOptionsDialog(QWidget* parent) {
    EditorOptionsDialog* dialog = optionsDialog();
    dialog->prepareToShow();
    // The dialog stays the environment's; it only opens over the caller's window, kept above it.
    dialog->placeOver(parent);
    // Modal: returns when the dialog is closed.
    dialog->exec();
}

// A key release or a caret move in a page: with the hint window shown, the words at the caret are
// looked up.
void EditorEnvironment::triggerHints() {
    auto* editor = qobject_cast<CodeEditor*>(sender());
    // Nothing happens unless the sender is a CodeEditor, a hint lookup is set and its window is
    // shown.
    if (!editor || !hints_ || !hints_->hintsVisible()) return;
    for (const std::string& word : hintTriggerWords(editor->caretLineBytes(), editor->caretCharacterColumn()))
        hints_->showHint(word);
}

} // namespace wertan
