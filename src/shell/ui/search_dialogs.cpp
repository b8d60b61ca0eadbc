/*
 * SearchDialog builds the find or the replace dialog, depending on its mode, and reports its
 * fields as a SearchDialogState. EditorSearchTarget adapts a CodeEditor to the byte-offset text,
 * caret, select and replace calls that wertan::findNext, replaceNext and replaceAll work through.
 * SearchDialogs holds one dialog of each mode and runs their buttons' searches on the workspace's
 * active editor. It remembers the dialog used last, so the "find next" command repeats that
 * search. Results go both to the dialog's note and to the main window's hint panel.
 */
#include "shell/ui/search_dialogs.h"

#include "editor/ui/code_editor.h"
#include "shell/ui/documents/document_workspace.h"
#include "shell/ui/main_window.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wertan {

// Only Replace mode creates the replacement field and the Replace, Replace all and Help buttons.
// In Find mode they are never made, and state() reads replace_ only when it is set.
SearchDialog::SearchDialog(Mode mode, QWidget* parent) : QDialog(parent), mode_(mode) {
    const bool replacing = mode == Mode::Replace;
    setObjectName(replacing ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(replacing ? QStringLiteral("Zamienianie") : QStringLiteral("Znajdowanie"));
    // Modeless, so the user can keep editing the document while the dialog stays open.
    setModal(false);

    auto* fields = new QGridLayout;
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("EditFind"));
    find_->setMinimumWidth(220);
    auto* findLabel = new QLabel(QStringLiteral("Znajdź:"), this);
    findLabel->setBuddy(find_);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(find_, 0, 1);
    if (replacing) {
        replace_ = new QLineEdit(this);
        replace_->setObjectName(QStringLiteral("EditReplace"));
        auto* replaceLabel = new QLabel(QStringLiteral("Zamień na:"), this);
        replaceLabel->setBuddy(replace_);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(replace_, 1, 1);
    }

    wholeWords_ = new QCheckBox(QStringLiteral("Uwzględniaj tylko całe wyrazy"), this);
    wholeWords_->setObjectName(QStringLiteral("CheckWholeWords"));
    matchCase_ = new QCheckBox(QStringLiteral("Uwzględniaj wielkość liter"), this);
    matchCase_->setObjectName(QStringLiteral("CheckMatchCase"));
    auto* direction = new QGroupBox(QStringLiteral("Kierunek"), this);
    up_ = new QRadioButton(QStringLiteral("W &górę"), direction);
    up_->setObjectName(QStringLiteral("RadioUp"));
    down_ = new QRadioButton(QStringLiteral("W &dół"), direction);
    down_->setObjectName(QStringLiteral("RadioDown"));
    down_->setChecked(true); // both dialogs start with the direction down
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(up_);
    directionRow->addWidget(down_);

    auto* options = new QHBoxLayout;
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(wholeWords_);
    boxes->addWidget(matchCase_);
    boxes->addStretch(1);
    options->addLayout(boxes);
    options->addWidget(direction);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("LabelNote"));
    note_->setWordWrap(true);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addWidget(note_);
    left->addStretch(1);

    auto* buttons = new QVBoxLayout;
    findNext_ = new QPushButton(QStringLiteral("Znajdź &następny"), this);
    findNext_->setObjectName(QStringLiteral("BtnFindNext"));
    // As the default button, Enter in either field runs Find next.
    findNext_->setDefault(true);
    buttons->addWidget(findNext_);
    connect(findNext_, &QPushButton::clicked, this, &SearchDialog::findNextClicked);
    if (replacing) {
        replaceOne_ = new QPushButton(QStringLiteral("&Zamień"), this);
        replaceOne_->setObjectName(QStringLiteral("BtnReplace"));
        replaceAll_ = new QPushButton(QStringLiteral("Zamień &wszystko"), this);
        replaceAll_->setObjectName(QStringLiteral("BtnReplaceAll"));
        buttons->addWidget(replaceOne_);
        buttons->addWidget(replaceAll_);
        // Both buttons share one signal: true asks for replacing every occurrence, false for
        // replacing a single one.
        connect(replaceOne_, &QPushButton::clicked, this, [this] { emit replaceClicked(false); });
        connect(replaceAll_, &QPushButton::clicked, this, [this] { emit replaceClicked(true); });
    }
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    if (replacing) {
        auto* help = new QPushButton(QStringLiteral("Pomo&c"), this); // shown, with no action
        help->setObjectName(QStringLiteral("BtnHelp"));
        buttons->addWidget(help);
    }
    buttons->addStretch(1);

    // Passing this makes the row the dialog's top layout. The left column takes the stretch, while
    // the button column keeps its own width.
    auto* row = new QHBoxLayout(this);
    row->addLayout(left, 1);
    row->addLayout(buttons);
}

// toStdString gives UTF-8, the same encoding as the editor's document, whose byte offsets the
// search uses. Without a replace field, replaceText keeps its default.
SearchDialogState SearchDialog::state() const {
    SearchDialogState s;
    s.findText = find_->text().toStdString();
    if (replace_) s.replaceText = replace_->text().toStdString();
    s.up = up_->isChecked();
    s.matchCase = matchCase_->isChecked();
    s.wholeWords = wholeWords_->isChecked();
    return s;
}

void SearchDialog::setNote(const QString& note) {
    note_->setText(note);
}

bool SearchDialog::directionUp() const {
    return up_->isChecked();
}

// Checking one radio button of the group unchecks the other, so exactly one direction is always
// set.
void SearchDialog::setDirectionUp(bool up) {
    (up ? up_ : down_)->setChecked(true);
}

// Text and caret are both in bytes of the editor's UTF-8 document, so the ranges the search
// returns are byte ranges too.
std::string_view EditorSearchTarget::text() const {
    return editor_->documentUtf8();
}

std::size_t EditorSearchTarget::caret() const {
    return std::size_t(editor_->caretByte());
}

// Swapping the ends when caretAtStart is set leaves the caret at the range's start instead of its
// end.
void EditorSearchTarget::select(TextRange range, bool caretAtStart) {
    const auto start = long(range.start);
    const auto end = long(range.end);
    // The editor scrolls the caret into view.
    if (caretAtStart)
        editor_->selectBytes(end, start);
    else
        editor_->selectBytes(start, end);
}

void EditorSearchTarget::replace(TextRange range, std::string_view replacement) {
    editor_->replaceBytes(long(range.start), long(range.end), replacement);
}

// Both dialogs, and this object, are parented to the main window. Find next from either dialog
// searches with that dialog's own fields; only the replace dialog can replace.
SearchDialogs::SearchDialogs(MainWindow& main)
    : QObject(&main), main_(main), find_(new SearchDialog(SearchDialog::Mode::Find, &main)),
      replace_(new SearchDialog(SearchDialog::Mode::Replace, &main)) {
    connect(find_, &SearchDialog::findNextClicked, this, [this] { findNext(find_); });
    connect(replace_, &SearchDialog::findNextClicked, this, [this] { findNext(replace_); });
    connect(replace_, &SearchDialog::replaceClicked, this, &SearchDialogs::replace);
}

// The typed text is quoted with Polish opening and closing quotation marks.
QString notFoundNote(const QString& text) {
    return QStringLiteral("Nie znaleziono tekstu \u201E%1\u201D.").arg(text);
}

// The number is formatted with the Polish locale, and polishPluralForm picks the noun's ending.
// The One case writes a fixed 1. Many, and any value the switch does not return for, ends at the
// form after the switch.
QString replacedNote(std::size_t count) {
    const QString number = QLocale(QLocale::Polish, QLocale::Poland).toString(qulonglong(count));
    switch (polishPluralForm(count)) {
    case PluralForm::One:
        return QStringLiteral("Zamieniono 1 wystąpienie.");
    case PluralForm::Few:
        return QStringLiteral("Zamieniono %1 wystąpienia.").arg(number);
    case PluralForm::Many:
        break;
    }
    return QStringLiteral("Zamieniono %1 wystąpień.").arg(number);
}

void SearchDialogs::showFind() {
    // Brings the main page control to its first page before the dialog is shown.
    main_.mainPageControl()->setCurrentIndex(0);
    // A note left from the previous search is cleared each time the dialog opens.
    find_->setNote(QString());
    // show, raise and activateWindow bring an already open dialog to the front with focus, rather
    // than making a new one.
    find_->show();
    find_->raise();
    find_->activateWindow();
}

void SearchDialogs::showReplace() {
    main_.mainPageControl()->setCurrentIndex(0);
    replace_->setNote(QString());
    replace_->show();
    replace_->raise();
    replace_->activateWindow();
}

void SearchDialogs::showNote(SearchDialog* dialog, const QString& note) {
    dialog->setNote(note);
    // An empty note clears both the dialog's note and the hint panel.
    main_.setStatusPanel(StatusPanel::Hint, note);
}

void SearchDialogs::findNext(SearchDialog* dialog) {
    CodeEditor* editor = main_.workspace().activeEditor();
    // Without an active editor, or with an empty find text, nothing happens and lastUsed_ stays as
    // it was.
    if (!editor) return;
    const SearchDialogState state = dialog->state();
    if (state.findText.empty()) return;
    lastUsed_ = dialog;
    EditorSearchTarget target(editor);
    // The not-found note quotes the field's QString as typed, not the converted findText.
    showNote(dialog, wertan::findNext(state, target) ? QString() : notFoundNote(dialog->findField()->text()));
}

// Opens the find dialog instead when no search has run yet or the last dialog's find field has
// since been emptied.
void SearchDialogs::findAgain() {
    SearchDialog* dialog = lastUsed_;
    if (!dialog || dialog->findField()->text().isEmpty()) {
        showFind();
        return;
    }
    findNext(dialog);
}

void SearchDialogs::replace(bool all) {
    CodeEditor* editor = main_.workspace().activeEditor();
    if (!editor) return;
    SearchDialogState state = replace_->state();
    if (state.findText.empty()) return;
    lastUsed_ = replace_;
    EditorSearchTarget target(editor);
    if (!all) {
        // state is writable here, and its direction after replaceNext is copied back into the
        // dialog's radio buttons.
        const bool replaced = replaceNext(state, target) > 0;
        replace_->setDirectionUp(state.up);
        showNote(replace_, replaced ? QString() : notFoundNote(replace_->findField()->text()));
        return;
    }
    // Replace all reports how many were replaced. A count of zero is reported as text not found.
    std::size_t count = 0;
    {
        // One pass over a large document still takes a moment.
        BusyCursor busy;
        count = replaceAll(state, target);
    }
    showNote(replace_, count > 0 ? replacedNote(count) : notFoundNote(replace_->findField()->text()));
}

// The constructor parents the dialogs object to the main window, and the three handlers keep its
// raw pointer. The "find next" command goes to findAgain, not to a dialog.
SearchDialogs* installSearchDialogs(MainWindow& main) {
    auto* dialogs = new SearchDialogs(main);
    main.commands().setHandler(cmd::EditFind, [dialogs] { dialogs->showFind(); });
    main.commands().setHandler(cmd::EditReplace, [dialogs] { dialogs->showReplace(); });
    main.commands().setHandler(cmd::EditFindNext, [dialogs] { dialogs->findAgain(); });
    return dialogs;
}

} // namespace wertan
