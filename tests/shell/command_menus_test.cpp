// Menus, pop-ups, shortcuts and states built from a command table, without a main window.
#include "shell/ui/command_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wertan;

namespace {

// Ids compare by their stored names, as the registry test shows, so these names only need to
// differ from one another and from the names in the main window's table.
constexpr MenuId kFile{"TestFile"};
constexpr MenuId kRecent{"TestRecent"};
constexpr MenuId kView{"TestView"};
constexpr MenuId kPopup{"TestPopup"};
constexpr CommandId kNew{"TestNew"};
constexpr CommandId kMore{"TestMore"};
constexpr CommandId kSave{"TestSave"};
constexpr CommandId kLeft{"TestLeft"};
constexpr CommandId kRight{"TestRight"};
constexpr CommandId kHidden{"TestHidden"};
constexpr CommandId kCopy{"TestCopy"};
constexpr CommandId kButtonOnly{"TestButtonOnly"};

// Each menu comes before its items, and the items of a menu appear in table order. A hint holds
// "tool tip|status tip", so "Nowy|Tworzy nowy plik." gives the tool tip "Nowy" and the status tip
// "Tworzy nowy plik.". Without a '|', the whole hint is used, as with the table button.
const CommandEntry kTable[] = {
    {EntryKind::Menu, menus::None, cmd::None, kFile, "&Plik", "Komendy plików."},
    {EntryKind::Command, kFile, kNew, menus::None, "&Nowy", "Nowy|Tworzy nowy plik.", "Ctrl+N"},
    {EntryKind::Menu, kFile, cmd::None, kRecent, "Otwórz ponownie"},
    {EntryKind::Separator, kRecent},
    {EntryKind::Command, kRecent, kMore, menus::None, "Więcej..."},
    {EntryKind::Separator, kFile},
    {EntryKind::Command, kFile, kSave, menus::None, "&Zapisz", "", "Shift+F1", Disabled},
    {EntryKind::Menu, menus::None, cmd::None, kView, "Widok", "", "", Disabled},
    {EntryKind::Command, kView, kLeft, menus::None, "Po lewej", "", "", Checked | StateOnly,
     CommandGroup::Preview},
    {EntryKind::Command, kView, kRight, menus::None, "Po prawej", "", "", Checkable | StateOnly,
     CommandGroup::Preview},
    {EntryKind::Command, kView, kHidden, menus::None, "Ukryty", "", "", Hidden | StateOnly},
    {EntryKind::Menu, menus::None, cmd::None, kPopup, "", "", "", Detached},
    {EntryKind::Command, kPopup, kCopy, menus::None, "&Kopiuj"},
    {EntryKind::Command, menus::None, kButtonOnly, menus::None, "Tabela", "Wstawia tabelę."},
};

// A menu's items as "name caption|shortcut|statusTip", separators as "-", sub-menus as "> name".
QStringList describe(const QMenu* menu) {
    QStringList out;
    // The menu's actions come back in the order they were added, so the list shows whether the
    // table order was kept.
    for (const QAction* a : menu->actions()) {
        // Separators are checked first. An empty shortcut or status tip still leaves its '|'
        // behind, which is why a plain item reads "TestMore Więcej...||".
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << QStringLiteral("> ") + a->menu()->objectName();
        else
            out << a->objectName() + QLatin1Char(' ') + a->text() + QLatin1Char('|') +
                       a->shortcut().toString() + QLatin1Char('|') + a->statusTip();
    }
    return out;
}

// The members are built top to bottom. The bar is a Qt child of owner and is deleted with it, and
// the menus are built last because they need the registry already made.
struct Menus : ::testing::Test {
    QWidget owner;
    QMenuBar* bar = new QMenuBar(&owner);
    CommandRegistry registry{kTable};
    CommandMenus menus{kTable, registry, &owner, bar};
};

} // namespace

TEST_F(Menus, TheTableBuildsTheMenusInOrderWithTheirShortcutsAndHints) {
    QStringList titles;
    for (const QAction* a : bar->actions())
        titles << a->objectName() + QLatin1Char(' ') + a->text();
    // Only entries with no parent menu reach the bar. The Detached pop-up is skipped there, while
    // the Disabled "Widok" menu still shows.
    EXPECT_EQ(titles, (QStringList{"TestFile &Plik", "TestView Widok"})) << "the pop-up stays off the bar";
    EXPECT_EQ(menus.menu(kFile)->menuAction()->statusTip(), QStringLiteral("Komendy plików."));
    // An empty hint leaves the status tip empty: "TestSave &Zapisz|Shift+F1|" has nothing after
    // its last '|'.
    EXPECT_EQ(describe(menus.menu(kFile)), (QStringList{"TestNew &Nowy|Ctrl+N|Tworzy nowy plik.",
                                                        "> TestRecent", "-", "TestSave &Zapisz|Shift+F1|"}));
    EXPECT_EQ(menus.action(kNew)->toolTip(), QStringLiteral("Nowy")) << "the short part of the hint";
    // A separator stays even when it is the first item of a sub-menu.
    EXPECT_EQ(describe(menus.menu(kRecent)), (QStringList{"-", "TestMore Więcej...||"}));
    EXPECT_EQ(describe(menus.menu(kPopup)), QStringList{"TestCopy &Kopiuj||"});
    // The pop-up is parented to the owner because it has no bar or menu to hang from.
    EXPECT_EQ(menus.menu(kPopup)->parent(), &owner);
    // Shortcuts belong to the owner, so that they work while its window is active.
    EXPECT_TRUE(owner.actions().contains(menus.action(kNew)));
    EXPECT_TRUE(owner.actions().contains(menus.action(kSave)));
    // "Więcej..." has no shortcut and is not added to the owner.
    EXPECT_FALSE(owner.actions().contains(menus.action(kMore)));
    EXPECT_EQ(menus.action(kNew)->shortcutContext(), Qt::WindowShortcut);
}

TEST_F(Menus, EntriesStartInTheirTableState) {
    EXPECT_FALSE(menus.action(kSave)->isEnabled());
    // Disabled on a Menu entry disables that menu's action on the bar.
    EXPECT_FALSE(menus.menu(kView)->menuAction()->isEnabled());
    // Checked makes the action checkable and checked at once. Checkable alone leaves it checkable
    // but unchecked.
    EXPECT_TRUE(menus.action(kLeft)->isChecked());
    EXPECT_TRUE(menus.action(kRight)->isCheckable());
    EXPECT_FALSE(menus.action(kRight)->isChecked());
    EXPECT_FALSE(menus.action(kHidden)->isVisible());
    EXPECT_FALSE(menus.action(kNew)->isCheckable());
    // One group: checking one item clears the other.
    menus.action(kRight)->trigger();
    EXPECT_TRUE(menus.action(kRight)->isChecked());
    EXPECT_FALSE(menus.action(kLeft)->isChecked());
    // A command of a button alone has its action, in no menu.
    ASSERT_NE(menus.action(kButtonOnly), nullptr);
    // This bounds the action's associations at one, while the action still exists for a button to
    // use.
    EXPECT_TRUE(menus.action(kButtonOnly)->associatedObjects().size() <= 1);
    EXPECT_EQ(menus.action(kButtonOnly)->toolTip(), QStringLiteral("Wstawia tabelę."));
}

TEST_F(Menus, TriggeringAnActionRunsTheHandlerRegisteredAfterTheMenusWereBuilt) {
    QList<CommandId> missing;
    // Missing handlers are collected here instead of going to the registry's default report.
    registry.setMissingHandlerReport([&missing](CommandId id) { missing << id; });
    int saved = 0;
    // The handler is set after the menus are built, so the action must reach the registry when it
    // is triggered, not when it is built.
    registry.setHandler(kCopy, [&saved] { ++saved; });
    menus.action(kCopy)->trigger();
    EXPECT_EQ(saved, 1);
    menus.action(kMore)->trigger();
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0], kMore);
    // kLeft is StateOnly: triggering it only toggles its check, and nothing is added to missing.
    menus.action(kLeft)->trigger();
    EXPECT_EQ(missing.size(), 1) << "an option needs no handler";
}
