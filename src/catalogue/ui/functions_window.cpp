/*
 * Builds a dockable window that lists PHP functions from a catalogue file as a tree of groups, and
 * inserts the activated entry into the document through the insertText callback. Four toggle
 * buttons form a sample of the inserted form. Any click on them recomputes the insertion options
 * and reloads the current catalogue, so the tree shows entries in the chosen form. The PHP3 and
 * PHP4 buttons pick which catalogue file is read, and refresh reloads the remembered version_.
 * Each successful load also rebuilds the shared completion list by merging its previous entries
 * with the catalogue, converting between QString and Win1250 bytes at each boundary.
 */
#include "catalogue/ui/functions_window.h"

#include "platform/program_paths.h"
#include "platform/prompts.h"
#include "text/hint_text.h"
#include "text/win1250.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace wertan {

namespace {
// Catalogue file names, group titles and entries come as Win1250 bytes; this converts them to
// QString for paths and display.
QString text(const std::string& win1250) {
    return fromWin1250(win1250);
}

// Marks the current version button: loadCatalogue makes the selected one bold and the other
// normal.
void setBold(QPushButton* button, bool bold) {
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
}
} // namespace

FunctionsWindow::FunctionsWindow(const ProgramPaths& paths, Prompts& prompts, QStringList& completionEntries,
                                 std::function<void(const QString&)> insertText, QWidget* dockingArea,
                                 QWidget* owner)
    : DockableToolWindow(QStringLiteral("Funkcje"), dockingArea, owner), paths_(paths), prompts_(prompts),
      completion_(completionEntries), insertText_(std::move(insertText)) {
    setObjectName(QStringLiteral("FunctionsWindow"));

    // The toggles read as a sample of the inserted form: funkcja(int liczba, string wyraz);
    auto* sample = new QHBoxLayout;
    sample->setSpacing(0);
    auto* label = new QLabel(QStringLiteral("funkcja"), this);
    sample->addWidget(label);
    open_ = makeToggle(QStringLiteral("("), QStringLiteral("green"),
                       QStringLiteral("Dodaje nawiasy do funkcji bez parametrów."));
    parameters_ = makeToggle(QStringLiteral("int liczba, string wyraz"), QStringLiteral("red"),
                             QStringLiteral("Pokazuje i wstawia funkcje z listą parametrów."));
    close_ = makeToggle(QStringLiteral(")"), QStringLiteral("green"),
                        QStringLiteral("Dodaje nawiasy do funkcji bez parametrów."));
    semicolon_ = makeToggle(QStringLiteral(";"), QStringLiteral("navy"),
                            QStringLiteral("Dodaje średnik i przejście do nowej linii."));
    open_->setObjectName(QStringLiteral("ToggleOpenBracket"));
    parameters_->setObjectName(QStringLiteral("ToggleParameters"));
    close_->setObjectName(QStringLiteral("ToggleCloseBracket"));
    semicolon_->setObjectName(QStringLiteral("ToggleSemicolon"));
    // Only the parameters toggle starts checked. options() reads these check states, so this is
    // the form of the first load.
    parameters_->setChecked(true);
    for (QToolButton* toggle : {open_, parameters_, close_, semicolon_})
        sample->addWidget(toggle);
    sample->addStretch(1);
    body()->addLayout(sample);

    auto* buttons = new QHBoxLayout;
    php3_ = new QPushButton(QStringLiteral("PHP3"), this);
    php3_->setObjectName(QStringLiteral("BtnPHP3"));
    // Tool tips are written in the short|long hint form so that longHint in the loop below can
    // take the part after the bar.
    php3_->setToolTip(QStringLiteral("PHP3|Podstawowe funkcje PHP: teksty, tablice, matematyka, daty, pliki, "
                                     "wyrażenia regularne, sesje, buforowanie wyjścia."));
    php4_ = new QPushButton(QStringLiteral("PHP4"), this);
    php4_->setObjectName(QStringLiteral("BtnPHP4"));
    php4_->setToolTip(QStringLiteral("PHP4|Wszystkie funkcje zainstalowanego PHP, pogrupowane według "
                                     "rozszerzeń."));
    refresh_ = new QPushButton(QStringLiteral("Odśwież"), this);
    refresh_->setObjectName(QStringLiteral("BtnRefresh"));
    refresh_->setToolTip(QStringLiteral("Odśwież|Wczytuje ponownie bieżącą listę funkcji."));
    for (QPushButton* b : {php3_, php4_, refresh_}) {
        // The short part names the button; the tool tip and the status panel show the long part.
        const QString hint = longHint(b->toolTip());
        b->setToolTip(hint);
        b->setStatusTip(hint);
        buttons->addWidget(b);
    }
    body()->addLayout(buttons);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeFunctions"));
    tree_->setAccessibleName(QStringLiteral("Funkcje PHP"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setToolTip(QStringLiteral("Dwukrotne kliknięcie lub Enter wstawia funkcję do dokumentu."));
    body()->addWidget(tree_, 1);

    // The version buttons load and remember their version. Refresh reloads whichever version_ was
    // last chosen, which starts as Php3.
    connect(php3_, &QPushButton::clicked, this, [this] { loadCatalogue(PhpVersion::Php3); });
    connect(php4_, &QPushButton::clicked, this, [this] { loadCatalogue(PhpVersion::Php4); });
    connect(refresh_, &QPushButton::clicked, this, [this] { loadCatalogue(version_); });
    // itemActivated covers both double click and Enter; activated filters out group rows.
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { activated(item); });
}

// Creates a checkable, auto-raised tool button parented to the window. Each click passes the
// button itself to toggled, so one slot serves all four toggles.
QToolButton* FunctionsWindow::makeToggle(const QString& caption, const QString& colour, const QString& hint) {
    auto* toggle = new QToolButton(this);
    toggle->setText(caption);
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    toggle->setToolTip(hint);
    // Grey while the mouse is over it.
    toggle->setStyleSheet(QStringLiteral("QToolButton { color: %1; padding: 1px; } "
                                         "QToolButton:hover { color: grey; }")
                              .arg(colour));
    connect(toggle, &QToolButton::clicked, this, [this, toggle] { toggled(toggle); });
    return toggle;
}

// The clicked button has already flipped its own state. Example: clicking ")" while both brackets
// are off checks ")", and this step then checks "(" to match.
void FunctionsWindow::toggled(QToolButton* toggle) {
    // "(" and ")" are one option.
    if (toggle == open_) close_->setChecked(open_->isChecked());
    if (toggle == close_) open_->setChecked(close_->isChecked());
    options_ = options();
    // Reloading the same version rebuilds every entry in the new form.
    loadCatalogue(version_);
}

InsertionOptions FunctionsWindow::options() const {
    // Only open_ is read for the brackets because toggled keeps close_ equal to it.
    return {parameters_->isChecked(), open_->isChecked(), semicolon_->isChecked()};
}

// Refreshes the cached options_ from the toggles before the window shows, so insertEntry uses the
// current states even before any load.
void FunctionsWindow::aboutToShow() {
    options_ = options();
}

bool FunctionsWindow::loadCatalogue(PhpVersion version) {
    // The version is remembered and its button bolded before the file is opened, so after a failed
    // open, refresh retries this version.
    version_ = version;
    setBold(php3_, version == PhpVersion::Php3);
    setBold(php4_, version == PhpVersion::Php4);
    // catalogueFile gives the version's file name as Win1250 bytes; paths_ resolves it to a full
    // path.
    const QString path = paths_.file(text(catalogueFile(version)));
    QFile file(path);
    // On failure the tree and the completion list are left untouched, and the path is shown with
    // Qt's reason.
    if (!file.open(QIODevice::ReadOnly)) {
        prompts_.error(QStringLiteral("Nie można otworzyć pliku %1.\n%2").arg(path, file.errorString()));
        return false;
    }
    // The BusyCursor object stays in scope until the function returns, spanning reading, parsing
    // and the rebuilding below.
    BusyCursor busy;
    const QByteArray bytes = file.readAll();
    const Catalogue catalogue =
        parseCatalogue(splitCatalogueLines(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    // Refreshed here too, so a load started by a version button also builds the tree with the
    // current toggles.
    options_ = options();

    // Updates stay off while the tree is cleared and refilled, and all groups are added in one
    // addTopLevelItems call.
    tree_->setUpdatesEnabled(false);
    tree_->clear();
    QList<QTreeWidgetItem*> groups;
    for (const CatalogueGroup& group : catalogueTree(catalogue, options_)) {
        auto* node = new QTreeWidgetItem(QStringList(text(group.title)));
        for (const std::string& entry : group.entries) {
            auto* item = new QTreeWidgetItem(QStringList(text(entry)));
            item->setToolTip(0, item->text(0)); // long parameter lists do not fit the docked window
            node->addChild(item);
        }
        groups.append(node);
    }
    tree_->addTopLevelItems(groups);
    tree_->setUpdatesEnabled(true);

    // The completion list is held by reference from the owner. Its current entries go to Win1250,
    // pass through mergeCompletionEntries with the catalogue, and are written back, so earlier
    // entries reach the merge rather than being dropped.
    std::vector<std::string> present;
    present.reserve(std::size_t(completion_.size()));
    for (const QString& entry : completion_)
        present.push_back(toWin1250(entry));
    completion_.clear();
    for (const std::string& entry : mergeCompletionEntries(present, catalogue))
        completion_.append(text(entry));
    return true;
}

void FunctionsWindow::insertEntry(const QString& shown) {
    // Converts the shown text back to Win1250 and lets insertedEntry shape it with the cached
    // options_. Nothing is inserted when no callback was given.
    if (insertText_) insertText_(text(insertedEntry(toWin1250(shown), options_)));
}

void FunctionsWindow::activated(QTreeWidgetItem* item) {
    // Groups open and close; entries go into the document.
    if (!item || !item->parent()) return;
    insertEntry(item->text(0));
}

} // namespace wertan
