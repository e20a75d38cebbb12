/*
 * Builds one name-and-id table from the command-list macro and looks commands up in it in both
 * directions by linear search.
 */
#include "command_ids.h"

#include <algorithm>

namespace {
constexpr CommandName names[] = {
#define SKYVANE_COMMAND_NAME(name, id) {#name, id},
    SKYVANE_COMMAND_IDS(SKYVANE_COMMAND_NAME)
#undef SKYVANE_COMMAND_NAME
};
}

std::span<const CommandName> command_names()
{
    return names;
}

std::optional<int> command_id(std::string_view name)
{
    // This finds the first entry with that name, so list order decides which entry wins if a name
    // repeats.
    const auto it = std::ranges::find(names, name, &CommandName::name);
    if (it == std::end(names))
        return std::nullopt;
    return it->id;
}

std::string_view command_name(int id)
{
    const auto it = std::ranges::find(names, id, &CommandName::id);
    return it == std::end(names) ? std::string_view() : it->name;
}
