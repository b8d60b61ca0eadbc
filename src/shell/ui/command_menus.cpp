/*
 * Builds Qt menus and actions from a command table in one pass, in table order: a menu entry makes
 * a QMenu, a command entry makes a QAction that goes into its parent menu, and a separator entry
 * adds a separator to its parent. Menus and actions are kept in hashes by id, so later entries
 * find their parent menu and callers can look them up. The table must list a menu before any entry
 * that names it as parent.
 */
#include "shell/ui/command_menus.h"
#include "text/hint_text.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace wertan {

CommandMenus::CommandMenus(std::span<const CommandEntry> table, CommandRegistry& registry, QWidget* owner,
                           QMenuBar* bar) {
    for (const CommandEntry& entry : table) {
        switch (entry.kind) {
        case EntryKind::Menu:
            addMenu(entry, owner, bar);
            break;
        case EntryKind::Command:
            // A command with no parent is still created, connected and registered by id; it just
            // sits in no menu.
            if (QAction* a = addCommand(entry, registry, owner); a && !entry.parent.isNone())
                menus_.value(entry.parent)->addAction(a);
            break;
        case EntryKind::Separator:
            menus_.value(entry.parent)->addSeparator();
            break;
        }
    }
}

void CommandMenus::addMenu(const CommandEntry& entry, QWidget* owner, QMenuBar* bar) {
    const QString caption = QString::fromUtf8(entry.caption);
    QMenu* m = nullptr;
    // A detached menu is parented to `owner` and added to no menu or bar, so it appears only when
    // shown as a pop-up.
    if (!entry.parent.isNone())
        m = menus_.value(entry.parent)->addMenu(caption);
    else if (entry.flags & Detached)
        m = new QMenu(owner);
    else
        m = bar->addMenu(caption);
    m->setObjectName(entry.menu.name());
    if (!(entry.flags & Detached)) m->menuAction()->setObjectName(entry.menu.name());
    if (*entry.hint) m->menuAction()->setStatusTip(QString::fromUtf8(entry.hint));
    if (entry.flags & Disabled) m->menuAction()->setEnabled(false);
    menus_.insert(entry.menu, m);
}

QAction* CommandMenus::addCommand(const CommandEntry& entry, CommandRegistry& registry, QWidget* owner) {
    auto* a = new QAction(QString::fromUtf8(entry.caption), owner);
    a->setObjectName(entry.command.name());
    if (*entry.hint) {
        const QString hint = QString::fromUtf8(entry.hint);
        a->setToolTip(shortHint(hint));
        a->setStatusTip(longHint(hint));
    }
    if (*entry.shortcut) {
        a->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
        owner->addAction(a); // shortcuts work while the owner's window is active
    }
    a->setCheckable(entry.flags & Checkable);
    // Checked is tested as a whole mask, so the action starts checked only when every bit of
    // Checked is set in the flags.
    if ((entry.flags & Checked) == Checked) a->setChecked(true);
    if (entry.flags & Disabled) a->setEnabled(false);
    if (entry.flags & Hidden) a->setVisible(false);
    if (entry.group != CommandGroup::None) {
        // operator[] inserts a null pointer for a group seen for the first time. One QActionGroup
        // is therefore made per group value, on first use, and later entries share it; by default
        // a QActionGroup makes its checkable actions exclusive.
        QActionGroup*& group = groups_[int(entry.group)];
        if (!group) group = new QActionGroup(owner);
        group->addAction(a);
    }
    const CommandId id = entry.command;
    // The registry is captured by reference and must outlive the actions. The id is copied so the
    // lambda does not depend on the table entry, and the connection ends when the action is
    // destroyed.
    QObject::connect(a, &QAction::triggered, a, [&registry, id] { registry.trigger(id); });
    actions_.insert(id, a);
    return a;
}

} // namespace wertan
