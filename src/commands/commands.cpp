/*
 * Keeps the command map as two id-keyed tables, one of handlers with their kind and one of
 * enablers, plus a count of running long operations. User commands go through dispatch_command,
 * which refuses exclusive ones while that count is above zero. Routines call send_command
 * directly. command_state applies the same refusal to an enabler's answer, so items show disabled
 * exactly when dispatch would refuse them.
 */
#include "commands.h"

#include <map>

#include "platform/desktop.h"
#include "platform/services.h"

namespace {
struct Entry {
    CommandHandler handler;
    CommandKind kind = CommandKind::Exclusive;
};

// Function-local statics are built on first use, so registration from other start-up code always
// finds the table ready.
std::map<int, Entry>& handlers()
{
    static std::map<int, Entry> table;
    return table;
}

std::map<int, CommandEnabler>& enablers()
{
    static std::map<int, CommandEnabler> table;
    return table;
}

int busy_depth = 0;

bool refused(int id)
{
    auto it = handlers().find(id);
    // An id with no handler is never refused; send_command then does nothing for it.
    return busy_depth > 0 && it != handlers().end() && it->second.kind == CommandKind::Exclusive;
}
}

void register_command(int id, CommandHandler handler, CommandKind kind)
{
    // Registering an id again replaces both its handler and its kind.
    handlers()[id] = Entry{std::move(handler), kind};
}

void register_enabler(int id, CommandEnabler enabler)
{
    enablers()[id] = std::move(enabler);
}

bool has_command(int id)
{
    return handlers().count(id) != 0;
}

std::vector<int> registered_commands()
{
    std::vector<int> ids;
    for (const auto& [id, entry] : handlers())
        ids.push_back(id);
    return ids;
}

void send_command(int id)
{
    auto it = handlers().find(id);
    if (it != handlers().end() && it->second.handler) {
        // Copy: the handler may re-register commands while it runs.
        CommandHandler handler = it->second.handler;
        handler();
    }
}

void dispatch_command(int id)
{
    if (refused(id)) {
        services().desktop->beep();
        return;
    }
    send_command(id);
}

CommandState command_state(int id)
{
    CommandState state;
    auto it = enablers().find(id);
    // Without an enabler, the state stays at its defaults: enabled and unchecked.
    if (it != enablers().end() && it->second)
        state = it->second();
    if (refused(id))
        state.enabled = false;
    return state;
}

LongOperation::LongOperation() { ++busy_depth; }
LongOperation::~LongOperation() { --busy_depth; }
bool long_operation_running() { return busy_depth > 0; }

void clear_commands()
{
    handlers().clear();
    enablers().clear();
    // Resets the long-operation count to zero as well as the tables.
    busy_depth = 0;
}
