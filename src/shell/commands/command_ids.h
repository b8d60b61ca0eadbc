/*
 * Gives each command and menu of the main window a typed id that wraps a pointer to a fixed ASCII
 * name. Two ids are equal when their name texts are equal, and the hash is taken from the same
 * text, so ids work as keys in Qt hash containers. Commands and menus are separate types over the
 * same wrapper, so an id of one kind never compares with or converts to the other. The empty name
 * marks the absence of a command or menu and is tested with isNone.
 */
#pragma once
// The ids of the main window's commands and menus. Each id carries the name the command is stored
// under (the layout store's keys, the object names tests and the self-test find it by); code names
// a command only through these constants.
#include <QHashFunctions>
#include <QLatin1StringView>
#include <QString>

#include <cstring>

namespace wertan {

// One id type per kind, so that a menu id cannot be passed where a command is meant.
template <typename Kind> class StoredId {
public:
    // The constructor is explicit, so a bare string literal cannot stand in for an id. Only the
    // pointer is kept, so the text must outlive the id; string literals, as used below, last for
    // the whole program.
    constexpr explicit StoredId(const char* storedName) : name_(storedName) {}
    constexpr const char* storedName() const { return name_; }
    // fromLatin1 fits because every stored name here is plain ASCII.
    QString name() const { return QString::fromLatin1(name_); }
    // This reads the first character, so the pointer must not be null. It is true for cmd::None
    // and menus::None.
    bool isNone() const { return *name_ == '\0'; }
    // The texts are compared, not the pointers: CommandId{"MenuFile_New"} equals cmd::FileNew even
    // when the two literals sit at different addresses.
    friend bool operator==(StoredId a, StoredId b) { return std::strcmp(a.name_, b.name_) == 0; }
    // The hash is taken from the same text that == compares, so equal ids always hash alike, as
    // QHash and QSet need.
    friend size_t qHash(StoredId id, size_t seed = 0) { return qHash(QLatin1StringView(id.name_), seed); }

private:
    const char* name_;
};

// The two kind structs are only declared. They serve as template arguments, which is all the two
// id types need.
struct CommandKind;
struct MenuKind;
using CommandId = StoredId<CommandKind>;
using MenuId = StoredId<MenuKind>;

namespace cmd {
// The empty stored name: isNone is true for it, and it equals only other ids with an empty name.
inline constexpr CommandId None{""};
// The file commands. The stored strings are keys in the layout store and object names, so changing
// one here changes what stored layouts and tests look up.
inline constexpr CommandId FileNew{"MenuFile_New"};
inline constexpr CommandId FileNewSql{"MenuFile_NewSQL"};
inline constexpr CommandId FileNewProject{"MenuFile_NewProject"};
inline constexpr CommandId FileOpen{"MenuFile_Open"};
inline constexpr CommandId FileOpenNet{"MenuFile_OpenNet"};
inline constexpr CommandId FileOpenProject{"MenuFile_OpenProject"};
inline constexpr CommandId FileReopenMore{"MenuFile_ReopenMore"};
inline constexpr CommandId FileSave{"MenuFile_Save"};
inline constexpr CommandId FileSaveAs{"MenuFile_SaveAs"};
inline constexpr CommandId FileSaveAll{"MenuFile_SaveAll"};
inline constexpr CommandId FileSaveProject{"MenuFile_SaveProject"};
inline constexpr CommandId FileSaveNet{"MenuFile_SaveNet"};
inline constexpr CommandId FilePrint{"MenuFile_Print"};
inline constexpr CommandId FilePrintAll{"MenuFile_PrintAll"};
inline constexpr CommandId FileClose{"MenuFile_Close"};
inline constexpr CommandId FileCloseAll{"MenuFile_CloseAll"};
inline constexpr CommandId FileCloseProject{"MenuFile_CloseProject"};
inline constexpr CommandId FileExit{"MenuFile_Exit"};
// The edit commands: clipboard, search and navigation within the code.
inline constexpr CommandId EditCopy{"MenuEdit_Copy"};
inline constexpr CommandId EditCut{"MenuEdit_Cut"};
inline constexpr CommandId EditPaste{"MenuEdit_Paste"};
inline constexpr CommandId EditPasteNew{"MenuEdit_PasteNew"};
inline constexpr CommandId EditShowClipboard{"MenuEdit_ShowClipboard"};
inline constexpr CommandId EditFind{"MenuEdit_Find"};
inline constexpr CommandId EditReplace{"MenuEdit_Replace"};
inline constexpr CommandId EditFindNext{"MenuEdit_FindNext"};
inline constexpr CommandId EditFindInFiles{"MenuEdit_FindInFiles"};
inline constexpr CommandId EditGoToLine{"MenuEdit_GoToLine"};
inline constexpr CommandId EditGoToDefinition{"MenuEdit_GoToDefinition"};
inline constexpr CommandId EditGoBack{"MenuEdit_GoBack"};
// The project's code: the uses of a symbol, a symbol by name, the outline, the problems found.
inline constexpr CommandId EditReferences{"MenuEdit_References"};
inline constexpr CommandId EditFindSymbol{"MenuEdit_FindSymbol"};
inline constexpr CommandId ViewOutline{"MenuView_Outline"};
inline constexpr CommandId ViewProblems{"MenuView_Problems"};
inline constexpr CommandId ViewProblemsOutsideProject{"MenuView_ProblemsOutsideProject"};
// The insert commands. Their stored names share the "MenuInsert_" prefix with the insert menus
// below, but the two kinds never compare equal.
inline constexpr CommandId InsertFunctions{"MenuInsert_Functions"};
inline constexpr CommandId InsertProjectDir{"MenuInsert_ProjectDir"};
inline constexpr CommandId InsertJavaScript{"MenuInsert_JavaScript"};
inline constexpr CommandId InsertNoScript{"MenuInsert_NoScript"};
inline constexpr CommandId InsertFunction{"MenuInsert_Function"};
inline constexpr CommandId InsertClassVar{"MenuInsert_ClassVar"};
inline constexpr CommandId InsertPhpInfo{"MenuInsert_PHPInfo"};
// The view commands for the docking area, the document tabs and where help is shown. The Show,
// Left and Right entries and the tab positions are separate ids, one per menu item.
inline constexpr CommandId ViewProjectManager{"MenuView_ProjectManager"};
inline constexpr CommandId ViewDockingShow{"MenuView_DockingArea_Show"};
inline constexpr CommandId ViewDockingLeft{"MenuView_DockingArea_Left"};
inline constexpr CommandId ViewDockingRight{"MenuView_DockingArea_Right"};
inline constexpr CommandId ViewTabsShow{"MenuView_ShowCodeTabs_Show"};
inline constexpr CommandId ViewTabsLeft{"MenuView_ShowCodeTabs_Left"};
inline constexpr CommandId ViewTabsRight{"MenuView_ShowCodeTabs_Right"};
inline constexpr CommandId ViewTabsTop{"MenuView_ShowCodeTabs_Top"};
inline constexpr CommandId ViewTabsBottom{"MenuView_ShowCodeTabs_Bottom"};
inline constexpr CommandId ViewHelpInBrowser{"MenuView_Help_InBroserw"};
inline constexpr CommandId ViewHelpInDockingArea{"MenuView_Help_InLeftArea"};
inline constexpr CommandId ViewHelpInWindow{"MenuView_Help_Window"};
inline constexpr CommandId ViewPhpHints{"MenuView_PHPHints"};
// The live preview beside the editor (a command of this program, stored under this name).
inline constexpr CommandId ViewLivePreview{"MenuView_LivePreview"};
// Two views of the active document (commands of this program, stored under these names).
inline constexpr CommandId ViewSplitSideBySide{"MenuView_Split_SideBySide"};
inline constexpr CommandId ViewSplitAbove{"MenuView_Split_Above"};
inline constexpr CommandId ViewSplitOff{"MenuView_Split_Off"};
// The coding commands: converting the current or every document between Windows-1250 and
// ISO-8859-2, and the coding of the active and of new documents.
inline constexpr CommandId CodingWin1250{"MenuView_Coding_Win1250"};
inline constexpr CommandId CodingIso88592{"MenuView_Coding_Iso88592"};
inline constexpr CommandId CodingAllWin1250{"MenuView_Coding_AllWin1250"};
inline constexpr CommandId CodingAllIso88592{"MenuView_Coding_AllIso88592"};
inline constexpr CommandId CodingDocumentUtf8{"MenuView_Coding_DocumentUtf8"};
inline constexpr CommandId CodingDocumentWin1250{"MenuView_Coding_DocumentWin1250"};
inline constexpr CommandId CodingNewUtf8{"MenuView_Coding_NewUtf8"};
// The project and class commands.
inline constexpr CommandId ProjectDirs{"MenuProject_Dirs"};
inline constexpr CommandId ProjectAddFile{"MenuProject_AddFile"};
inline constexpr CommandId ProjectRemoveFile{"MenuProject_RemoveFile"};
inline constexpr CommandId ProjectFiles{"MenuProject_Files"};
inline constexpr CommandId ProjectToDo{"MenuProject_ToDo"};
inline constexpr CommandId ClassesAdd{"MenuClasses_Add"};
inline constexpr CommandId ClassesManager{"MenuClasses_Manager"};
inline constexpr CommandId ClassesCreateInit{"MenuClasses_CreateInit"};
inline constexpr CommandId ClassesRefresh{"MenuClasses_Refresh"};
// The tools commands, including the dialogs for the editor, FTP and program options and the
// self-test window.
inline constexpr CommandId ToolsPresentation{"MenuTools_Presentation"};
inline constexpr CommandId ToolsClassWizard{"MenuTools_ClassWizard"};
inline constexpr CommandId ToolsEditorOptions{"MenuTools_EditorOptions"};
inline constexpr CommandId ToolsFtpOptions{"MenuTools_FTPOptions"};
inline constexpr CommandId ToolsOptions{"MenuTools_Options"};
inline constexpr CommandId ToolsAutoTest{"MenuTools_AutoTest"};
// Git's changed lines and the PHP coding standard.
inline constexpr CommandId GitShowChanges{"MenuTools_Git_ShowChanges"};
inline constexpr CommandId GitRevertChange{"MenuTools_Git_RevertChange"};
inline constexpr CommandId GitNextChange{"MenuTools_Git_NextChange"};
inline constexpr CommandId GitPreviousChange{"MenuTools_Git_PreviousChange"};
inline constexpr CommandId StyleCheck{"MenuTools_CodeStyle_Check"};
inline constexpr CommandId StyleCheckProject{"MenuTools_CodeStyle_CheckProject"};
inline constexpr CommandId StyleFix{"MenuTools_CodeStyle_Fix"};
inline constexpr CommandId StyleCheckAfterSave{"MenuTools_CodeStyle_CheckAfterSave"};
// The FTP commands for connecting, disconnecting and aborting, and the list of sites.
inline constexpr CommandId FtpConnect{"MenuServers_FTPConnect"};
inline constexpr CommandId FtpDisconnect{"MenuServers_FTPDisconnect"};
inline constexpr CommandId FtpAbort{"MenuServers_FTPAbort"};
inline constexpr CommandId FtpSites{"MenuServers_FTPServery"};
// The start and stop commands of the local servers. Their stored names follow a different pattern
// ("Act…", with "Kill" for stopping), so a command is found through its constant, never by
// building its name from the constant's name.
inline constexpr CommandId ApacheStart{"ActApacheStart"};
inline constexpr CommandId ApacheStop{"ActKillApache"};
inline constexpr CommandId HttpStart{"ActHTTPStart"};
inline constexpr CommandId HttpStop{"ActHTTPKill"};
inline constexpr CommandId PhpServerStart{"ActPHPServerStart"};
inline constexpr CommandId PhpServerStop{"ActPHPServerKill"};
inline constexpr CommandId MysqlStart{"ActmySQLStart"};
inline constexpr CommandId MysqlStop{"ActmySQLKill"};
inline constexpr CommandId DataServerStart{"ActDATAStart"};
inline constexpr CommandId DataServerStop{"ActDATAKill"};
inline constexpr CommandId ServerOptions{"ActOptions"};
inline constexpr CommandId ServersToolBar{"MenuServers_ToolBar"};
// The help commands.
inline constexpr CommandId HelpMain{"MenuHelp_Main"};
inline constexpr CommandId HelpProgram{"MenuHelp_Program"};
inline constexpr CommandId HelpIndex{"MenuHelp_Index"};
inline constexpr CommandId HelpHomePage{"MenuHelp_HomePage"};
inline constexpr CommandId HelpMail{"MenuHelp_Mail"};
inline constexpr CommandId HelpAbout{"MenuHelp_About"};
inline constexpr CommandId HelpSendFile{"MenuHelp_SendFile"};
inline constexpr CommandId HelpUpdate{"MenuHelp_Update"};
// The editor's context menu: clipboard, choice of colouring, new, open, save and close.
inline constexpr CommandId PopupCopy{"PopupMenu_Copy"};
inline constexpr CommandId PopupCut{"PopupMenu_Cut"};
inline constexpr CommandId PopupPaste{"PopupMenu_Paste"};
inline constexpr CommandId ColourPhp{"PopupMenu_HLPHP"};
inline constexpr CommandId ColourHtml{"PopupMenu_HLHTML"};
inline constexpr CommandId ColourSql{"PopupMenu_HLSQL"};
inline constexpr CommandId ColourJavaScript{"PopupMenu_HLJavaScript"};
inline constexpr CommandId ColourCss{"PopupMenu_HLCSS"};
inline constexpr CommandId ColourOff{"PopupMenu_HLOFF"};
inline constexpr CommandId PopupNewPhp{"PopupMenu_NewPHP"};
inline constexpr CommandId PopupNewClean{"PopupMenu_NewClean"};
inline constexpr CommandId PopupOpen{"PopupMenu_Open"};
inline constexpr CommandId PopupOpenAtCursor{"PopupMenu_OpenAtCursor"};
inline constexpr CommandId PopupSave{"PopupMenu_Save"};
inline constexpr CommandId PopupSaveAs{"PopupMenu_SaveAs"};
inline constexpr CommandId PopupClose{"PopupMenu_Close"};
inline constexpr CommandId PopupCloseAll{"PopupMenu_CloseAll"};
// The HTML generators: a table, the parts of a form, and the version, meta, font and colour tags.
inline constexpr CommandId HtmlTable{"BtnHTML_Table"};
inline constexpr CommandId HtmlFormStart{"BtnInsertNewhForm"};
inline constexpr CommandId HtmlTextField{"BtnH_FEdit"};
inline constexpr CommandId HtmlTextArea{"BtnH_FMemo"};
inline constexpr CommandId HtmlCheckBoxes{"BtnH_FChecked"};
inline constexpr CommandId HtmlRadioButtons{"BtnH_FRadio"};
inline constexpr CommandId HtmlSelectionList{"BtnH_FComboBox"};
inline constexpr CommandId HtmlButton{"BtnH_FButton"};
inline constexpr CommandId HtmlFormEnd{"BtnInserthFormEnd"};
inline constexpr CommandId HtmlVersion{"BtnHTML_Version"};
inline constexpr CommandId HtmlMeta{"BtnHTML_Meta"};
inline constexpr CommandId HtmlFont{"BtnHTML_Font"};
inline constexpr CommandId HtmlColour{"BtnHTML_InsertColor"};
// The preview commands, which choose where and what the browser shows.
inline constexpr CommandId MiniBrowser{"MenuPop_MiniBrowser"};
inline constexpr CommandId BrowserProgram{"MenuPop_Browser"};
inline constexpr CommandId SystemBrowser{"MenuPop_SystemBrowser"};
inline constexpr CommandId PreviewTestAddress{"MenuPop_BrosFile"};
inline constexpr CommandId PreviewDocument{"MenuPop_BrosDocument"};
inline constexpr CommandId PreviewNothing{"MenuPop_NoBros"};
// The step debugger (commands of this program, stored under these names).
inline constexpr CommandId DebugStart{"MenuDebug_Start"};
// The rest of the step debugger: choosing a page, stepping, running to the caret, stopping, and
// managing breakpoints and panels.
inline constexpr CommandId DebugChoosePage{"MenuDebug_ChoosePage"};
inline constexpr CommandId DebugStepOver{"MenuDebug_StepOver"};
inline constexpr CommandId DebugStepInto{"MenuDebug_StepInto"};
inline constexpr CommandId DebugStepOut{"MenuDebug_StepOut"};
inline constexpr CommandId DebugRunToCaret{"MenuDebug_RunToCaret"};
inline constexpr CommandId DebugStop{"MenuDebug_Stop"};
inline constexpr CommandId DebugToggleBreakpoint{"MenuDebug_ToggleBreakpoint"};
inline constexpr CommandId DebugBreakpointCondition{"MenuDebug_BreakpointCondition"};
inline constexpr CommandId DebugStopOnErrors{"MenuDebug_StopOnErrors"};
inline constexpr CommandId DebugRemoveBreakpoints{"MenuDebug_RemoveBreakpoints"};
inline constexpr CommandId DebugPanels{"MenuDebug_Panels"};
} // namespace cmd

namespace menus {
// No menu: a command of the tool area alone, or a menu of the menu bar itself.
inline constexpr MenuId None{""};
// The top-level menus of the menu bar.
inline constexpr MenuId File{"MenuFile"};
// The submenus, each named after its parent with a suffix, such as File → "MenuFile_Reopen".
inline constexpr MenuId FileReopen{"MenuFile_Reopen"};
inline constexpr MenuId Edit{"MenuEdit"};
inline constexpr MenuId Insert{"MenuInsert"};
inline constexpr MenuId InsertTagTemplates{"MenuInsert_zkPHPTags"};
inline constexpr MenuId InsertIf{"MenuInsert_If"};
inline constexpr MenuId InsertSwitch{"MenuInsert_Switch"};
inline constexpr MenuId InsertLoops{"MenuInsert_Loops"};
inline constexpr MenuId View{"MenuView"};
inline constexpr MenuId ViewDockingArea{"MenuView_DockingArea"};
inline constexpr MenuId ViewDocumentTabs{"MenuView_ShowCodeTabs"};
inline constexpr MenuId ViewHelp{"MenuView_Help"};
inline constexpr MenuId ViewCoding{"MenuView_Coding"};
inline constexpr MenuId ViewSplit{"MenuView_Split"};
inline constexpr MenuId Project{"MenuProject"};
inline constexpr MenuId Classes{"MenuClasses"};
inline constexpr MenuId Tools{"MenuTools"};
inline constexpr MenuId ToolsGit{"MenuTools_Git"};
inline constexpr MenuId ToolsCodeStyle{"MenuTools_CodeStyle"};
inline constexpr MenuId Servers{"MenuServers"};
inline constexpr MenuId ServersFtp{"MenuServers_FTPCommands"};
inline constexpr MenuId Debug{"MenuDebug"};
inline constexpr MenuId Help{"MenuHelp"};
// The context menus: the editor, colouring, styles, PHP variables and browsing.
inline constexpr MenuId EditorPopup{"PopupMenuCodeEdit"};
inline constexpr MenuId Colouring{"PopupMenu_Highlighter"};
inline constexpr MenuId Styles{"PopupMenuStyles"};
inline constexpr MenuId PhpVariables{"PopupMenuPHPVars"};
inline constexpr MenuId Browse{"PopupMenuBrowse"};
} // namespace menus

} // namespace wertan
