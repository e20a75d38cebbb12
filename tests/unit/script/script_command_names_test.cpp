// A script may name a command instead of giving its number: `command CmStartGuide` is `command 23`.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/command_ids.h"
#include "script/script.h"
#include "store/geometry.h"
#include "store/planes.h"
#include "support/fixture.h"

using ScriptCommandNamesTest = ProgramTest;

TEST(ScriptCommandNames, EveryNameParsesToItsNumber)
{
    // Each name in command_names() must parse to a one-action script whose command id is that
    // name's number.
    for (const CommandName& c : command_names()) {
        std::string error;
        const auto script = parse_script("command " + std::string(c.name) + "\n", error);
        ASSERT_TRUE(script) << c.name << ": " << error;
        ASSERT_EQ(script->sequence.size(), 1u);
        EXPECT_EQ(script->sequence[0].kind, ActionKind::Command);
        EXPECT_EQ(script->sequence[0].id, c.id) << c.name;
    }
}

TEST(ScriptCommandNames, AWordThatIsNeitherANumberNorANameIsABadLine)
{
    struct Case { const char* line; const char* error; };
    // Names match by exact case, so "cmstartguide" is unknown; a quoted word or digits followed by
    // letters is neither form, and a name with an extra number is an argument-count error.
    const Case cases[] = {
        {"command twelve", "line 2: unknown command twelve"},
        {"command cmstartguide", "line 2: unknown command cmstartguide"},
        {"command \"CmStartGuide\"", "line 2: command needs a number or a name"},
        {"command 12abc", "line 2: command needs a number or a name"},
        {"command CmStartGuide 23", "line 2: command takes 1 argument(s)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_script(std::string("wait 1\n") + c.line + "\n", error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST_F(ScriptCommandNamesTest, AScriptByNameDoesWhatItDoesByNumber)
{
    // A modal dialog, a modeless one with its field, and a command that changes the image.
    const char* by_number = "command 113\nclose\ncommand 726\nshow 102\nclose\ncommand 302\n";
    const char* by_name = "command Help_About\nclose\ncommand CmStretchMax\nshow 102\nclose\ncommand CmMirror\n";

    // Sample values are i x 7 cut to 16 bits, so the mirror visibly moves them.
    for (int i = 0; i < intlength; ++i)
        image_int[i] = static_cast<uint16_t>(i * 7);
    const std::vector<uint16_t> original(image_int, image_int + intlength);
    run_script(by_number);
    const std::string numbered = transcript();
    const std::vector<uint16_t> mirrored(image_int, image_int + intlength);
    out_.str("");
    // Mirroring again restores the original plane, so the run by name starts from the same image.
    run_script("command 302\n");   // mirror back
    out_.str("");
    run_script(by_name);
    // The two transcripts must match line for line, and the final image must equal the one the
    // numbered run produced.
    EXPECT_EQ(transcript(), numbered);
    EXPECT_NE(numbered.find("open 15 \"Help About SKYVANE\""), std::string::npos) << numbered;
    EXPECT_NE(numbered.find("field 102"), std::string::npos) << numbered;
    EXPECT_NE(mirrored, original);
    EXPECT_TRUE(std::equal(mirrored.begin(), mirrored.end(), image_int));
}
