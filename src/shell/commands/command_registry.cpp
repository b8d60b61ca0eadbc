/*
 * Ties the command table to runtime handlers: setHandler stores one only for an id the table lists
 * as a command, trigger resolves the id in the table before consulting the handler map, and
 * withoutHandler walks the table for commands still lacking one. The span is stored, not copied,
 * so the table must outlive the registry.
 */
#include "shell/commands/command_registry.h"

namespace wertan {

CommandRegistry::CommandRegistry(std::span<const CommandEntry> table) : table_(table) {}

bool CommandRegistry::contains(CommandId id) const {
    return findCommand(table_, id) != nullptr;
}

bool CommandRegistry::setHandler(CommandId id, std::function<void()> handler) {
    if (!contains(id) || !handler) return false;
    handlers_.insert(id, std::move(handler));
    return true;
}

bool CommandRegistry::hasHandler(CommandId id) const {
    return handlers_.contains(id);
}

bool CommandRegistry::trigger(CommandId id) const {
    const CommandEntry* entry = findCommand(table_, id);
    if (!entry) return false;
    if (const auto handler = handlers_.constFind(id); handler != handlers_.cend()) {
        // A copy: the handler may replace itself while it runs.
        const std::function<void()> run = *handler;
        run();
        return true;
    }
    // StateOnly commands count as handled without a handler, so they never reach the missing
    // report.
    if (entry->flags & StateOnly) return true; // its check is the whole of what it does
    if (missing_) missing_(id);
    return false;
}

void CommandRegistry::setMissingHandlerReport(std::function<void(CommandId)> report) {
    missing_ = std::move(report);
}

QStringList CommandRegistry::withoutHandler() const {
    QStringList names;
    for (const CommandEntry& entry : table_)
        if (entry.kind == EntryKind::Command && !(entry.flags & StateOnly) && !hasHandler(entry.command))
            names << entry.command.name();
    return names;
}

} // namespace wertan
