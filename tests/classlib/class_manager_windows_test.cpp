// The class manager, the add-class dialog and the create-init-file dialog through the real main
// window: what they change in memory, what they write, and the class pages after "&Odśwież".
#include "classlib/ui/class_catalogue_dialogs.h"
#include "classlib/ui/class_pages.h"
#include "shell/main_window_harness.h"
#include "text/file_bytes.h"
#include "text/win1250.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace wertan;
using namespace wertan::test;

namespace {

// Fixtures come from the same build definition as in the model tests.
const QString kFixtures = QStringLiteral(WERTAN_CLASSLIB_FIXTURES);

// The harness drives the real main window. Its helpers reach the dialogs and the catalogue through
// the window's child objects.
class ClassManagerWindows : public MainWindowHarness {
protected:
    // The catalogue the program reads: the delivered one until the user's own copy is written.
    QString catalogueFile() const { return paths().file(QStringLiteral("data\\classes\\class.cls")); }
    // memory returns, by reference, the catalogue held by the window's ClassPages. This is the
    // copy that the dialogs change and that the class pages are built from.
    std::vector<ClassTab>& memory() { return window->findChild<ClassPages*>()->catalogue(); }
    // findChild gives null when the window holds no class manager dialog, which the first test
    // checks.
    ClassManagerDialog* manager() { return window->findChild<ClassManagerDialog*>(); }
    std::string fileBytes(const QString& path) {
        std::string bytes;
        QString error;
        EXPECT_TRUE(readFileBytes(path, &bytes, &error)) << error.toStdString();
        return bytes;
    }
    // readBack parses the catalogue file the program reads. A failed parse is recorded, and
    // whatever tabs were read are returned.
    std::vector<ClassTab> readBack() {
        const CatalogueReadResult read = readCatalogue(fileBytes(catalogueFile()));
        EXPECT_TRUE(read.ok) << read.error;
        return read.tabs;
    }
    // gridColumn collects one column's texts by row index. A cell without an item counts as an
    // empty string.
    QStringList gridColumn(int column) {
        QStringList texts;
        QTableWidget* grid = manager()->grid();
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
        return texts;
    }
    // A class page is expected to be a scroll area whose widget holds the class buttons. Any other
    // page gives an empty list.
    QList<QToolButton*> buttonsOf(int page) {
        auto* strip = qobject_cast<QScrollArea*>(window->toolPages()->widget(page));
        return strip ? strip->widget()->findChildren<QToolButton*>() : QList<QToolButton*>();
    }
    void chooseTab(int index) {
        manager()->tabList()->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the test emits it as a user's choice would,
        // which makes the dialog switch tabs.
        emit manager()->tabList()->activated(index);
    }
    // This writes the user's own catalogue copy, with "x" as the location, and appends the
    // optional text below it.
    void writeCatalogueFile(const std::vector<ClassTab>& tabs, const std::string& below = {}) {
        ASSERT_TRUE(writeFileAtomically(userFile(QStringLiteral("data\\classes\\class.cls")),
                                        writeCatalogue(tabs, "x") + below, nullptr));
    }
};

// delivered builds rows in the same layout as the delivered catalogue, for example "baza" with
// "zklib\baza\baza.php".
CatalogueClass delivered(const char* name, ClassType type = ClassType::Ordinary) {
    const std::string n = name;
    return {n, "zklib\\" + n + "\\" + n + ".php", "data\\classes\\" + n + "\\" + n + ".bmp", type};
}

// After adjustSize, both the size hint and the actual size must fit 1366 by 728 pixels. The title
// in each message tells which dialog failed.
void fitsTheScreen(QDialog* dialog) {
    dialog->adjustSize();
    EXPECT_LE(dialog->sizeHint().width(), 1366) << dialog->windowTitle().toStdString();
    EXPECT_LE(dialog->sizeHint().height(), 768 - 40) << dialog->windowTitle().toStdString();
    EXPECT_LE(dialog->width(), 1366);
    EXPECT_LE(dialog->height(), 768 - 40);
}

} // namespace

// Notes what the status bar says when an error box comes up.
class StatusAtErrors : public ScriptedPrompts {
public:
    // The class keeps a reference to the harness's window pointer, so it reads whichever window
    // start() has put there when an error comes. A null pointer records an empty status.
    explicit StatusAtErrors(std::unique_ptr<MainWindow>& window) : window_(window) {}
    void error(const QString& text) override {
        statuses << (window_ ? window_->statusPanelText(StatusPanel::Hint) : QString());
        ScriptedPrompts::error(text);
    }
    QStringList statuses;

private:
    std::unique_ptr<MainWindow>& window_;
};

// The missing picture raises an error box while the pages are built. At that moment the hint panel
// must show the loading text, and it must be empty afterwards.
TEST_F(ClassManagerWindows, StatusTextWhileTheCatalogueIsRead) {
    // A class whose picture is missing: its error box comes while the pages are built.
    writeCatalogueFile({{"Inne", {{"x", "zklib\\x\\x.php", "data\\classes\\x\\brak.bmp"}}}});
    StatusAtErrors watching(window);
    promptsInUse = &watching;
    start({});
    EXPECT_EQ(watching.statuses, QStringList{QStringLiteral("Wczytuję tagi zkPHP...")});
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint), QString()); // gone once the pages are built
    // The prompts are detached and the window destroyed before "watching" goes out of scope, so
    // nothing keeps using it.
    promptsInUse = nullptr;
    window.reset();
}

TEST_F(ClassManagerWindows, TheGridOfTheFirstTab) {
    run(cmd::ClassesManager);
    ClassManagerDialog* dialog = manager();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Zarządca klas"));
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Message).isEmpty()); // no "not available" note
    EXPECT_EQ(dialog->tabList()->count(), 2);
    // The delivered catalogue has two tabs, and the grid opens on the first, "Bazy danych".
    EXPECT_EQ(dialog->tabList()->currentText(), QStringLiteral("Bazy danych"));
    QTableWidget* grid = dialog->grid();
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c)
        titles << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Nazwa"), QStringLiteral("Plik główny"),
                                   QStringLiteral("Plik ikony"), QStringLiteral("Typ")}));
    // The row header serves as the narrow first column by which rows are dragged.
    EXPECT_TRUE(grid->verticalHeader()->isVisible()); // the narrow unnamed first column
    EXPECT_LE(grid->verticalHeader()->width(), 30);
    EXPECT_EQ(gridColumn(0),
              (QStringList{QStringLiteral("baza"), QStringLiteral("tabela"), QStringLiteral("ksiegagosci")}));
    EXPECT_EQ(gridColumn(1).first(), QStringLiteral("zklib\\baza\\baza.php"));
    EXPECT_EQ(gridColumn(3).first(), QStringLiteral("zwykły"));
    fitsTheScreen(dialog);
    dialog->cancelButton()->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ClassManagerWindows, PanelsShowAndHide) {
    run(cmd::ClassesManager);
    ClassManagerDialog* dialog = manager();
    // The add-tab and remove-tab panels replace each other. A click in the grid, "No", or any
    // other button hides them.
    EXPECT_TRUE(dialog->addTabPanel()->isHidden());
    EXPECT_TRUE(dialog->removeTabPanel()->isHidden());
    dialog->addTabButton()->click();
    EXPECT_FALSE(dialog->addTabPanel()->isHidden());
    EXPECT_EQ(dialog->tabNameInput()->text(), QStringLiteral("Nowa Zakładka"));
    EXPECT_TRUE(dialog->confirmTabButton()->text().isEmpty()); // a picture only
    EXPECT_FALSE(dialog->confirmTabButton()->icon().isNull());
    dialog->removeTabButton()->click();
    EXPECT_TRUE(dialog->addTabPanel()->isHidden());
    EXPECT_FALSE(dialog->removeTabPanel()->isHidden());
    QTest::mouseClick(dialog->grid()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(dialog->removeTabPanel()->isHidden());
    dialog->addTabButton()->click();
    dialog->addClassButton()->click(); // every other button hides the panels
    EXPECT_TRUE(dialog->addTabPanel()->isHidden());
    dialog->removeTabButton()->click();
    // "No" closes the remove panel without removing, so both tabs remain.
    dialog->noButton()->click();
    EXPECT_TRUE(dialog->removeTabPanel()->isHidden());
    EXPECT_EQ(dialog->tabList()->count(), 2);
    // Enter in the name input confirms the new tab.
    dialog->addTabButton()->click();
    dialog->tabNameInput()->setText(QStringLiteral("Z klawiatury"));
    QTest::keyClick(dialog->tabNameInput(), Qt::Key_Return);
    EXPECT_TRUE(dialog->addTabPanel()->isHidden());
    EXPECT_EQ(dialog->tabList()->currentText(), QStringLiteral("Z klawiatury"));
    dialog->cancelButton()->click();
}

TEST_F(ClassManagerWindows, EditsWrittenByOkReadBackEqual) {
    run(cmd::ClassesManager);
    ClassManagerDialog* dialog = manager();
    QTableWidget* grid = dialog->grid();
    grid->item(0, 0)->setText(QStringLiteral("bazą"));
    // "Typ" is chosen from a drop-down of the two type words.
    grid->setCurrentCell(0, 3);
    grid->editItem(grid->item(0, 3));
    auto* typeBox = grid->viewport()->findChild<QComboBox*>();
    ASSERT_NE(typeBox, nullptr);
    EXPECT_EQ(typeBox->count(), 2);
    EXPECT_EQ(typeBox->currentText(), QStringLiteral("zwykły"));
    typeBox->setCurrentIndex(1);
    grid->setCurrentCell(1, 0);
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("załącznik"));
    // The current row is 1 after setCurrentCell, so "tabela" goes.
    dialog->removeClassButton()->click(); // "tabela"
    // The new row's file and icon stay empty, as the "nowa" row on disk shows.
    dialog->addClassButton()->click();
    EXPECT_EQ(grid->rowCount(), 3);
    grid->item(2, 0)->setText(QStringLiteral("nowa"));
    // A row dragged by the first column: "nowa" to the top.
    grid->verticalHeader()->moveSection(2, 0);
    EXPECT_EQ(gridColumn(0),
              (QStringList{QStringLiteral("nowa"), QStringLiteral("bazą"), QStringLiteral("ksiegagosci")}));
    // The tab change takes the edited grid into memory before "Kontakt" is shown.
    chooseTab(1);
    EXPECT_EQ(gridColumn(0).first(), QStringLiteral("kontakt"));
    dialog->addTabButton()->click();
    dialog->tabNameInput()->setText(QStringLiteral("Moja"));
    dialog->confirmTabButton()->click();
    EXPECT_EQ(dialog->tabList()->currentText(), QStringLiteral("Moja"));
    EXPECT_EQ(grid->rowCount(), 1);
    grid->item(0, 0)->setText(QStringLiteral("m"));
    // "&OK" takes the grid and writes the catalogue; what is on disk must equal memory.
    dialog->okButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());

    const std::vector<ClassTab> onDisk = readBack();
    EXPECT_EQ(onDisk, memory());
    ASSERT_EQ(onDisk.size(), 3u);
    // Names are stored in Windows-1250, so "bazą" is expected in converted form.
    EXPECT_EQ(onDisk[0].classes,
              (std::vector<CatalogueClass>{{"nowa", "", "", ClassType::Ordinary},
                                           {utf8ToWin1250("bazą"), "zklib\\baza\\baza.php",
                                            "data\\classes\\baza\\baza.bmp", ClassType::Attachment},
                                           delivered("ksiegagosci")}));
    EXPECT_EQ(onDisk[2].name, "Moja");
    // The location line names the file itself.
    EXPECT_NE(fileBytes(catalogueFile()).find(toWin1250(catalogueFile())), std::string::npos);
    // The pages are not rebuilt by "&OK".
    EXPECT_EQ(window->toolPages()->count(), 4);
    run(cmd::ClassesRefresh);
    EXPECT_EQ(window->toolPages()->count(), 5);
}

// Cancel writes nothing. An edit taken by a tab change stays in memory, while the later untaken
// edit is lost.
TEST_F(ClassManagerWindows, RemovedTabAndCancelKeepsWhatWasTaken) {
    const std::string before = fileBytes(catalogueFile());
    run(cmd::ClassesManager);
    ClassManagerDialog* dialog = manager();
    dialog->grid()->item(0, 0)->setText(QStringLiteral("zmieniona"));
    chooseTab(1); // takes the change into memory
    dialog->grid()->item(0, 0)->setText(QStringLiteral("nie wzięta"));
    dialog->cancelButton()->click();
    EXPECT_EQ(fileBytes(catalogueFile()), before);
    EXPECT_EQ(memory()[0].classes[0].name, "zmieniona");
    EXPECT_EQ(memory()[1].classes[0].name, "kontakt");

    // Shown again: the grid holds what memory holds.
    run(cmd::ClassesManager);
    EXPECT_EQ(dialog->tabList()->currentIndex(), 1);
    EXPECT_EQ(gridColumn(0).first(), QStringLiteral("kontakt"));
    // "Yes" removes the edited tab, and the grid loads the remaining one with its taken rename.
    dialog->removeTabButton()->click();
    dialog->yesButton()->click();
    EXPECT_TRUE(dialog->removeTabPanel()->isHidden());
    EXPECT_EQ(dialog->tabList()->count(), 1);
    EXPECT_EQ(gridColumn(0).first(), QStringLiteral("zmieniona"));
    // Removing the only tab is refused with a message box, and the tab stays.
    dialog->removeTabButton()->click();
    dialog->yesButton()->click();
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Message),
              QStringList{QStringLiteral("Nie można usunąć jedynej zakładki klas.")});
    dialog->okButton()->click();
    ASSERT_EQ(readBack().size(), 1u);
    EXPECT_EQ(readBack()[0].classes[0].name, "zmieniona");
}

// Text after the catalogue is read without error and dropped when "&OK" writes. Both starts must
// give the same tabs and open on the "Inne" page.
TEST_F(ClassManagerWindows, TwoTabsWrittenAndReadAgainAndInneActiveAfterStartUp) {
    const std::vector<ClassTab> tabs = {
        {utf8ToWin1250("Główna"), {delivered("baza")}},
        {"Inne", {delivered("tabela", ClassType::Attachment), delivered("licznik")}}};
    writeCatalogueFile(tabs, "uwaga pod koniec\r\n2\r\n");
    start({});
    EXPECT_EQ(memory(), tabs);
    EXPECT_EQ(window->toolPages()->tabText(window->toolPages()->currentIndex()), QStringLiteral("Inne"));
    run(cmd::ClassesManager);
    manager()->okButton()->click();
    EXPECT_EQ(readBack(), tabs);
    EXPECT_EQ(fileBytes(catalogueFile()).find("uwaga"), std::string::npos);

    start({});
    EXPECT_EQ(memory(), tabs);
    QTabWidget* pages = window->toolPages();
    // The class tabs come after two other pages, so "Główna" is page 2 and "Inne" page 3.
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(2), QStringLiteral("Główna"));
    EXPECT_EQ(pages->currentIndex(), 3);
    EXPECT_EQ(pages->tabText(3), QStringLiteral("Inne"));
    EXPECT_EQ(buttonsOf(3).size(), 2);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
}

TEST_F(ClassManagerWindows, ClassAddedFromInitFileShowsInTheManagerAndAfterRefresh) {
    run(cmd::ClassesAdd);
    auto* add = window->findChild<AddClassDialog*>();
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisible());
    EXPECT_EQ(add->windowTitle(), QStringLiteral("Dodaj nową klasę"));
    // While the box is checked, the tab comes from the init file and the tab list is disabled.
    EXPECT_TRUE(add->automaticBox()->isChecked());
    EXPECT_FALSE(add->tabList()->isEnabled());
    EXPECT_EQ(add->tabList()->currentText(), QStringLiteral("Bazy danych"));
    fitsTheScreen(add);
    prompts.queueFiles({kFixtures + QStringLiteral("/koszyk-acls/koszyk.acls")});
    add->chooseFile();
    // The file request must carry this title and this filter in "description|pattern" form.
    ASSERT_EQ(prompts.asked().back().kind, AskedPrompt::Kind::OpenFiles);
    EXPECT_EQ(prompts.asked().back().fileRequest.title, QStringLiteral("Zlokalizuj plik klasy"));
    EXPECT_EQ(prompts.asked().back().fileRequest.filter,
              QStringLiteral("Pliki inicjujące klasy (*.ACLS)|*.acls"));
    add->addButton()->click();
    EXPECT_FALSE(add->isVisible());
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
    // The template and picture are copied into the user's own folders.
    EXPECT_TRUE(QFileInfo::exists(userFile(QStringLiteral("zklib\\koszyk\\koszyk.php"))));
    EXPECT_TRUE(QFileInfo::exists(userFile(QStringLiteral("data\\classes\\koszyk\\koszyk.bmp"))));

    // In the manager's grid of its tab at once; as a button only after "&Odśwież".
    run(cmd::ClassesManager);
    chooseTab(0);
    EXPECT_EQ(gridColumn(0).last(), QStringLiteral("koszyk"));
    EXPECT_EQ(gridColumn(3).last(), QStringLiteral("załącznik"));
    manager()->cancelButton()->click();
    EXPECT_EQ(buttonsOf(2).size(), 3);
    run(cmd::ClassesRefresh);
    const QList<QToolButton*> buttons = buttonsOf(2);
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons.last()->toolTip(), QStringLiteral("koszyk"));
    EXPECT_FALSE(buttons.last()->icon().isNull());

    // A cleared box puts the class on the chosen tab; a fault is told and adds nothing.
    run(cmd::ClassesAdd);
    // Clearing the box enables the list, and the class goes to the chosen tab, index 1.
    add->automaticBox()->setChecked(false);
    EXPECT_TRUE(add->tabList()->isEnabled());
    add->tabList()->setCurrentIndex(1);
    add->addButton()->click();
    EXPECT_EQ(memory()[1].classes.back().name, "koszyk");
    run(cmd::ClassesAdd);
    // A missing init file is reported by name, the dialog stays open, and memory is unchanged.
    add->fileInput()->setText(dir.file(QStringLiteral("brak.acls")));
    const std::vector<ClassTab> before = memory();
    add->addButton()->click();
    EXPECT_TRUE(add->isVisible());
    ASSERT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).size(), 1);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).first().contains(QStringLiteral("brak.acls")));
    EXPECT_EQ(memory(), before);
    add->reject();
}

TEST_F(ClassManagerWindows, CreateInitFileDialogWritesAnInitFileTheAddDialogReads) {
    // The dialog opens as an attachment-free "Nowa klasa" on the first tab, targeting the home
    // folder.
    run(cmd::ClassesCreateInit);
    auto* create = window->findChild<CreateInitFileDialog*>();
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isVisible());
    EXPECT_EQ(create->windowTitle(), QStringLiteral("Utwórz plik inicjujący klasę"));
    EXPECT_EQ(create->typeInput()->currentText(), QStringLiteral("zwykły"));
    EXPECT_EQ(create->nameInput()->text(), QStringLiteral("Nowa klasa"));
    EXPECT_EQ(create->tabInput()->currentText(), QStringLiteral("Główna"));
    EXPECT_EQ(create->targetInput()->text(), QDir::homePath());
    fitsTheScreen(create);

    const QString target = dir.file(QStringLiteral("cel"));
    QDir().mkpath(target);
    prompts.queueFiles({kFixtures + QStringLiteral("/koszyk-acls/koszyk.bmp")});
    create->choosePicture();
    prompts.queueFiles({kFixtures + QStringLiteral("/koszyk-acls/koszyk.php")});
    create->chooseTemplate();
    // The queued files answer the picture and template choosers, and the queued text answers the
    // target chooser.
    prompts.queueText(target);
    create->chooseTarget();
    EXPECT_EQ(create->targetInput()->text(), target);
    create->typeInput()->setCurrentIndex(1);
    create->nameInput()->setText(QStringLiteral("koszyk"));
    create->tabInput()->setEditText(QStringLiteral("Sklep"));
    create->okButton()->click();
    EXPECT_FALSE(create->isVisible());
    // No wait cursor may be left after "&OK", whether it succeeds or fails.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompts.askedTexts(AskedPrompt::Kind::Error).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/koszyk.php")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/koszyk.bmp")));
    const ClassInitReadResult read = readClassInitFile(fileBytes(target + QStringLiteral("/koszyk.acls")));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.init,
              (ClassInitFile{"koszyk", "Sklep", "koszyk.php", "koszyk.bmp", ClassType::Attachment}));

    // The add-class dialog takes it: the tab it names is made.
    run(cmd::ClassesAdd);
    auto* add = window->findChild<AddClassDialog*>();
    add->fileInput()->setText(target + QStringLiteral("/koszyk.acls"));
    add->addButton()->click();
    ASSERT_EQ(memory().size(), 3u);
    EXPECT_EQ(memory()[2].name, "Sklep");
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Message).last(),
              QStringLiteral("W katalogu klas nie było zakładki \"Sklep\"; została dodana."));

    // A fault is told in Polish and the dialog stays.
    run(cmd::ClassesCreateInit);
    // A missing picture is reported in Polish, and the dialog stays open.
    create->pictureInput()->setText(dir.file(QStringLiteral("brak.bmp")));
    create->okButton()->click();
    EXPECT_TRUE(create->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(prompts.askedTexts(AskedPrompt::Kind::Error).last(),
              QStringLiteral("Wskaż istniejący plik ikony klasy."));
    create->reject();
}
