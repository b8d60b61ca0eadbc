// The command registry and the main window's command table, without any window.
#include "shell/commands/command_registry.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace wertan;

namespace {

constexpr CommandId kRun{"TestRun"};
constexpr CommandId kOption{"TestOption"};
constexpr CommandId kUnhandled{"TestUnhandled"};
constexpr CommandId kUnknown{"TestUnknown"};
constexpr MenuId kMenu{"TestMenu"};

// kOption is a StateOnly option. kRun and kUnhandled start without handlers, and "&Test" is a
// menu, not a command.
const CommandEntry kTable[] = {
    {EntryKind::Menu, menus::None, cmd::None, kMenu, "&Test"},
    {EntryKind::Command, kMenu, kRun, menus::None, "Uruchom"},
    {EntryKind::Command, kMenu, kOption, menus::None, "Opcja", "", "", Checkable | StateOnly},
    {EntryKind::Command, kMenu, kUnhandled, menus::None, "Bez obsługi"},
};

struct Registry : ::testing::Test {
    CommandRegistry registry{kTable};
    QList<CommandId> reported;
    void SetUp() override {
        // Installed before each test, so every test can check what was reported.
        registry.setMissingHandlerReport([this](CommandId id) { reported << id; });
    }
};

} // namespace

TEST_F(Registry, TheHandlerASubsystemGivesRunsWhenItsCommandIsTriggered) {
    int runs = 0;
    // setHandler returns true for an id that is in the table.
    ASSERT_TRUE(registry.setHandler(kRun, [&runs] { ++runs; }));
    EXPECT_TRUE(registry.trigger(kRun));
    // A separately built CommandId with the same string reaches the same handler.
    EXPECT_TRUE(registry.trigger(CommandId{"TestRun"})) << "an id is its stored name, not its address";
    EXPECT_EQ(runs, 2);
    // A later handler replaces the earlier one rather than running beside it.
    int replaced = 0;
    registry.setHandler(kRun, [&replaced] { ++replaced; });
    registry.trigger(kRun);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(Registry, ACommandWithoutHandlerIsReportedWhenTriggeredAndListed) {
    // With no handler, trigger returns false and reports the id once.
    EXPECT_FALSE(registry.trigger(kUnhandled));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], kUnhandled);
    // An option needs no handler: its check is what it does.
    EXPECT_TRUE(registry.trigger(kOption));
    EXPECT_EQ(reported.size(), 1);
    // The list holds the stored names of commands that still lack a handler, in this order. The
    // option and the menu are left out.
    EXPECT_EQ(registry.withoutHandler(), (QStringList{"TestRun", "TestUnhandled"}));
    registry.setHandler(kUnhandled, [] {});
    EXPECT_EQ(registry.withoutHandler(), QStringList{"TestRun"});
}

TEST_F(Registry, AnIdOutsideTheTableTakesNoHandlerAndRunsNothing) {
    bool ran = false;
    EXPECT_FALSE(registry.setHandler(kUnknown, [&ran] { ran = true; }));
    // An id outside the table is refused and, unlike an unhandled command, is not reported.
    EXPECT_FALSE(registry.trigger(kUnknown));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_FALSE(registry.setHandler(kRun, {})) << "an empty handler is refused";
}

TEST_F(Registry, AHandlerMayReplaceItselfWhileItRuns) {
    int first = 0, second = 0;
    // The replacement is set while the first handler is still running. The next trigger runs only
    // the new handler, so each counter ends at 1.
    registry.setHandler(kRun, [&] {
        ++first;
        registry.setHandler(kRun, [&second] { ++second; });
    });
    registry.trigger(kRun);
    registry.trigger(kRun);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// A menu name is added to the set only when its entry is reached, so a parent declared later than
// its items fails here.
TEST(MainWindowCommandTable, IdsAreUniqueAndEveryEntrySitsInAMenuDeclaredBeforeIt) {
    QSet<QString> commands, menus;
    for (const CommandEntry& entry : mainWindowCommands()) {
        // Each entry sets only one of the two ids, so this joined text names the entry in the
        // failure message.
        const QString where = entry.command.name() + entry.menu.name();
        if (!entry.parent.isNone()) {
            EXPECT_TRUE(menus.contains(entry.parent.name()))
                << where.toStdString() << " in " << entry.parent.storedName();
        }
        if (entry.kind == EntryKind::Command) {
            EXPECT_FALSE(entry.command.isNone());
            EXPECT_FALSE(commands.contains(entry.command.name())) << "twice: " << entry.command.storedName();
            commands << entry.command.name();
            // Detached is allowed only on menus.
            EXPECT_EQ(entry.flags & Detached, 0u) << entry.command.storedName();
        } else if (entry.kind == EntryKind::Menu) {
            EXPECT_FALSE(menus.contains(entry.menu.name())) << "twice: " << entry.menu.storedName();
            menus << entry.menu.name();
            // A pop-up has no place on the menu bar and no caption there.
            if (entry.flags & Detached) {
                EXPECT_TRUE(entry.parent.isNone()) << entry.menu.storedName();
            }
        }
        if (entry.group != CommandGroup::None) {
            // Only checkable commands may join a group, since the group clears the check of the
            // others.
            EXPECT_TRUE(entry.flags & Checkable) << entry.command.storedName();
        }
    }
    // Each button needs a known command, a declared menu, or both. A button with neither fails.
    for (const ToolButtonEntry& button : mainWindowToolButtons()) {
        if (!button.command.isNone()) {
            EXPECT_TRUE(commands.contains(button.command.name())) << button.objectName;
        }
        if (!button.popup.isNone()) {
            EXPECT_TRUE(menus.contains(button.popup.name())) << button.objectName;
        }
        EXPECT_FALSE(button.command.isNone() && button.popup.isNone())
            << button.objectName << " does nothing";
    }
}

TEST(MainWindowCommandTable, StoredNamesAreFoundByTheirIds) {
    // The layout store keeps checks under these names; the table must answer for them.
    for (const CommandId id :
         {cmd::ViewDockingShow, cmd::ViewDockingLeft, cmd::ViewDockingRight, cmd::ViewTabsShow,
          cmd::ViewTabsLeft, cmd::ViewTabsRight, cmd::ViewTabsTop, cmd::ViewTabsBottom,
          cmd::ViewHelpInBrowser, cmd::ViewHelpInDockingArea, cmd::ViewHelpInWindow}) {
        const CommandEntry* entry = findCommand(mainWindowCommands(), id);
        ASSERT_NE(entry, nullptr) << id.storedName();
        EXPECT_TRUE(entry->flags & Checkable) << id.storedName();
    }
    EXPECT_STREQ(cmd::ViewHelpInBrowser.storedName(), "MenuView_Help_InBroserw");
    EXPECT_EQ(findCommand(mainWindowCommands(), CommandId{"MenuView_Help_InBrowser"}), nullptr);
}
