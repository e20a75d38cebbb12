// The side settings text: what a line means, typed values with their fallbacks, and a rewrite
// that keeps every line the program did not set.
#include <gtest/gtest.h>

#include "platform/side_settings.h"

namespace {
const char* const FILE_TEXT =
    "# written by hand\r\n"
    "\n"
    "fits_standard = 1\r\n"
    "  indi.host=   localhost  \n"
    "focus-steps = 12 # a comment here is part of the value\n"
    "this line has no equals sign\n"
    "bad key = 3\n"
    "=7\n"
    "   # indented comment = 4\n"
    "ratio = 0.25\n"
    "fits_standard = off\n";
}

TEST(SideSettingsText, LinesAreReadAsTheyMean)
{
    const SideSettings s = SideSettings::parse(FILE_TEXT);
    struct Case { const char* key; std::optional<std::string> value; };
    const Case cases[] = {
        {"fits_standard", "off"},      // the last line of a key counts
        {"indi.host", "localhost"},    // blanks around key and value go
        {"focus-steps", "12 # a comment here is part of the value"},
        {"bad key", std::nullopt},     // not a key: the line is kept but means nothing
        {"", std::nullopt},
        {"indented", std::nullopt},
        {"FITS_STANDARD", std::nullopt},   // keys are compared exactly
        {"ratio", "0.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.get(c.key), c.value);
    }
}

TEST(SideSettingsText, TypedValuesFallBackWhenTheTextIsNotOfTheirType)
{
    struct Case { const char* value; bool as_bool; int as_int; double as_double; };
    // Fallbacks: bool true, int -5, double 2.5.
    const Case cases[] = {
        {"1", true, 1, 1.0},          {"0", false, 0, 0.0},        {"Yes", true, -5, 2.5},
        {"OFF", false, -5, 2.5},      {"2", true, 2, 2.0},         {"+7", true, 7, 7.0},
        {"-12", true, -12, -12.0},    {"1.5", true, -5, 1.5},      {"1,5", true, -5, 2.5},
        {"12abc", true, -5, 2.5},     {"", true, -5, 2.5},         {"nan", true, -5, 2.5},
        {"inf", true, -5, 2.5},       {"1e400", true, -5, 2.5},    {"99999999999", true, -5, 99999999999.0},
        {"0x10", true, -5, 2.5},      {"1e3", true, -5, 1000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const SideSettings s = SideSettings::parse(std::string("k = ") + c.value + "\n");
        EXPECT_EQ(s.get_bool("k", true), c.as_bool);
        EXPECT_EQ(s.get_int("k", -5), c.as_int);
        EXPECT_EQ(s.get_double("k", 2.5), c.as_double);
    }
    const SideSettings s = SideSettings::parse("steps = 250\n");
    EXPECT_EQ(s.get_int("steps", 1, 0, 100), 1);   // outside the range asked for
    EXPECT_EQ(s.get_int("steps", 1, 0, 1000), 250);
    EXPECT_EQ(s.get_bool("missing", true), true);
    EXPECT_EQ(s.get_string("missing", "x"), "x");
}

TEST(SideSettingsText, SettingChangesOnlyItsLineAndKeepsTheRest)
{
    SideSettings s = SideSettings::parse(FILE_TEXT);
    s.set_bool("fits_standard", true);
    s.set_int("new_key", 42);
    s.set_string("indi.host", "sky\nbox\t");
    s.set_string("not a key", "ignored");
    s.set_double("ratio", 0.1);
    EXPECT_EQ(s.text(),
              "# written by hand\n"
              "\n"
              "fits_standard = 1\n"                       // shadowed: left as it was
              "indi.host = sky box\n"                     // a value stays on its line
              "focus-steps = 12 # a comment here is part of the value\n"
              "this line has no equals sign\n"
              "bad key = 3\n"
              "=7\n"
              "   # indented comment = 4\n"
              "ratio = 0.1\n"                             // the shortest text that reads back the same
              "fits_standard = 1\n"
              "new_key = 42\n");
    EXPECT_EQ(SideSettings::parse(s.text()).text(), s.text());
}

TEST(SideSettingsText, WrittenTextReadsBackAsItWasWritten)
{
    // Line ends of every kind: what the program writes, it reads back line for line.
    const char* texts[] = {"a = 1\r\n", "fi\r\r\r\r", "a = 1\r\r\nb = 2", "\r\n\r\n", "x\ry = 3\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const std::string written = SideSettings::parse(text).text();
        EXPECT_EQ(SideSettings::parse(written).text(), written);
    }
}
