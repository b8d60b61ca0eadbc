#pragma once
// The handlers of the main window's commands, by id. The main window builds its commands from the
// table; each subsystem gives the handlers of its own commands when it is wired in. Choosing a
// command runs its handler; a command without one is reported rather than silently doing nothing.
#include "shell/commands/command_table.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <span>

namespace wertan {

class CommandRegistry {
public:
    // Knows the commands of the table; handlers are given for them only.
    explicit CommandRegistry(std::span<const CommandEntry> table);

    bool contains(CommandId id) const;
    // Gives the command its handler, replacing any earlier one; false for an id the table lacks.
    bool setHandler(CommandId id, std::function<void()> handler);
    bool hasHandler(CommandId id) const;
    // Runs the command's handler. A command that needs one and has none goes to the missing-handler
    // report; false then, and for an unknown id.
    bool trigger(CommandId id) const;
    // Told of a command chosen while it has no handler (its window was not made).
    void setMissingHandlerReport(std::function<void(CommandId)> report);
    // The stored names of the commands that need a handler and have none, in table order.
    QStringList withoutHandler() const;

private:
    std::span<const CommandEntry> table_;
    QHash<CommandId, std::function<void()>> handlers_;
    std::function<void(CommandId)> missing_;
};

} // namespace wertan
