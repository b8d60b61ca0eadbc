#pragma once
// Builds the actions and menus of a command table: each command an action named by its stored
// name, with its caption, hint, shortcut and initial state, in the menu the table puts it in; a
// chosen action runs the registry's handler. Top menus go to the menu bar, detached ones stay pop-ups.
#include "shell/commands/command_registry.h"

#include <QHash>
#include <QList>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

namespace wertan {

class CommandMenus {
public:
    // The actions and pop-ups belong to `owner`, which also takes the shortcuts.
    CommandMenus(std::span<const CommandEntry> table, CommandRegistry& registry, QWidget* owner,
                 QMenuBar* bar);

    QAction* action(CommandId id) const { return actions_.value(id); }
    QMenu* menu(MenuId id) const { return menus_.value(id); }

private:
    void addMenu(const CommandEntry& entry, QWidget* owner, QMenuBar* bar);
    QAction* addCommand(const CommandEntry& entry, CommandRegistry& registry, QWidget* owner);

    QHash<CommandId, QAction*> actions_;
    QHash<MenuId, QMenu*> menus_;
    QHash<int, QActionGroup*> groups_;
};

} // namespace wertan
