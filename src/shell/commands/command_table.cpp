/*
 * Builds the main window's menus and tool buttons as two static tables of plain entries. Each
 * CommandEntry names its parent menu by id, so the menu tree is stored flat: a menu entry
 * introduces an id, and later items, separators and sub-menus attach to it through their parent
 * field, in array order. Small constexpr helpers fill CommandEntry's fields by position, so each
 * row states only what differs from the defaults. Tool buttons refer to commands and menus by id
 * rather than holding them. mainWindowCommands and mainWindowToolButtons expose the arrays as
 * spans, and findCommand searches a span by command id.
 */
#include "shell/commands/command_table.h"

namespace wertan {

namespace {

// Builds a Menu entry. The new menu's own id goes in the menu field, the command field gets
// cmd::None and the shortcut stays empty. Flags follow the hint. The table passes Disabled for the
// project menu and Detached for the editor and tool-button pop-ups, and all of these menus have
// parent None.
constexpr CommandEntry menu(MenuId parent, MenuId id, const char* caption, const char* hint = "",
                            unsigned flags = 0) {
    // The order here must match CommandEntry's fields: kind, parent, command, menu, caption, hint,
    // shortcut, flags, then group. If the struct were reordered, values would land in the wrong
    // fields or fail to compile.
    return {EntryKind::Menu, parent, cmd::None, id, caption, hint, "", flags};
}

// Arguments are positional, so setting flags or a group means spelling out the hint and shortcut
// first, as in item(File, cmd::FileCloseProject, caption, hint, "", Disabled). A key written after
// a tab inside the caption, as in "&Pliki...\tCtrl+F", is only caption text; those rows leave the
// shortcut argument empty. Parent None is used for the HTML generator commands, which sit in no
// menu of this table and are named by the tool buttons.
constexpr CommandEntry item(MenuId parent, CommandId id, const char* caption, const char* hint = "",
                            const char* shortcut = "", unsigned flags = 0,
                            CommandGroup group = CommandGroup::None) {
    // menus::None in the menu field marks an item that opens no sub-menu. Group defaults to
    // CommandGroup::None; only the help-display, colouring and preview entries pass another.
    return {EntryKind::Command, parent, id, menus::None, caption, hint, shortcut, flags, group};
}

// Shorthand for a command with flags but no hint or shortcut, which item could reach only through
// two empty strings. For example, option(ViewHelp, cmd::ViewHelpInBrowser, caption, Checked |
// StateOnly, kHelp) equals item(ViewHelp, cmd::ViewHelpInBrowser, caption, "", "", Checked |
// StateOnly, kHelp).
constexpr CommandEntry option(MenuId parent, CommandId id, const char* caption, unsigned flags,
                              CommandGroup group = CommandGroup::None) {
    // Flags have no default here, so every option row states them, even when they are just
    // Checkable.
    return item(parent, id, caption, "", "", flags, group);
}

// A separator carries only its kind and parent; every other field keeps CommandEntry's default. It
// has no id, so findCommand never returns it.
constexpr CommandEntry separator(MenuId parent) {
    // Any number of separators may share a parent: separator(Insert) appears four times, and the
    // identical entries differ only by their array position.
    return {EntryKind::Separator, parent};
}

using namespace menus;
// Short names for the three groups the table uses. kHelp covers the three help-display options,
// and ViewHelpInBrowser is the one that starts Checked.
constexpr CommandGroup kHelp = CommandGroup::HelpDisplay;
// Covers ColourPhp, ColourHtml, ColourSql, ColourJavaScript, ColourCss and ColourOff. ColourPhp
// starts Checked and the other five are Checkable.
constexpr CommandGroup kColouring = CommandGroup::Colouring;
// Covers PreviewTestAddress, PreviewDocument and PreviewNothing, with PreviewTestAddress starting
// Checked. MiniBrowser sits in the same Browse menu but outside the group.
constexpr CommandGroup kPreview = CommandGroup::Preview;

// Bare None here is menus::None through the using directive, and command ids always carry cmd::.
// Every menu entry comes before any entry naming it as parent. Children of one parent need not be
// adjacent: File's Save items follow the Reopen sub-menu's entries. Each command id appears once,
// which matters because findCommand returns the first match. Several menus, the four Insert
// sub-menus plus Styles and PhpVariables, have no entries here. F11 is taken by ViewProjectManager
// and Shift+F11 by ColourHtml, and Ctrl+F by EditFind.
const CommandEntry kCommands[] = {
    // "&Plik"
    menu(None, File, "&Plik", "Tu są komendy do zarządzania plikami."),
    item(File, cmd::FileNew, "&Nowy", "Tworzy nowy plik edycji.", "Ctrl+N"),
    item(File, cmd::FileNewSql, "Nowy &SQL", "Tworzy nowy dokument SQL."),
    item(File, cmd::FileNewProject, "Nowy &Projekt",
         "Otwiera okno, w którym można wybrać typ nowego dokumentu."),
    item(File, cmd::FileOpen, "&Otwórz...", "Otwiera projekt albo plik.", "Ctrl+O"),
    item(File, cmd::FileOpenNet, "Otwórz z s&ieci...", "Otwiera plik z dowolnego miejsca w sieci."),
    item(File, cmd::FileOpenProject, "O&twórz projekt...", "Otwiera plik projektu, zapisany na dysku."),
    menu(File, FileReopen, "Otwórz ponowni&e"),
    separator(FileReopen),
    item(FileReopen, cmd::FileReopenMore, "&Więcej..."),
    item(File, cmd::FileSave, "&Zapisz", "Zapisuje aktualnie edytowany dokument.", "Ctrl+S"),
    item(File, cmd::FileSaveAs, "Zapisz &jako...",
         "Zapisuje aktualnie edytowany dokument w pliku o innej nazwie."),
    item(File, cmd::FileSaveAll, "Zapisz &wszystko", "Zapisuje wszystkie pliki projektu."),
    option(File, cmd::FileSaveProject, "Zapisz proje&kt", Disabled),
    item(File, cmd::FileSaveNet, "Zapisz w sie&ci..."),
    item(File, cmd::FilePrint, "&Drukuj...", "Drukuje aktualny dokument.", "Ctrl+P"),
    item(File, cmd::FilePrintAll, "Dr&ukuj wszystko..."),
    item(File, cmd::FileClose, "Za&mknij", "Zamyka aktualnie edytowany plik."),
    item(File, cmd::FileCloseAll, "Z&amknij wszystko", "Zamyka wszystkie edytowane pliki."),
    item(File, cmd::FileCloseProject, "Zamknij p&rojekt", "Zamyka aktualny projekt.", "", Disabled),
    item(File, cmd::FileExit, "W&yjście", "Zamyka program Wertan PHP."),

    // "&Edycja"
    menu(None, Edit, "&Edycja"),
    item(Edit, cmd::EditCopy, "&Kopiuj", "Kopiuje zaznaczony fragment do schowka.", "Ctrl+C"),
    item(Edit, cmd::EditCut, "W&ytnij", "Wycina zaznaczony fragment do schowka.", "Ctrl+X"),
    item(Edit, cmd::EditPaste, "&Wstaw", "Wstawia zawartość schowka.", "Ctrl+V"),
    item(Edit, cmd::EditPasteNew, "Wstaw do &nowego dokumentu",
         "Wstawia zawartość schowka do nowego dokumentu."),
    item(Edit, cmd::EditShowClipboard, "&Pokaż zawartość schowka"),
    item(Edit, cmd::EditFind, "&Szukaj...", "Kliknij, aby odnaleźć szukane dane.", "Ctrl+F"),
    item(Edit, cmd::EditReplace, "&Zastąp...", "Kliknij, aby zastąpić jedne dane drugimi.", "Ctrl+R"),
    item(Edit, cmd::EditFindNext, "Znajdź n&astępne", "", "F3"),
    item(Edit, cmd::EditFindInFiles, "Znajdź w p&likach...",
         "Szuka (i zamienia) tekst we wszystkich plikach projektu albo wybranego katalogu.", "Ctrl+Shift+F"),
    item(Edit, cmd::EditGoToLine, "&Idź do linii...", "Przenosi do wskazanej linii."),
    item(Edit, cmd::EditGoToDefinition, "Przejdź do &definicji",
         "Przenosi do miejsca, w którym zdefiniowano funkcję, klasę, metodę lub stałą spod kursora.",
         "Ctrl+B"),
    item(Edit, cmd::EditGoBack, "W&róć", "Wraca tam, skąd przeszedłeś do definicji.", "Alt+Left"),
    item(Edit, cmd::EditReferences, "&Odwołania",
         "Wyszukuje w kodzie projektu wszystkie miejsca użycia funkcji, klasy, metody lub stałej spod "
         "kursora.",
         "Alt+F7"),
    item(Edit, cmd::EditFindSymbol, "Znajdź sym&bol...",
         "Znajduje funkcję, klasę, metodę lub stałą projektu po części nazwy i otwiera jej definicję.",
         "Ctrl+Shift+T"),

    // "&Wstaw"
    menu(None, Insert, "&Wstaw"),
    item(Insert, cmd::InsertFunctions, "&Funkcje...", "Otwiera okno, zawierające wszystkie funkcje PHP3."),
    item(Insert, cmd::InsertProjectDir, "&Katalog projektu...", "Wstawia katalog do projektu."),
    separator(Insert),
    item(Insert, cmd::InsertJavaScript, "Tagi &JavaScript"),
    item(Insert, cmd::InsertNoScript, "Tagi <&NOSCRIPT>"),
    separator(Insert),
    menu(Insert, InsertTagTemplates, "&Tagi zkPHP"),
    separator(Insert),
    item(Insert, cmd::InsertFunction, "F&unkcja"),
    menu(Insert, InsertIf, "Funkcja &warunkowa"),
    menu(Insert, InsertSwitch, "Funkcja w&yboru"),
    menu(Insert, InsertLoops, "&Pętle"),
    item(Insert, cmd::InsertClassVar, "&Zmienna klasy"),
    separator(Insert),
    item(Insert, cmd::InsertPhpInfo, "P&HP Info"),

    // "Widok"
    menu(None, View, "W&idok"),
    item(View, cmd::ViewProjectManager, "Projekt &Manager", "", "F11", Hidden | StateOnly),
    menu(View, ViewDockingArea, "&Obszar dokowalny"),
    option(ViewDockingArea, cmd::ViewDockingShow, "&Wyświetlaj", Checked),
    option(ViewDockingArea, cmd::ViewDockingLeft, "Po &lewej", Checked),
    option(ViewDockingArea, cmd::ViewDockingRight, "Po p&rawej", Checkable),
    menu(View, ViewDocumentTabs, "&Zakładki dokumentów"),
    option(ViewDocumentTabs, cmd::ViewTabsShow, "&Wyświetlaj", Checked),
    option(ViewDocumentTabs, cmd::ViewTabsLeft, "Po &lewej", Checkable),
    option(ViewDocumentTabs, cmd::ViewTabsRight, "Po p&rawej", Checkable),
    option(ViewDocumentTabs, cmd::ViewTabsTop, "Na &górze", Checked),
    option(ViewDocumentTabs, cmd::ViewTabsBottom, "Na &dole", Checkable),
    menu(View, ViewHelp, "&Pomoc"),
    option(ViewHelp, cmd::ViewHelpInBrowser, "W &przeglądarce", Checked | StateOnly, kHelp),
    option(ViewHelp, cmd::ViewHelpInDockingArea, "W &obszarze dokowalnym", Checkable | StateOnly, kHelp),
    option(ViewHelp, cmd::ViewHelpInWindow, "W o&knie", Checkable | StateOnly, kHelp),
    item(View, cmd::ViewPhpHints, "Po&dpowiedzi PHP",
         "Włącza/wyłącza wyświetlanie opisów funkcji i procedur PHP."),
    item(View, cmd::ViewLivePreview, "Pod&gląd na żywo",
         "Pokazuje obok edytora stronę aktywnego dokumentu, odświeżaną po każdym zapisie.", "F12", Checkable),
    item(View, cmd::ViewOutline, "S&truktura",
         "Pokazuje klasy, metody, funkcje i stałe aktywnego dokumentu; zaznacza tę, w której stoi kursor.",
         "Ctrl+F12"),
    item(View, cmd::ViewProblems, "Pro&blemy w kodzie",
         "Pokazuje błędy znalezione w otwartych plikach PHP: nieznane funkcje, klasy i metody, złą liczbę "
         "argumentów.",
         "Alt+6"),
    item(View, cmd::ViewProblemsOutsideProject, "Sprawdzaj p&liki spoza projektu",
         "Szuka problemów także w plikach PHP spoza projektu (spoza indeksowanego katalogu).", "", Checked),
    menu(View, ViewSplit, "Podziel &widok", "Pokazuje aktywny dokument w dwóch widokach naraz."),
    item(ViewSplit, cmd::ViewSplitSideBySide, "&Obok siebie",
         "Pokazuje aktywny dokument w dwóch widokach obok siebie, każdy z własnym kursorem.", "Ctrl+Alt+V"),
    item(ViewSplit, cmd::ViewSplitAbove, "&Jeden nad drugim",
         "Pokazuje aktywny dokument w dwóch widokach, jeden nad drugim.", "Ctrl+Alt+H"),
    item(ViewSplit, cmd::ViewSplitOff, "&Bez podziału", "Zostawia jeden widok aktywnego dokumentu.",
         "Ctrl+Alt+B"),
    menu(View, ViewCoding, "&Kodowanie znaków", "Opcje dotyczące kodowania znaków."),
    item(ViewCoding, cmd::CodingWin1250, "&Windows-1250"),
    item(ViewCoding, cmd::CodingIso88592, "&ISO-8859-2"),
    item(ViewCoding, cmd::CodingAllWin1250, "W&szystkie na Windows-1250"),
    item(ViewCoding, cmd::CodingAllIso88592, "Wszystkie na IS&O-8859-2"),
    // How the active document is stored, and the encoding of new documents.
    separator(ViewCoding),
    item(ViewCoding, cmd::CodingDocumentUtf8, "&Dokument w UTF-8",
         "Dokument w UTF-8|Aktywny dokument będzie zapisywany w kodowaniu UTF-8 (zaznaczone: tak jest "
         "zapisany teraz).",
         "", Checkable),
    item(ViewCoding, cmd::CodingDocumentWin1250, "Dok&ument w Windows-1250",
         "Dokument w Windows-1250|Aktywny dokument będzie zapisywany w kodowaniu Windows-1250 (zaznaczone: "
         "tak jest zapisany teraz).",
         "", Checkable),
    separator(ViewCoding),
    item(ViewCoding, cmd::CodingNewUtf8, "&Nowe dokumenty w UTF-8",
         "Nowe dokumenty w UTF-8|Nowe dokumenty są zapisywane w kodowaniu UTF-8; wyłączone: w Windows-1250.",
         "", Checkable),

    // "P&rojekt", enabled while a project is open
    menu(None, Project, "P&rojekt", "", Disabled),
    item(Project, cmd::ProjectDirs, "&Katalogi...", "Otwiera okno zawierające katalogi projektu"),
    item(Project, cmd::ProjectAddFile, "&Dodaj plik",
         "Otwiera okno, które umożliwia dodanie pliku do projektu."),
    item(Project, cmd::ProjectRemoveFile, "&Usuń plik", "Umożliwia usunięcie pliku z projektu."),
    // The item shows Ctrl+F, but the search command takes that key first.
    item(Project, cmd::ProjectFiles, "&Pliki...\tCtrl+F",
         "Otwiera okno umożliwiające zarządzanie plikami projektu."),
    item(Project, cmd::ProjectToDo, "Do &zrobienia..."),

    // "&Klasy"
    menu(None, Classes, "&Klasy"),
    item(Classes, cmd::ClassesAdd, "&Dodaj...", "Dodaje nową klasę."),
    item(Classes, cmd::ClassesManager, "&Zarządca klas...", "Otwiera okno zarządcy klas."),
    item(Classes, cmd::ClassesCreateInit, "&Utwórz plik inicjujący klasę",
         "Umożliwia utworzenie pliku ACLS, inicjującego klasę."),
    item(Classes, cmd::ClassesRefresh, "&Odśwież", "Wczytuje ponownie zakładki z klasami."),

    // "&Narzędzia"
    menu(None, Tools, "&Narzędzia"),
    item(Tools, cmd::ToolsPresentation, "&Prezentacja Wertan PHP", "Uruchamia prezentację programu."),
    item(Tools, cmd::ToolsClassWizard, "&Kreator Class", "Uruchamia kreator Class PHP."),
    item(Tools, cmd::ToolsEditorOptions, "Opcje &Edytora..."),
    item(Tools, cmd::ToolsFtpOptions, "Opcje &FTP...", "Opcje umożliwiające skonfigurowanie FTP."),
    item(Tools, cmd::ToolsOptions, "&Opcje..."),
    item(Tools, cmd::ToolsAutoTest, "&Autotest programu"),
    // Git's changed lines of the active document and the PHP coding standard.
    separator(Tools),
    menu(Tools, ToolsGit, "&Git", "Zmiany aktywnego dokumentu względem repozytorium git."),
    item(ToolsGit, cmd::GitShowChanges, "Pokaż &zmiany",
         "Pokazuje zmiany aktywnego dokumentu względem ostatniego zatwierdzenia (HEAD).", "Ctrl+Alt+D"),
    item(ToolsGit, cmd::GitRevertChange, "&Cofnij zmianę",
         "Przywraca wiersze z repozytorium w miejscu zmiany, w której stoi kursor.", "Ctrl+Alt+Z"),
    item(ToolsGit, cmd::GitNextChange, "&Następna zmiana", "Przenosi kursor do następnej zmiany.", "Alt+F5"),
    item(ToolsGit, cmd::GitPreviousChange, "&Poprzednia zmiana", "Przenosi kursor do poprzedniej zmiany.",
         "Shift+Alt+F5"),
    menu(Tools, ToolsCodeStyle, "&Styl kodu", "Standard kodowania PHP (PHP_CodeSniffer)."),
    item(ToolsCodeStyle, cmd::StyleCheck, "&Sprawdź styl",
         "Sprawdza aktywny dokument standardem kodowania (PSR-12 albo phpcs.xml projektu).", "Ctrl+Alt+S"),
    item(ToolsCodeStyle, cmd::StyleCheckProject, "Sprawdź styl &projektu",
         "Sprawdza standardem kodowania wszystkie pliki PHP projektu."),
    item(ToolsCodeStyle, cmd::StyleFix, "P&opraw styl",
         "Poprawia tekst aktywnego dokumentu według standardu kodowania (phpcbf); cofnięcie przywraca tekst.",
         "Ctrl+Alt+F"),
    option(ToolsCodeStyle, cmd::StyleCheckAfterSave, "Sprawdzaj styl po &zapisaniu", Checkable),

    // "Serwery"
    menu(None, Servers, "&Serwery"),
    menu(Servers, ServersFtp, "&Komendy FTP"),
    item(ServersFtp, cmd::FtpConnect, "&Połącz", "Łączy z serwerem ftp."),
    item(ServersFtp, cmd::FtpDisconnect, "&Rozłącz", "Kończy połączenie z serwerem ftp."),
    separator(ServersFtp),
    item(ServersFtp, cmd::FtpAbort, "&Awaryjne przerwanie połączenia",
         "Wymusza awaryjne, natychmiastowe rozłączenie z serwerem."),
    item(Servers, cmd::FtpSites, "&Serwery FTP..."),
    separator(Servers),
    item(Servers, cmd::ApacheStart, "Uruchom &Apache Server"),
    item(Servers, cmd::ApacheStop, "Zakończ Apa&che Server"),
    item(Servers, cmd::HttpStart, "Uruchom H&TTP Serwer"),
    item(Servers, cmd::HttpStop, "Zakończ HTTP s&erwer"),
    item(Servers, cmd::PhpServerStart, "Uruchom &wbudowany serwer PHP"),
    item(Servers, cmd::PhpServerStop, "Zakończ w&budowany serwer PHP"),
    item(Servers, cmd::MysqlStart, "Uruchom serwer &MySQL/MariaDB"),
    item(Servers, cmd::MysqlStop, "Zakończ serwer M&ySQL/MariaDB"),
    item(Servers, cmd::DataServerStart, "Uruchom serwer &danych"),
    item(Servers, cmd::DataServerStop, "Zakończ serwer da&nych"),
    item(Servers, cmd::ServerOptions, "&Opcje..."),
    item(Servers, cmd::ServersToolBar, "&Pasek narzędzi"),

    // "&Debugowanie": the step debugger. F11 and Shift+F11 belong to other commands, so the steps
    // into and out of a function take Ctrl+F11 and Ctrl+Shift+F11.
    menu(None, Debug, "&Debugowanie", "Uruchamianie strony krok po kroku, z punktami przerwania."),
    item(Debug, cmd::DebugStart, "&Debuguj / kontynuuj",
         "Debuguj|Uruchamia aktywną stronę z debugerem; gdy jest zatrzymana, wykonuje ją dalej.", "F5"),
    item(Debug, cmd::DebugChoosePage, "Debuguj &stronę...",
         "Uruchamia z debugerem stronę wybraną z dysku (nie musi być otwarta w edytorze)."),
    item(Debug, cmd::DebugStepOver, "Krok &nad", "Wykonuje wiersz, nie wchodząc do wywoływanych funkcji.",
         "F10"),
    item(Debug, cmd::DebugStepInto, "Krok do ś&rodka", "Wykonuje wiersz, wchodząc do wywoływanej funkcji.",
         "Ctrl+F11"),
    item(Debug, cmd::DebugStepOut, "&Wyjdź z funkcji", "Wykonuje stronę do powrotu z bieżącej funkcji.",
         "Ctrl+Shift+F11"),
    item(Debug, cmd::DebugRunToCaret, "Wykonaj do &kursora", "Wykonuje stronę do wiersza z kursorem.",
         "Ctrl+F10"),
    item(Debug, cmd::DebugStop, "&Zatrzymaj", "Kończy debugowanie strony.", "Shift+F5"),
    separator(Debug),
    item(Debug, cmd::DebugToggleBreakpoint, "&Punkt przerwania",
         "Ustawia albo usuwa punkt przerwania w wierszu kursora.", "F9"),
    item(Debug, cmd::DebugBreakpointCondition, "W&arunek punktu przerwania...",
         "Warunek punktu przerwania|Strona zatrzyma się w wierszu kursora tylko wtedy, gdy podane wyrażenie "
         "PHP będzie prawdziwe.",
         "Ctrl+Shift+F9"),
    item(Debug, cmd::DebugStopOnErrors, "Zatrzymuj na &błędzie lub wyjątku",
         "Strona zatrzymuje się na każdym błędzie PHP i wyjątku.", "", Checkable),
    item(Debug, cmd::DebugRemoveBreakpoints, "&Usuń wszystkie punkty przerwania"),
    separator(Debug),
    item(Debug, cmd::DebugPanels, "Pan&ele debugera", "Pokazuje panele Zmienne, Stos wywołań i Obserwowane."),

    // "P&omoc"
    menu(None, Help, "P&omoc"),
    item(Help, cmd::HelpMain, "&Główna strona pomocy"),
    separator(Help),
    item(Help, cmd::HelpProgram, "Pomoc progra&mu", "Otwiera kontekstową pomoc programu.", "F1"),
    item(Help, cmd::HelpIndex, "&Indeks pomocy", "Otwiera indeks pomocy programu.", "Shift+F1"),
    separator(Help),
    item(Help, cmd::HelpHomePage, "&Strona Wertana PHP"),
    separator(Help),
    item(Help, cmd::HelpMail, "&Napisz do autora"),
    separator(Help),
    item(Help, cmd::HelpAbout, "O &programie", "Otwiera okno informacji o programie."),
    option(Help, cmd::HelpSendFile, "Wyślij plik...", Hidden | StateOnly),
    option(Help, cmd::HelpUpdate, "Pobierz aktualizację...", Hidden | StateOnly),

    // The editor's pop-up menu. Its items repeat the main menu's shortcuts, which belong to the main
    // menu; they are shown as text only.
    menu(None, EditorPopup, "", "", Detached),
    item(EditorPopup, cmd::PopupCopy, "&Kopiuj"),
    item(EditorPopup, cmd::PopupCut, "W&ytnij"),
    item(EditorPopup, cmd::PopupPaste, "&Wstaw"),
    menu(EditorPopup, Colouring, "Po&dświetlanie"),
    item(Colouring, cmd::ColourPhp, "&PHP", "", "Shift+F10", Checked, kColouring),
    item(Colouring, cmd::ColourHtml, "&HTML", "", "Shift+F11", Checkable, kColouring),
    item(Colouring, cmd::ColourSql, "&SQL", "", "Shift+F12", Checkable, kColouring),
    option(Colouring, cmd::ColourJavaScript, "&JavaScript", Checkable, kColouring),
    option(Colouring, cmd::ColourCss, "&CSS", Checkable, kColouring),
    separator(Colouring),
    option(Colouring, cmd::ColourOff, "&Wyłącz", Checkable, kColouring),
    item(EditorPopup, cmd::PopupNewPhp, "&Nowy PHP\tCtrl+N", "Nowy dokument PHP."),
    item(EditorPopup, cmd::PopupNewClean, "Nowy &czysty", "Nowy czysty dokument."),
    item(EditorPopup, cmd::PopupOpen, "&Otwórz...\tCtrl+O"),
    item(EditorPopup, cmd::PopupOpenAtCursor, "Otwórz plik przy k&ursorze"),
    item(EditorPopup, cmd::PopupSave, "&Zapisz\tCtrl+S"),
    item(EditorPopup, cmd::PopupSaveAs, "Zapisz &jako..."),
    item(EditorPopup, cmd::PopupClose, "Za&mknij"),
    item(EditorPopup, cmd::PopupCloseAll, "Z&amknij wszystko"),

    // The generators of the tool area's "HTML" page: commands of their buttons alone.
    item(None, cmd::HtmlTable, "Tabela", "Wstawia tabelę HTML'a."),
    item(None, cmd::HtmlFormStart, "Formularz", "Wstawia początek formularza."),
    item(None, cmd::HtmlTextField, "Pole", "Wstawia pole tekstowe."),
    item(None, cmd::HtmlTextArea, "Obszar", "Wstawia pole tekstowe wieloliniowe."),
    item(None, cmd::HtmlCheckBoxes, "Wybór", "Wstawia pole wielokrotnego wyboru opcji."),
    item(None, cmd::HtmlRadioButtons, "Opcje", "Wstawia pole wyboru opcji."),
    item(None, cmd::HtmlSelectionList, "Lista", "Wstawia rozwijane pole wyboru."),
    item(None, cmd::HtmlButton, "Przycisk", "Wstawia przycisk"),
    item(None, cmd::HtmlFormEnd, "Koniec", "Wstawia koniec formularza."),
    item(None, cmd::HtmlVersion, "Wersja", "Wstawia wersję HTML'a. "),
    item(None, cmd::HtmlMeta, "META", "Wstawia tagi <META>"),
    item(None, cmd::HtmlFont, "Czcionka", "Wstawia czcionkę."),
    item(None, cmd::HtmlColour, "Kolor", "Wstawia kolor."),
    // The tool buttons' pop-ups: the style tags and the PHP variables are filled when the window is made.
    menu(None, Styles, "", "", Detached),
    menu(None, PhpVariables, "", "", Detached),
    menu(None, Browse, "", "", Detached),
    option(Browse, cmd::MiniBrowser, "&Mini Przeglądarka", Checkable),
    item(Browse, cmd::BrowserProgram, "&Przeglądarka"),
    item(Browse, cmd::SystemBrowser, "Przeglądarka &systemowa",
         "Otwiera adres podglądu w przeglądarce ustawionej w systemie jako domyślna."),
    option(Browse, cmd::PreviewTestAddress, "Przeglądaj &jako plik...", Checked, kPreview),
    item(Browse, cmd::PreviewDocument, "Przeglądaj &bieżący dokument",
         "Podgląd pokazuje aktywny dokument pod jego adresem na serwerze.", "", Checkable, kPreview),
    option(Browse, cmd::PreviewNothing, "B&rak zdefiniowanego pliku do przeglądania", Checkable, kPreview),
};

// Each button names a command, a pop-up menu, or both. A cmd::None command with Styles or
// PhpVariables gives a menu-only button, and BtnBrowse pairs MiniBrowser with Browse. Every
// command named here has an entry in kCommands. The HTML page buttons repeat the captions and
// hints of the matching items exactly, including the version hint's trailing space, so a wording
// change must be made in both tables. Only the six Small buttons give an icon other than
// ToolIcon::None. The final true appears only on the add-file, remove-file, project-files and
// insert-directory buttons.
const ToolButtonEntry kToolButtons[] = {
    // Six small buttons: new, open, save above; copy, cut, paste below.
    {"BtnNew", "Nowy", "Nowy|Nowy dokument.", ToolRow::Small, cmd::FileNew, None, ToolIcon::NewFile},
    {"BtnOpen", "Otwórz", "Otwórz...|Otwiera plik.", ToolRow::Small, cmd::FileOpen, None, ToolIcon::Open},
    {"BtnSave", "Zapisz", "Zapisz|Zapisuje aktualnie edytowany plik.", ToolRow::Small, cmd::FileSave, None,
     ToolIcon::Save},
    {"BtnCopy", "Kopiuj", "Kopiuj|Kopiuje zaznaczony fragment do schowka.", ToolRow::Small, cmd::EditCopy,
     None, ToolIcon::Copy},
    {"BtnCut", "Wytnij", "Wytnij|Wycina zaznaczony fragment do schowka.", ToolRow::Small, cmd::EditCut, None,
     ToolIcon::Cut},
    {"BtnPaste", "Wstaw", "Wstaw|Wstawia zawartość schowka.", ToolRow::Small, cmd::EditPaste, None,
     ToolIcon::Paste},
    // The "HTML" page: the generators and the style menu.
    {"BtnHTML_Table", "Tabela", "Wstawia tabelę HTML'a.", ToolRow::HtmlPage, cmd::HtmlTable},
    {"BtnInsertNewhForm", "Formularz", "Wstawia początek formularza.", ToolRow::HtmlPage, cmd::HtmlFormStart},
    {"BtnH_FEdit", "Pole", "Wstawia pole tekstowe.", ToolRow::HtmlPage, cmd::HtmlTextField},
    {"BtnH_FMemo", "Obszar", "Wstawia pole tekstowe wieloliniowe.", ToolRow::HtmlPage, cmd::HtmlTextArea},
    {"BtnH_FChecked", "Wybór", "Wstawia pole wielokrotnego wyboru opcji.", ToolRow::HtmlPage,
     cmd::HtmlCheckBoxes},
    {"BtnH_FRadio", "Opcje", "Wstawia pole wyboru opcji.", ToolRow::HtmlPage, cmd::HtmlRadioButtons},
    {"BtnH_FComboBox", "Lista", "Wstawia rozwijane pole wyboru.", ToolRow::HtmlPage, cmd::HtmlSelectionList},
    {"BtnH_FButton", "Przycisk", "Wstawia przycisk", ToolRow::HtmlPage, cmd::HtmlButton},
    {"BtnInserthFormEnd", "Koniec", "Wstawia koniec formularza.", ToolRow::HtmlPage, cmd::HtmlFormEnd},
    {"BtnHTML_Version", "Wersja", "Wstawia wersję HTML'a. ", ToolRow::HtmlPage, cmd::HtmlVersion},
    {"BtnHTML_Meta", "META", "Wstawia tagi <META>", ToolRow::HtmlPage, cmd::HtmlMeta},
    {"BtnHTML_Font", "Czcionka", "Wstawia czcionkę.", ToolRow::HtmlPage, cmd::HtmlFont},
    {"BtnHTML_InsertColor", "Kolor", "Wstawia kolor.", ToolRow::HtmlPage, cmd::HtmlColour},
    {"BtnStyleTags", "Style", "Wstawia tagi stylów.", ToolRow::HtmlPage, cmd::None, Styles},
    // The "PHP" page: the constants.
    {"BtnPHPConstants", "$ Stałe", "Wstawia jedną ze stałych PHP.", ToolRow::PhpPage, cmd::None,
     PhpVariables},
    // The lower row; its last button sits at the right end.
    {"BtnAddFile", "Dodaj plik", "Dodaj plik|Dodaje plik do projektu.", ToolRow::Lower, cmd::ProjectAddFile,
     None, ToolIcon::None, true},
    {"BtnRemoveFile", "Usuń plik", "Usuń plik|Usuwa plik z projektu.", ToolRow::Lower, cmd::ProjectRemoveFile,
     None, ToolIcon::None, true},
    {"BtnProjectFiles", "Pliki", "Pliki|Pokazuje listę plików projektu.", ToolRow::Lower, cmd::ProjectFiles,
     None, ToolIcon::None, true},
    {"BtnFunctions", "Funkcje", "Funkcje|Otwiera okno, zawierające wszystkie funkcje PHP.", ToolRow::Lower,
     cmd::InsertFunctions},
    {"BtnInsertDir", "Wstaw katalog", "Wstaw katalog|Wstawia katalog do dokumentu", ToolRow::Lower,
     cmd::InsertProjectDir, None, ToolIcon::None, true},
    // A click shows the mini browser; the arrow opens the browse menu.
    {"BtnBrowse", "Przeglądaj",
     "Przeglądaj|Uruchamia domyślną przeglądarkę i otwiera w niej aktualnie edytowany dokument.",
     ToolRow::Lower, cmd::MiniBrowser, Browse},
    {"BtnClassWizard", "Kreator Class", "Kreator Class|Otwiera okno Kreatora Class PHP.", ToolRow::Lower,
     cmd::ToolsClassWizard},
    {"BtnPHPHints", "Podpowiedzi PHP",
     "Podpowiedzi PHP|Włącza/wyłącza wyświetlanie opisów funkcji i procedur PHP.", ToolRow::Lower,
     cmd::ViewPhpHints},
    {"BtnPresentation", "Wertan PHP", "Wertan PHP|Uruchamia prezentację programu.", ToolRow::LowerRight,
     cmd::ToolsPresentation},
};

} // namespace

// Returns a non-owning view of the static array. Since the array lives for the whole program, the
// span and any pointer findCommand returns into it stay valid, which lets CommandRegistry keep the
// span.
std::span<const CommandEntry> mainWindowCommands() {
    // The span takes its size from the array type, so adding rows needs no separate count.
    return kCommands;
}

// The same static view for the buttons: 30 entries, with 6 Small, 14 HtmlPage, 1 PhpPage, 8 Lower
// and 1 LowerRight.
std::span<const ToolButtonEntry> mainWindowToolButtons() {
    return kToolButtons;
}

// Linear scan in table order, so every contains and trigger call costs up to one full pass. Only
// Command entries can match; a menu's command field holds cmd::None but is skipped, so looking up
// cmd::None yields nullptr for this table. If an id were listed twice, the earlier entry would
// win.
const CommandEntry* findCommand(std::span<const CommandEntry> table, CommandId id) {
    for (const CommandEntry& entry : table)
        if (entry.kind == EntryKind::Command && entry.command == id) return &entry;
    // Reached for an id with no Command entry or for an empty span; contains and trigger both turn
    // this into false.
    return nullptr;
}

} // namespace wertan
