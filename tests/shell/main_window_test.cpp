// The main window: command set, status bar, view options, layout store and the closing check.
#include "main_window_harness.h"
#include "projects/ui/project_windows.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace wertan;
using namespace wertan::test;

using MainWindowTest = MainWindowHarness;

namespace {
// A menu's items as "caption|shortcut|hint", separators as "-", hidden items marked "(hidden)".
QStringList describe(const QMenu* menu) {
    // Builds one entry per action in menu order; an action with no shortcut gives an empty middle
    // field, as in "Otwórz ponowni&e||".
    QStringList out;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("-");
            continue;
        }
        QString item =
            a->text() + QLatin1Char('|') + a->shortcut().toString() + QLatin1Char('|') + a->statusTip();
        // Visibility is checked before enablement, so a hidden item that is also disabled reports
        // only "(hidden)".
        if (!a->isVisible())
            item += QStringLiteral(" (hidden)");
        else if (!a->isEnabled())
            item += QStringLiteral(" (disabled)");
        out << item;
    }
    return out;
}
} // namespace

// Reads the menu bar's top-level actions in their order; '&' marks each mnemonic letter and stays
// in the compared text.
TEST_F(MainWindowTest, MenuBarHoldsTheMenusInOrder) {
    QStringList titles;
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Plik", "&Edycja", "&Wstaw", "W&idok", "P&rojekt", "&Klasy", "&Narzędzia",
                                   "&Serwery", "&Debugowanie", "P&omoc"}));
    // No project is open for a new user, so the whole project menu starts disabled;
    // ProjectCommandsFollowTheProjectStateOnActivation shows it enabled once one is.
    EXPECT_FALSE(window->menu(menus::Project)->menuAction()->isEnabled());
}

// The expected items include the project save and close items marked disabled, for the same reason
// as the project menu.
TEST_F(MainWindowTest, FileAndEditMenusCarryTheirCaptionsShortcutsAndHints) {
    EXPECT_EQ(describe(window->menu(menus::File)),
              (QStringList{
                  "&Nowy|Ctrl+N|Tworzy nowy plik edycji.",
                  "Nowy &SQL||Tworzy nowy dokument SQL.",
                  "Nowy &Projekt||Otwiera okno, w którym można wybrać typ nowego dokumentu.",
                  "&Otwórz...|Ctrl+O|Otwiera projekt albo plik.",
                  "Otwórz z s&ieci...||Otwiera plik z dowolnego miejsca w sieci.",
                  "O&twórz projekt...||Otwiera plik projektu, zapisany na dysku.",
                  "Otwórz ponowni&e||",
                  "&Zapisz|Ctrl+S|Zapisuje aktualnie edytowany dokument.",
                  "Zapisz &jako...||Zapisuje aktualnie edytowany dokument w pliku o innej nazwie.",
                  "Zapisz &wszystko||Zapisuje wszystkie pliki projektu.",
                  "Zapisz proje&kt|| (disabled)",
                  "Zapisz w sie&ci...||",
                  "&Drukuj...|Ctrl+P|Drukuje aktualny dokument.",
                  "Dr&ukuj wszystko...||",
                  "Za&mknij||Zamyka aktualnie edytowany plik.",
                  "Z&amknij wszystko||Zamyka wszystkie edytowane pliki.",
                  "Zamknij p&rojekt||Zamyka aktualny projekt. (disabled)",
                  "W&yjście||Zamyka program Wertan PHP.",
              }));
    // The edit menu ends with the code navigation items, whose Ctrl+B and Alt+Left shortcuts the
    // index tests press.
    EXPECT_EQ(
        describe(window->menu(menus::Edit)),
        (QStringList{
            "&Kopiuj|Ctrl+C|Kopiuje zaznaczony fragment do schowka.",
            "W&ytnij|Ctrl+X|Wycina zaznaczony fragment do schowka.",
            "&Wstaw|Ctrl+V|Wstawia zawartość schowka.",
            "Wstaw do &nowego dokumentu||Wstawia zawartość schowka do nowego dokumentu.",
            "&Pokaż zawartość schowka||",
            "&Szukaj...|Ctrl+F|Kliknij, aby odnaleźć szukane dane.",
            "&Zastąp...|Ctrl+R|Kliknij, aby zastąpić jedne dane drugimi.",
            "Znajdź n&astępne|F3|",
            "Znajdź w p&likach...|Ctrl+Shift+F|Szuka (i zamienia) tekst we wszystkich plikach projektu albo "
            "wybranego katalogu.",
            "&Idź do linii...||Przenosi do wskazanej linii.",
            "Przejdź do &definicji|Ctrl+B|Przenosi do miejsca, w którym zdefiniowano funkcję, klasę, metodę "
            "lub stałą spod kursora.",
            "W&róć|Alt+Left|Wraca tam, skąd przeszedłeś do definicji.",
            "&Odwołania|Alt+F7|Wyszukuje w kodzie projektu wszystkie miejsca użycia funkcji, klasy, metody "
            "lub "
            "stałej spod kursora.",
            "Znajdź sym&bol...|Ctrl+Shift+T|Znajduje funkcję, klasę, metodę lub stałą projektu po części "
            "nazwy i "
            "otwiera jej definicję.",
        }));
    // A new user has no recently opened files, since each case runs with its own XDG folders, so
    // only the separator and the "more" item remain.
    EXPECT_EQ(describe(window->menu(menus::FileReopen)), (QStringList{"-", "&Więcej...||"}));
}

TEST_F(MainWindowTest, InsertMenuHasTheTemplateTagMenuSeventh) {
    const QStringList items = describe(window->menu(menus::Insert));
    EXPECT_EQ(
        items,
        (QStringList{"&Funkcje...||Otwiera okno, zawierające wszystkie funkcje PHP3.",
                     "&Katalog projektu...||Wstawia katalog do projektu.", "-",
                     "Tagi &JavaScript||Wstawia słowa kluczowe skryptu JavaScript do aktualnego dokumentu.",
                     "Tagi <&NOSCRIPT>||Wstawia słowa kluczowe skryptu, dla przeglądarek nie obsługujących "
                     "JavaScript'u",
                     "-", "&Tagi zkPHP||", "-", "F&unkcja||", "Funkcja &warunkowa||", "Funkcja w&yboru||",
                     "&Pętle||", "&Zmienna klasy||", "-",
                     "P&HP Info||Wstawia funkcję wyświetlającą informacje o php."}));
    // Separators count as actions: 0 and 1 are the first two items, 2 a separator, 3 and 4 the
    // script tags, 5 a separator, so index 6 is the template tag submenu's own action.
    EXPECT_EQ(window->menu(menus::Insert)->actions().at(6),
              window->menu(menus::InsertTagTemplates)->menuAction());
}

TEST_F(MainWindowTest, OtherMenusListTheirItems) {
    EXPECT_EQ(
        describe(window->menu(menus::View)),
        (QStringList{
            "Projekt &Manager|F11| (hidden)", "&Obszar dokowalny||", "&Zakładki dokumentów||", "&Pomoc||",
            "Po&dpowiedzi PHP||Włącza/wyłącza wyświetlanie opisów funkcji i procedur PHP.",
            "Pod&gląd na żywo|F12|Pokazuje obok edytora stronę aktywnego dokumentu, odświeżaną po "
            "każdym zapisie.",
            "S&truktura|Ctrl+F12|Pokazuje klasy, metody, funkcje i stałe aktywnego dokumentu; zaznacza tę, "
            "w której stoi kursor.",
            "Pro&blemy w kodzie|Alt+6|Pokazuje błędy znalezione w otwartych plikach PHP: nieznane funkcje, "
            "klasy i metody, złą liczbę argumentów.",
            "Sprawdzaj p&liki spoza projektu||Szuka problemów także w plikach PHP spoza projektu (spoza "
            "indeksowanego katalogu).",
            "Podziel &widok||Pokazuje aktywny dokument w dwóch widokach naraz.",
            "&Kodowanie znaków||Opcje dotyczące kodowania znaków."}));
    EXPECT_EQ(describe(window->menu(menus::ViewCoding)),
              (QStringList{
                  "&Windows-1250|| (disabled)", "&ISO-8859-2|| (disabled)", "W&szystkie na Windows-1250||",
                  "Wszystkie na IS&O-8859-2||", "-",
                  "&Dokument w UTF-8||Aktywny dokument będzie zapisywany w kodowaniu UTF-8 (zaznaczone: tak "
                  "jest zapisany teraz).",
                  "Dok&ument w Windows-1250||Aktywny dokument będzie zapisywany w kodowaniu Windows-1250 "
                  "(zaznaczone: tak jest zapisany teraz).",
                  "-",
                  "&Nowe dokumenty w UTF-8||Nowe dokumenty są zapisywane w kodowaniu UTF-8; wyłączone: "
                  "w Windows-1250."}))
        << "the conversions of Windows-1250 bytes are off while the (UTF-8) starting document is active";
    // The Ctrl+F of the files item is part of its caption after a tab, while its shortcut field is
    // empty, leaving Ctrl+F as the search item's shortcut.
    EXPECT_EQ(describe(window->menu(menus::Project)),
              (QStringList{"&Katalogi...||Otwiera okno zawierające katalogi projektu",
                           "&Dodaj plik||Otwiera okno, które umożliwia dodanie pliku do projektu.",
                           "&Usuń plik||Umożliwia usunięcie pliku z projektu.",
                           "&Pliki...\tCtrl+F||Otwiera okno umożliwiające zarządzanie plikami projektu.",
                           "Do &zrobienia...||"}));
    EXPECT_EQ(
        describe(window->menu(menus::Classes)),
        (QStringList{"&Dodaj...||Dodaje nową klasę.", "&Zarządca klas...||Otwiera okno zarządcy klas.",
                     "&Utwórz plik inicjujący klasę||Umożliwia utworzenie pliku ACLS, inicjującego klasę.",
                     "&Odśwież||Wczytuje ponownie zakładki z klasami."}));
    // Only the count and two slices are compared; the first tools item is not checked.
    const QStringList tools = describe(window->menu(menus::Tools));
    ASSERT_EQ(tools.size(), 9);
    // mid(6) takes the last three of the nine entries: a separator, then the git and code style
    // items.
    EXPECT_EQ(tools.mid(6), (QStringList{"-", "&Git||Zmiany aktywnego dokumentu względem repozytorium git.",
                                         "&Styl kodu||Standard kodowania PHP (PHP_CodeSniffer)."}));
    EXPECT_EQ(describe(window->menu(menus::ToolsCodeStyle)).last(), "Sprawdzaj styl po &zapisaniu||");
    // mid(1, 5) takes entries 1 to 5, the items between the unchecked first entry and the
    // separator.
    EXPECT_EQ(tools.mid(1, 5),
              (QStringList{"&Kreator Class||Uruchamia kreator Class PHP.", "Opcje &Edytora...||",
                           "Opcje &FTP...||Opcje umożliwiające skonfigurowanie FTP.",
                           "&Opcje...||Opcje umożliwiające skonfigurowanie ogólne programu.",
                           "&Autotest programu||Program sam sprawdza składniki wchodzące w skład programu"}));
    EXPECT_EQ(
        describe(window->menu(menus::ServersFtp)),
        (QStringList{
            "&Połącz||Łączy z serwerem ftp.", "&Rozłącz||Kończy połączenie z serwerem ftp.", "-",
            "&Awaryjne przerwanie połączenia||Wymusza awaryjne, natychmiastowe rozłączenie z serwerem."}));
    // Only the first ten help entries are compared; any after them are not checked.
    const QStringList help = describe(window->menu(menus::Help));
    EXPECT_EQ(
        help.mid(0, 10),
        (QStringList{"&Główna strona pomocy||", "-", "Pomoc progra&mu|F1|Otwiera kontekstową pomoc programu.",
                     "&Indeks pomocy|Shift+F1|Otwiera indeks pomocy programu.", "-", "&Strona Wertana PHP||",
                     "-", "&Napisz do autora||", "-", "O &programie||Otwiera okno informacji o programie."}));
}

TEST_F(MainWindowTest, EditorPopupMenuAndItsColouringGroup) {
    EXPECT_EQ(describe(window->menu(menus::EditorPopup)),
              (QStringList{"&Kopiuj||", "W&ytnij||", "&Wstaw||", "Po&dświetlanie||",
                           "&Nowy PHP\tCtrl+N||Nowy dokument PHP.", "Nowy &czysty||Nowy czysty dokument.",
                           "&Otwórz...\tCtrl+O||", "Otwórz plik przy k&ursorze||", "&Zapisz\tCtrl+S||",
                           "Zapisz &jako...||", "Za&mknij||", "Z&amknij wszystko||"}));
    EXPECT_EQ(describe(window->menu(menus::Colouring)),
              (QStringList{"&PHP|Shift+F10|", "&HTML|Shift+F11|", "&SQL|Shift+F12|", "&JavaScript||",
                           "&CSS||", "-", "&Wyłącz||"}));
    // The starting document is coloured as PHP, so its item starts checked.
    EXPECT_TRUE(window->action(cmd::ColourPhp)->isChecked());
    run(cmd::ColourHtml);
    EXPECT_EQ(window->editorEnvironment().colouringOf(ws().activeEditor()), ColouringKind::Html);
    run(cmd::ColourOff);
    EXPECT_EQ(window->editorEnvironment().colouringOf(ws().activeEditor()), std::nullopt);
    // Switching tabs checks the item of the page's colouring, "&Wyłącz" for none.
    run(cmd::FileNewSql);
    ws().tabs()->setCurrentIndex(0);
    EXPECT_TRUE(window->action(cmd::ColourOff)->isChecked());
    ws().tabs()->setCurrentIndex(1);
    EXPECT_TRUE(window->action(cmd::ColourSql)->isChecked());
}

// The keyboard states come from the scripted toggles, so the test sets them directly and then asks
// the window to read them.
TEST_F(MainWindowTest, StatusBarHasSevenPanelsAndShowsKeyboardToggles) {
    keyboard.insert = true;
    keyboard.caps = true;
    keyboard.num = false;
    // idleStep refreshes the keyboard panels; a toggle that is off leaves its panel empty rather
    // than showing a different word.
    window->idleStep();
    EXPECT_EQ(window->statusPanelText(StatusPanel::InsertMode), QStringLiteral("Wst."));
    EXPECT_EQ(window->statusPanelText(StatusPanel::CapsLock), QStringLiteral("CAP"));
    EXPECT_EQ(window->statusPanelText(StatusPanel::NumLock), QString());
    keyboard.insert = false;
    keyboard.caps = false;
    keyboard.num = true;
    // The second set is read through refreshKeyboardPanels, and the insert panel switches to its
    // overwrite text.
    window->refreshKeyboardPanels();
    EXPECT_EQ(window->statusPanelText(StatusPanel::InsertMode), QStringLiteral("Nadp."));
    EXPECT_EQ(window->statusPanelText(StatusPanel::CapsLock), QString());
    EXPECT_EQ(window->statusPanelText(StatusPanel::NumLock), QStringLiteral("NUM"));
    // Panels are matched by object name, "StatusPanel" followed by one digit, and there must be
    // exactly seven.
    const auto panels = window->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^StatusPanel\\d$")));
    EXPECT_EQ(panels.size(), 7);
}

// A status tip event sent to the window is what a hovered menu item produces; its text lands in
// the Hint panel.
TEST_F(MainWindowTest, LongHintsGoToTheLastPanel) {
    QStatusTipEvent tip(window->action(cmd::FileNew)->statusTip());
    QApplication::sendEvent(window.get(), &tip);
    EXPECT_EQ(window->statusPanelText(StatusPanel::Hint), QStringLiteral("Tworzy nowy plik edycji."));
    // The save toolbar button is looked up by object name; its hint speaks of a file, unlike the
    // File menu item's hint.
    QToolButton* save = window->findChild<QToolButton*>(QStringLiteral("BtnSave"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->toolTip(), QStringLiteral("Zapisz"));
    EXPECT_EQ(save->statusTip(), QStringLiteral("Zapisuje aktualnie edytowany plik."));
}

// activationStep recomputes which project commands are enabled from the projects state; with no
// project the file buttons are off while the functions button stays on.
TEST_F(MainWindowTest, ProjectCommandsFollowTheProjectStateOnActivation) {
    window->activationStep();
    EXPECT_FALSE(window->findChild<QToolButton*>(QStringLiteral("BtnAddFile"))->isEnabled());
    EXPECT_TRUE(window->findChild<QToolButton*>(QStringLiteral("BtnFunctions"))->isEnabled());
    // The flag is set directly in the shared state, and the next activationStep must pick it up.
    window->parts().projects->state().projectOpen = true;
    window->activationStep();
    EXPECT_TRUE(window->menu(menus::Project)->menuAction()->isEnabled());
    EXPECT_TRUE(window->action(cmd::FileCloseProject)->isEnabled());
    EXPECT_TRUE(window->action(cmd::FileSaveProject)->isEnabled());
    for (const char* name : {"BtnAddFile", "BtnRemoveFile", "BtnInsertDir", "BtnProjectFiles"})
        EXPECT_TRUE(window->findChild<QToolButton*>(QString::fromLatin1(name))->isEnabled()) << name;
}

// The left item switches sides whichever side the area is on: chosen while already left, it moves
// the area right and moves the check mark to the right item.
TEST_F(MainWindowTest, DockingAreaSideSwitchesWhicheverItemIsChosen) {
    EXPECT_TRUE(window->dockingAreaOnLeft());
    run(cmd::ViewDockingLeft); // already on the left: it moves right
    EXPECT_FALSE(window->dockingAreaOnLeft());
    EXPECT_FALSE(window->action(cmd::ViewDockingLeft)->isChecked());
    EXPECT_TRUE(window->action(cmd::ViewDockingRight)->isChecked());
    run(cmd::ViewDockingLeft);
    EXPECT_TRUE(window->dockingAreaOnLeft());
    // isVisible needs the window itself shown, so the visibility toggle is checked only after
    // show().
    window->show();
    run(cmd::ViewDockingShow);
    EXPECT_FALSE(window->dockingArea()->isVisible());
    run(cmd::ViewDockingShow);
    EXPECT_TRUE(window->dockingArea()->isVisible());
}

// Hiding the tabs squeezes the bar to at most one pixel high; showing them again must restore the
// height hint measured before.
TEST_F(MainWindowTest, DocumentTabsHideShowAndMove) {
    window->show();
    QTabBar* bar = window->documentTabs()->tabBar();
    const int natural = bar->sizeHint().height();
    run(cmd::ViewTabsShow);
    EXPECT_LE(bar->maximumHeight(), 1);
    run(cmd::ViewTabsShow);
    EXPECT_EQ(bar->sizeHint().height(), natural);
    EXPECT_GT(bar->maximumHeight(), 1);
    run(cmd::ViewTabsBottom);
    EXPECT_EQ(window->documentTabs()->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(window->action(cmd::ViewTabsBottom)->isChecked());
    EXPECT_FALSE(window->action(cmd::ViewTabsTop)->isChecked());
    // The "Z" button sits in the tab set's corner, beside the tabs and never over them: at the
    // bottom right with the tabs at the bottom.
    QTabWidget* tabs = window->documentTabs();
    // The document list button is checked against the bar's rectangle, both mapped into the tab
    // widget's coordinates by the area lambda.
    QToolButton* button = window->documentListButton();
    // Lets pending layout events run so the positions read below are final.
    QApplication::processEvents();
    auto area = [tabs](QWidget* w) { return QRect(w->mapTo(tabs, QPoint(0, 0)), w->size()); };
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(area(button).intersects(area(bar)))
        << "button " << area(button).x() << "," << area(button).y() << " " << area(button).width() << "x"
        << area(button).height() << ", bar " << area(bar).x() << "," << area(bar).y() << " "
        << area(bar).width() << "x" << area(bar).height();
    // With the tabs at the bottom, the button's centre lies in the lower right quarter of the tab
    // widget.
    EXPECT_GT(area(button).center().y(), tabs->height() / 2);
    EXPECT_GT(area(button).center().x(), tabs->width() / 2);
    // With the tabs at a side the button heads the tab column, above its first tab.
    for (int i = 0; i < 30; ++i)
        run(cmd::FileNew);
    // For each of the other three positions the button stays visible, clear of the bar, and in the
    // upper half; only the side positions also fix its horizontal half.
    for (const auto& [command, position] :
         {std::pair{cmd::ViewTabsLeft, QTabWidget::West}, std::pair{cmd::ViewTabsRight, QTabWidget::East},
          std::pair{cmd::ViewTabsTop, QTabWidget::North}}) {
        SCOPED_TRACE(command.storedName());
        run(command);
        QApplication::processEvents();
        EXPECT_EQ(tabs->tabPosition(), position);
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(area(button).intersects(area(bar)))
            << "button " << area(button).x() << "," << area(button).y() << " " << area(button).width() << "x"
            << area(button).height() << ", bar " << area(bar).x() << "," << area(bar).y() << " "
            << area(bar).width() << "x" << area(bar).height();
        if (position == QTabWidget::West) {
            EXPECT_LT(area(button).center().x(), tabs->width() / 2);
        } else if (position == QTabWidget::East) {
            EXPECT_GT(area(button).center().x(), tabs->width() / 2);
        }
        EXPECT_LT(area(button).center().y(), tabs->height() / 2);
    }
}

// Moves the docking area right and the tabs to the bottom, then saves, so the values below reflect
// those two choices.
TEST_F(MainWindowTest, LayoutIsStoredUnderItsPropertyPaths) {
    run(cmd::ViewDockingRight);
    run(cmd::ViewTabsBottom);
    window->saveLayout();
    // Opens the same INI file the harness's store writes, so the test reads exactly what
    // saveLayout wrote.
    QSettings ini(dir.file(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Software/Wertan PHP/Main/FormMainPHP"));
    // Both key lists are sorted before comparing, so only the set of names matters, not their
    // order.
    QStringList names = ini.childKeys();
    names.sort();
    QStringList expected{"FormMainPHP.WindowState",
                         "FormMainPHP.Position",
                         "PanelLeft.Left",
                         "PanelLeft.Top",
                         "PanelLeft.Width",
                         "PanelLeft.Height",
                         "MenuView_DockingArea_Show.Checked",
                         "MenuView_DockingArea_Left.Checked",
                         "MenuView_DockingArea_Right.Checked",
                         "PanelLeft.Align",
                         "MenuView_ShowCodeTabs_Left.Checked",
                         "MenuView_ShowCodeTabs_Right.Checked",
                         "MenuView_ShowCodeTabs_Top.Checked",
                         "MenuView_ShowCodeTabs_Bottom.Checked",
                         "MenuView_ShowCodeTabs_Show.Checked",
                         "PageControl.TabPosition",
                         "PageControl.TabHeight",
                         "PageControl.TabWidth",
                         "MenuView_Help_InBroserw.Checked",
                         "MenuView_Help_InLeftArea.Checked",
                         "PanelLeft.Visible",
                         "MenuView_Help_Window.Checked",
                         "SplitterMain.Visible",
                         "SplitterMain.Align"};
    expected.sort();
    EXPECT_EQ(names, expected);
    // The values are compared as the strings written after the two commands above.
    EXPECT_EQ(ini.value(QStringLiteral("PanelLeft.Align")).toString(), QStringLiteral("4"));
    EXPECT_EQ(ini.value(QStringLiteral("PageControl.TabPosition")).toString(), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("MenuView_DockingArea_Right.Checked")).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("FormMainPHP.Position")).toString(), QStringLiteral("5"));
    ini.endGroup();

    // A new run restores it.
    start({});
    EXPECT_FALSE(window->dockingAreaOnLeft());
    EXPECT_TRUE(window->action(cmd::ViewDockingRight)->isChecked());
    EXPECT_EQ(window->documentTabs()->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(window->action(cmd::ViewTabsBottom)->isChecked());
}

TEST_F(MainWindowTest, MissingOrBrokenLayoutValuesLeaveThePropertyAsItIs) {
    // "abc" is no valid tab position, so the tabs keep their default North; the valid help item
    // value is applied, and the absent docking keys leave the area on the left.
    store->writeText(MainWindow::layoutKey(), QStringLiteral("PageControl.TabPosition"),
                     QStringLiteral("abc"));
    store->writeText(MainWindow::layoutKey(), QStringLiteral("MenuView_Help_Window.Checked"),
                     QStringLiteral("1"));
    store->sync();
    start({});
    EXPECT_EQ(window->documentTabs()->tabPosition(), QTabWidget::North);
    EXPECT_TRUE(window->action(cmd::ViewHelpInWindow)->isChecked());
    EXPECT_TRUE(window->dockingAreaOnLeft());
}

// The file's name ends in .sql, so the document it opens is coloured as SQL.
TEST_F(MainWindowTest, TheFirstArgumentOpensASecondDocument) {
    const QString path = fileIn("arg.sql", "select 1;\r\n");
    start({path});
    // The starting untitled document stays first and the argument's document is added after it and
    // made active.
    EXPECT_EQ(captions(), (QStringList{"Bez nazwy", "arg.sql"}));
    EXPECT_EQ(ws().activeIndex(), 1);
    EXPECT_EQ(window->editorEnvironment().colouringOf(ws().activeEditor()), ColouringKind::Sql);
}

// Four documents: the starting one, two new ones, and third.php at index 3; only indexes 0 and 3
// get changed, and index 1 is left active.
TEST_F(MainWindowTest, ClosingAsksAboutChangedDocumentsFirstTabFirst) {
    run(cmd::FileNew);
    run(cmd::FileNew);
    const QString third = fileIn("third.php", "3\r\n");
    ws().openDocument(third, QStringLiteral(".PHP"));
    ws().activate(0);
    type(QStringLiteral("a"));
    ws().activate(3);
    type(QStringLiteral("c"));
    ws().activate(1);
    // Answers are consumed in asking order: No for the first tab's document, Yes for third.php,
    // which is saved.
    prompts.queueAnswer(Answer::No);
    prompts.queueAnswer(Answer::Yes);
    EXPECT_TRUE(window->closingCheck());
    EXPECT_EQ(questions(), (QStringList{"Plik Bez nazwy został zmieniony. Zapisać teraz?",
                                        "Plik third.php został zmieniony. Zapisać teraz?"}));
    // "c" was typed at the caret at the start of the file, so the saved text is "c3\r\n".
    EXPECT_EQ(readAll(third), QByteArray("c3\r\n")) << "saved under its own name";
    EXPECT_EQ(ws().activeIndex(), 1) << "saved where it stands, not brought to the front";
    EXPECT_TRUE(prompts.unexpected().isEmpty());
}

// Two changed documents; Cancel on the first still lets the second be asked, and No is its answer.
TEST_F(MainWindowTest, CancelKeepsTheProgramOpenButStillAsksTheRest) {
    type(QStringLiteral("a"));
    run(cmd::FileNew);
    type(QStringLiteral("b"));
    prompts.queueAnswer(Answer::Cancel);
    prompts.queueAnswer(Answer::No);
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    // Qt creates a QCloseEvent accepted; the window ignoring it is what keeps the program open,
    // and no document is closed.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(questions().size(), 2);
    EXPECT_EQ(ws().count(), 2);
}

// Yes asks for a file name and the queued cancel refuses one, so closing is refused and the page
// stays changed.
TEST_F(MainWindowTest, ACancelledSaveDialogOnClosingKeepsTheProgramOpen) {
    run(cmd::FileNew);
    type(QStringLiteral("b"));
    prompts.queueAnswer(Answer::Yes);
    prompts.queueCancel();
    EXPECT_FALSE(window->closingCheck());
    EXPECT_TRUE(ws().page(1)->isChanged());
}

// With no changed document no question is asked, and exiting still writes the layout, checked by
// one of its keys.
TEST_F(MainWindowTest, ExitWithNothingChangedClosesAndStoresTheLayout) {
    window->show();
    run(cmd::FileExit);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(store->valueExists(MainWindow::layoutKey(), QStringLiteral("SplitterMain.Align")));
}

// Joined into one string so that a failure prints the names of commands left without a handler; an
// empty string means every command has one.
TEST_F(MainWindowTest, EveryCommandHasItsAction) {
    QStringList left = window->commands().withoutHandler();
    left.sort();
    EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), "");
}

// The window is built without createOtherWindows, so a command answered by one of those windows
// reports that it is unavailable.
TEST_F(MainWindowTest, CommandWhoseWindowIsMissingSaysSo) {
    // The main window alone, before the windows that answer its commands are created.
    window.reset();
    window = std::make_unique<MainWindow>(ShellServices{prompts, *store, launcher, keyboard, paths()});
    // Clears whatever the first start() asked, so exactly one message is expected from the
    // command.
    prompts.clear();
    run(cmd::ClassesRefresh);
    const QStringList messages = prompts.askedTexts(AskedPrompt::Kind::Message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              QStringLiteral("Polecenie \"Odśwież\" nie jest jeszcze dostępne w tej wersji programu."));
}

// The variables menu has thirteen entries; triggering one inserts its name into the empty document
// at the caret.
TEST_F(MainWindowTest, PhpVariablesMenuInsertsTheNameAtTheCaret) {
    ws().activeEditor()->setDocumentBytes("");
    QMenu* vars = window->menu(menus::PhpVariables);
    ASSERT_NE(vars, nullptr);
    EXPECT_EQ(describe(vars).size(), 13);
    for (QAction* a : vars->actions())
        if (a->text() == QStringLiteral("$PHP_SELF")) a->trigger();
    EXPECT_EQ(activeText(), "$PHP_SELF");
}

// Both menus are filled from the program's delivered files; the first style item has a hint,
// inserts text and asks nothing.
TEST_F(MainWindowTest, TagMenusAreBuiltFromTheDeliveredFiles) {
    QMenu* styles = window->menu(menus::Styles);
    QMenu* tags = window->menu(menus::InsertTagTemplates);
    ASSERT_FALSE(styles->actions().isEmpty());
    ASSERT_FALSE(tags->actions().isEmpty());
    ws().activeEditor()->setDocumentBytes("");
    QAction* first = styles->actions().first();
    EXPECT_FALSE(first->statusTip().isEmpty());
    first->trigger();
    EXPECT_FALSE(activeText().empty());
    EXPECT_TRUE(prompts.asked().empty());
}

// The style menu is read from the file of the HTML5 option, and read anew when the option changes.
TEST_F(MainWindowTest, TheStyleMenuFollowsTheHtml5Option) {
    // Empties the document, triggers the strike-out item by caption, and returns what it inserted.
    auto insertStrikeOut = [this] {
        ws().activeEditor()->setDocumentBytes("");
        for (QAction* a : window->menu(menus::Styles)->actions())
            if (a->text() == QStringLiteral("Prz&ekreślenie")) a->trigger();
        return activeText();
    };
    // A new user starts with the HTML5 option on, so the item inserts the HTML5 tag.
    ASSERT_TRUE(window->settings().html5); // a new user
    EXPECT_EQ(insertStrikeOut(), "<s></s>");
    const int entries = int(window->menu(menus::Styles)->actions().size());
    // With HTML5 off the older tag is used, upper case until the lower case option is turned on.
    window->currentSettings().change([](UserSettings& s) { s.html5 = false; });
    EXPECT_EQ(insertStrikeOut(), "<STRIKE></STRIKE>");
    window->currentSettings().change([](UserSettings& s) { s.lowerCaseTags = true; });
    EXPECT_EQ(insertStrikeOut(), "<strike></strike>");
    window->currentSettings().change([](UserSettings& s) { s.html5 = true; });
    EXPECT_EQ(insertStrikeOut(), "<s></s>");
    // The same number of entries after the changes shows the menu is rebuilt from its file each
    // time, not appended to.
    EXPECT_EQ(window->menu(menus::Styles)->actions().size(), entries) << "read anew, not appended";
    // The template tag menu is no HTML: its tags keep their case with HTML5.
    window->currentSettings().change([](UserSettings& s) { s.lowerCaseTags = false; });
    ws().activeEditor()->setDocumentBytes("");
    // The template tag item inserts its text unchanged whatever the tag options.
    window->menu(menus::InsertTagTemplates)->actions().first()->trigger();
    EXPECT_EQ(activeText(), "#zkPHP");
    EXPECT_TRUE(prompts.asked().empty());
}

// programDir is replaced before start(), so paths() points the program at a folder holding only
// empty data and config folders.
TEST_F(MainWindowTest, AMissingStyleFileEndsTheCreationStep) {
    // A program directory with the data files removed.
    TempDir program;
    QDir().mkpath(program.file(QStringLiteral("data")));
    QDir().mkpath(program.file(QStringLiteral("config")));
    programDir = program.path();
    // A stored tab position is written so the test can show that layout restoring is skipped once
    // creation stops.
    store->writeText(MainWindow::layoutKey(), QStringLiteral("PageControl.TabPosition"), QStringLiteral("1"));
    store->sync();
    prompts.clear();
    start({});
    const QStringList errors = prompts.askedTexts(AskedPrompt::Kind::Error);
    // The function catalogue is missing from this folder too; it is reported after. (The server
    // settings are the user's own and stay where they are.)
    ASSERT_GE(errors.size(), 2);
    // The style file is reported first; the function catalogue missing from the same folder is
    // reported after it.
    EXPECT_TRUE(errors[0].contains(QStringLiteral("styltags.dat"))) << errors[0].toStdString();
    EXPECT_TRUE(errors.filter(QStringLiteral("path.dat")).isEmpty())
        << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->menu(menus::Styles)->actions().isEmpty());
    EXPECT_TRUE(window->menu(menus::InsertTagTemplates)->actions().isEmpty());
    // The stored value "1" is not applied, so the tabs stay North.
    EXPECT_EQ(window->documentTabs()->tabPosition(), QTabWidget::North) << "the saved layout is not restored";
    // Start-up still finishes with the starting document open.
    EXPECT_EQ(ws().count(), 1) << "start-up goes on";
}

// a, b and c are opened after the starting document, so they sit at count minus 3, minus 2 and
// minus 1.
TEST_F(MainWindowTest, SaveAllWritesEveryChangedDocumentAndStopsWhereOneIsNotWritten) {
    const QString a = fileIn(QStringLiteral("a.php"), "a\n");
    const QString b = fileIn(QStringLiteral("b.php"), "b\n");
    const QString c = fileIn(QStringLiteral("c.php"), "c\n");
    for (const QString& path : {a, b, c})
        ws().openDocument(path, QStringLiteral(".PHP"));
    ws().activate(ws().count() - 3);
    type(QStringLiteral("1"));
    ws().activate(ws().count() - 1);
    type(QStringLiteral("3"));
    // b's index is taken before FileNew adds another document at the end.
    const int bIndex = ws().count() - 2;
    // An untitled, changed document makes save all ask for a name, answered by the queued file
    // path.
    run(cmd::FileNew); // untitled and changed: asks for a name
    type(QStringLiteral("n"));
    const std::string newText = activeText();
    ws().activate(bIndex); // unchanged, in front
    const QString named = dir.file(QStringLiteral("nowy.php"));
    prompts.queueFiles({named});
    // Only changed documents are written: a and c get their typed prefixes, b stays as it was, the
    // new one goes to the given name, and b remains in front.
    run(cmd::FileSaveAll);
    EXPECT_EQ(readAll(a), "1a\n");
    EXPECT_EQ(readAll(b), "b\n");
    EXPECT_EQ(readAll(c), "3c\n");
    EXPECT_EQ(readAll(named).toStdString(), newText);
    EXPECT_EQ(ws().activePage()->document()->origin().shownPath(), b);
    for (int i = 0; i < ws().count(); ++i)
        EXPECT_FALSE(ws().page(i)->isChanged()) << i;

    // A name not given: that document stays changed and in front; those before it were written.
    type(QStringLiteral("2"));
    // A second untitled changed document; with a cancelled name, save all writes b (changed by the
    // "2" typed before) and then stops at it.
    run(cmd::FileNew);
    type(QStringLiteral("x"));
    const int untitled = ws().activeIndex();
    ws().activate(0);
    prompts.queueCancel();
    run(cmd::FileSaveAll);
    EXPECT_EQ(readAll(b), "2b\n");
    // The document left unsaved is brought to the front and stays changed.
    EXPECT_EQ(ws().activeIndex(), untitled);
    EXPECT_TRUE(ws().activePage()->isChanged());
}

// The window must be active for the line edit to take keyboard focus, so the test waits for that
// first.
TEST_F(MainWindowTest, ClipboardCommandsActOnTheFocusedTextControlElseOnTheDocument) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ws().activeEditor()->setDocumentBytes("abc");
    // A line edit in the docking area with all its text selected has the focus, so cut takes its
    // text and leaves the document untouched.
    auto* field = new QLineEdit(QStringLiteral("pole"), window->dockingArea());
    field->show();
    field->setFocus();
    field->selectAll();
    QApplication::clipboard()->clear();
    run(cmd::EditCut);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("pole"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(activeText(), "abc");
    // A focused control without the clipboard actions leaves them to the document.
    auto* button = new QToolButton(window->dockingArea());
    button->show();
    button->setFocus();
    ws().activeEditor()->selectAll();
    run(cmd::EditCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
}
