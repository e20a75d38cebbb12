// Guide training as a step function: the pulses of a run, and the rates and backlash from the
// star's positions as runs on the simulated sky recorded them.
#include <gtest/gtest.h>

#include "guiding/training_steps.h"

namespace {
TEST(TrainingSteps, PulsesGoNorthNorthSouthSouthEastEastWestWestLessEachAxisHysteresis)
{
    const auto pulses = training_pulses(2, 3, 5, {'n', 's', 'e', 'w'});
    const char letters[] = "nnsseeww";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pulses[i].letter, letters[i]) << i;
        EXPECT_EQ(pulses[i].ms, i < 4 ? 2000 - 500 : 2000 - 300) << i;   // Dec first, then RA
    }
    // Swapped directions are the settings' letters, taken as they are.
    const auto swapped = training_pulses(1, 0, 0, {'s', 'n', 'w', 'e'});
    EXPECT_EQ(swapped[0].letter, 's');
    EXPECT_EQ(swapped[4].letter, 'w');
    EXPECT_EQ(swapped[7].ms, 1000);
}

TEST(TrainingSteps, EachPositionIsReadWhereTheResultsExpectIt)
{
    TrainingRecord record;
    for (int i = 0; i < 9; ++i)
        record[i] = {100 + i, 200 + i};
    const TrainingPositions p = training_positions(record);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(p.y[i], 200 + i - 1) << "y" << i << ": the start, then after the Dec pulses";
        EXPECT_EQ(p.x[i], 100 + i + 3) << "x" << i << ": after the last Dec pulse, then after the RA pulses";
    }
}

TEST(TrainingSteps, RecordedRunsGiveTheirRatesAndBacklash)
{
    struct Case {
        const char* run;
        int T;
        TrainingRecord record;
        int slewx, slewy, backlashx, backlashy;
    };
    const Case cases[] = {
        // 2 px/s on both axes, drifting sky, 2-s pulses (LX200 and control box alike).
        {"drifting sky", 2, {{{64, 58}, {64, 62}, {65, 66}, {65, 62}, {65, 58}, {69, 58}, {74, 58}, {70, 58}, {66, 58}}},
         2, 2, 0, 0},
        // A still sky, 1-s pulses: the first north pulse reads one row short, which reads as a
        // Dec backlash of 1.
        {"still sky", 1, {{{64, 58}, {64, 59}, {64, 61}, {64, 59}, {64, 57}, {66, 57}, {68, 57}, {66, 57}, {64, 57}}},
         2, 2, 0, 1},
        // Dec backlash of 3 rows at 4 rows/s: the first south pulse moves 1 row, not 4.
        {"Dec backlash 3", 1, {{{64, 58}, {64, 62}, {64, 66}, {64, 65}, {65, 61}, {67, 61}, {69, 61}, {67, 61}, {65, 61}}},
         2, 4, 0, 3},
        // The star picked on a binned image and measured at half the pick.
        {"binned pick", 2, {{{64, 69}, {63, 70}, {63, 73}, {63, 71}, {63, 67}, {66, 66}, {70, 66}, {69, 67}, {66, 67}}},
         1, 2, 1, 1},
        // A mount that does not move (the program then stores rates of 1).
        {"no movement", 2, {{{64, 58}, {64, 57}, {64, 57}, {64, 57}, {64, 57}, {64, 57}, {64, 57}, {64, 57}, {64, 57}}},
         0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TrainingResults r = training_results(c.record, c.T);
        EXPECT_EQ(r.slewx, c.slewx) << c.run;
        EXPECT_EQ(r.slewy, c.slewy) << c.run;
        EXPECT_EQ(r.backlashx, c.backlashx) << c.run;
        EXPECT_EQ(r.backlashy, c.backlashy) << c.run;
    }
}
}
