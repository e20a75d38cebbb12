// Numbers typed into a dialog's number field: what is a number, in units of its last decimal.
#include <gtest/gtest.h>

#include "platform/typed_number.h"

TEST(TypedNumber, ReadsDecimalNumbersInUnitsOfTheLastDecimal)
{
    struct Case { const char* text; int decimals; std::optional<int64_t> units; };
    const Case cases[] = {
        {"30", 0, 30},        {" 7 ", 0, 7},         {"+5", 0, 5},          {"-3", 0, -3},
        {"007", 0, 7},        {"2.4", 0, 2},         {"2.5", 0, 3},         {"1.55", 1, 16},
        {"1.54", 1, 15},      {".6", 1, 6},          {"3", 1, 30},          {"-0.25", 1, -3},
        {"", 0, std::nullopt}, {"  ", 0, std::nullopt}, {"-", 0, std::nullopt}, {".", 1, std::nullopt},
        {"ten", 0, std::nullopt}, {"1e3", 0, std::nullopt}, {"0x10", 0, std::nullopt}, {"1.2.3", 1, std::nullopt},
        {"4 5", 0, std::nullopt}, {"12a", 0, std::nullopt},
        // far beyond any bound: held, so a clamp still sees which side it lies on
        {"99999999999999999999999", 0, 1'000'000'000'000'000}, {"-99999999999999999999999", 1, -1'000'000'000'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_typed_number(c.text, c.decimals), c.units) << '"' << c.text << "\" with " << c.decimals;
}
