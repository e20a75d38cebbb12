// Every command the program knows has one name, and every name reaches a command.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "commands/menu_table.h"
#include "support/fixture.h"

using CommandNamesTest = ProgramTest;

namespace {
// Every command the frame's decorations reach: menu rows, bar items, buttons and accelerators.
std::set<int> decoration_commands()
{
    // Collects ids from the menu bar, the control bar, the telescope button and the accelerator
    // table into one set, so each is checked once.
    std::set<int> ids;
    for (const Menu& menu : menu_bar()) {
        // A menu whose command is 0 adds nothing itself, but its items are still read; items with
        // id 0 are skipped.
        if (menu.command != 0)
            ids.insert(menu.command);
        for (const MenuItem& item : menu.items)
            if (item.id != 0)
                ids.insert(item.id);
    }
    // Control bar entries with a nonzero gap are skipped.
    for (const ControlBarEntry& button : control_bar())
        if (button.gap == 0)
            ids.insert(button.command);
    ids.insert(TELESCOPE_BUTTON);
    for (const Accelerator& key : accelerators())
        ids.insert(key.command);
    return ids;
}
}

TEST_F(CommandNamesTest, EveryMenuRowButtonAndAcceleratorHasAName)
{
    const std::set<int> ids = decoration_commands();
    // An empty set would let the loop below pass without checking anything; the registry check
    // guards the same way.
    ASSERT_FALSE(ids.empty());
    for (int id : ids)
        EXPECT_FALSE(command_name(id).empty()) << "command " << id << " has no name";
}

TEST_F(CommandNamesTest, EveryRegisteredCommandHasANameAndEveryNameIsRegistered)
{
    const std::vector<int> registered = registered_commands();
    ASSERT_FALSE(registered.empty());
    for (int id : registered)
        EXPECT_FALSE(command_name(id).empty()) << "command " << id << " has no name";
    // The reverse direction: no name may point at a command that was never registered.
    for (const CommandName& c : command_names())
        EXPECT_TRUE(has_command(c.id)) << c.name << " (" << c.id << ") is not registered";
}

TEST_F(CommandNamesTest, NamesAndNumbersAreOneToOne)
{
    std::set<std::string_view> names;
    std::set<int> ids;
    for (const CommandName& c : command_names()) {
        // insert returns false in second for a duplicate, so a repeated name or id fails here.
        EXPECT_TRUE(names.insert(c.name).second) << "name " << c.name << " twice";
        EXPECT_TRUE(ids.insert(c.id).second) << "command " << c.id << " named twice";
        EXPECT_EQ(command_id(c.name), c.id) << c.name;
        EXPECT_EQ(command_name(c.id), c.name) << c.id;
    }
    EXPECT_EQ(command_id("CmNoSuchCommand"), std::nullopt);
    EXPECT_EQ(command_id("cmstartguide"), std::nullopt);   // names are matched exactly
    // A number with no name gives an empty string rather than an error.
    EXPECT_EQ(command_name(4242), "");
}
