#pragma once
// The main window's commands as data: one table of menus, commands and separators in the order the
// menus show them, and one of the tool area's buttons. The menus, the tool buttons and the shortcuts
// are built from these tables; the handlers come from the subsystems through the CommandRegistry.
#include "shell/commands/command_ids.h"

#include <span>

namespace wertan {

enum class EntryKind { Menu, Command, Separator };

// The initial state of an entry.
enum EntryFlag : unsigned {
    Checkable = 1,
    Checked = 2 | Checkable,
    Disabled = 4,
    Hidden = 8,
    // A menu shown as a pop-up (of the editor or a tool button) rather than on the menu bar.
    Detached = 16,
    // An option whose check the program reads, or a hidden command kept for the stored layout:
    // choosing it needs no handler.
    StateOnly = 32,
};

// Items of one group are exclusive: checking one clears the others.
enum class CommandGroup { None, HelpDisplay, Colouring, Preview };

struct CommandEntry {
    EntryKind kind;
    MenuId parent; // the menu the entry sits in; None: the menu bar, or no menu at all
    CommandId command = cmd::None;
    MenuId menu = menus::None;
    const char* caption = "";  // UTF-8, with the "&" of its accelerator
    const char* hint = "";     // "short|long", or one text for both
    const char* shortcut = ""; // portable key text ("Ctrl+N"); a window-wide shortcut
    unsigned flags = 0;
    CommandGroup group = CommandGroup::None;
};

// Where a tool button sits in the tool area.
enum class ToolRow { Small, HtmlPage, PhpPage, Lower, LowerRight };
// The standard picture of a small button.
enum class ToolIcon { None, NewFile, Open, Save, Copy, Cut, Paste };

struct ToolButtonEntry {
    const char* objectName; // the stored widget name
    const char* text;       // UTF-8
    const char* hint;       // "short|long", or one text for both
    ToolRow row;
    CommandId command = cmd::None; // what a click triggers
    MenuId popup = menus::None;    // a button that opens a menu
    ToolIcon icon = ToolIcon::None;
    bool projectOnly = false; // enabled only while a project is open
};

// The menus of the main window and its pop-ups, in order: a menu is declared before its entries.
std::span<const CommandEntry> mainWindowCommands();
// The tool area's buttons in the order of their rows.
std::span<const ToolButtonEntry> mainWindowToolButtons();

// The command's entry in a table; nullptr when it has none.
const CommandEntry* findCommand(std::span<const CommandEntry> table, CommandId id);

} // namespace wertan
