// The guider's watch on worked values: when a missing star is reported and given up, and which
// series of corrections count as a runaway.
#include <gtest/gtest.h>

#include <vector>

#include "camera/info_dialog.h"
#include "guiding/guide_watch.h"

namespace {
TEST(GuideWatch, AMissingStarIsReportedOnceAfterTenSecondsAndGivenUpAfterSixty)
{
    reset_guide_watch();
    EXPECT_EQ(star_missing(1000), MissingStar::Waiting);
    EXPECT_EQ(star_missing(10999), MissingStar::Waiting);
    EXPECT_EQ(guide_status, "");
    EXPECT_EQ(star_missing(11000), MissingStar::Warn);
    EXPECT_EQ(guide_status, "Guide star missing for 10 s - no corrections");
    EXPECT_EQ(star_missing(24500), MissingStar::Waiting);   // warned once
    EXPECT_EQ(guide_status, "Guide star missing for 23 s - no corrections");
    EXPECT_EQ(star_missing(60999), MissingStar::Waiting);
    EXPECT_EQ(star_missing(61000), MissingStar::GiveUp);
    // Seen again in time: the status tells how long it was away, and the count starts afresh.
    star_seen(50000);
    EXPECT_EQ(guide_status, "Guide star back after 49 s");
    EXPECT_EQ(star_missing(52000), MissingStar::Waiting);
    EXPECT_EQ(star_missing(62000), MissingStar::Warn);
    // A short gap is not mentioned.
    reset_guide_watch();
    star_missing(0);
    star_seen(5000);
    EXPECT_EQ(guide_status, "");
}

TEST(GuideWatch, RunawayIsAnErrorThatGrowsWithEveryPulseTowardsIt)
{
    struct Case {
        const char* what;
        std::vector<int> errors;   // measured one after the other, each corrected by a pulse
        int moves_percent;         // the move each pulse asks for, in % of its error
        int runaway_at;            // the index of the error that is a runaway, -1 none
    };
    const Case cases[] = {
        {"reversed axis: each pulse doubles the error", {100, 200, 400, 800, 1600}, 100, 3},
        {"the same westwards", {-100, -200, -400, -800}, 100, 3},
        {"three pulses the wrong way, the error still below half a pixel", {100, 200, 300, 450}, 100, -1},
        {"drift faster than small pulses", {300, 320, 340, 360, 380, 400, 420}, 100, -1},
        {"overshooting (rate half the true one)", {800, -800, 800, -800, 800, -800}, 100, -1},
        {"pulses too short to judge", {100, 200, 400, 800, 1600}, 40, -1},
    };
    for (const Case& c : cases) {
        reset_guide_watch();
        int found = -1;
        for (size_t i = 0; i < c.errors.size() && found < 0; ++i) {
            if (runaway(GuideAxis::RA, c.errors[i]))
                found = static_cast<int>(i);
            const int error = c.errors[i] < 0 ? -c.errors[i] : c.errors[i];
            pulse_sent(GuideAxis::RA, c.errors[i], error * c.moves_percent / 100);
        }
        EXPECT_EQ(found, c.runaway_at) << c.what;
    }
}

TEST(GuideWatch, ACorrectionWithoutPulseOrAMissingFrameBreaksTheSeries)
{
    reset_guide_watch();
    for (int error : {100, 200, 400}) {
        EXPECT_FALSE(runaway(GuideAxis::Dec, error));
        pulse_sent(GuideAxis::Dec, error, error);
    }
    pulse_sent(GuideAxis::Dec, 800, 0);   // no pulse on this frame
    EXPECT_FALSE(runaway(GuideAxis::Dec, 1600));
    pulse_sent(GuideAxis::Dec, 1600, 1600);
    star_missing(0);
    EXPECT_FALSE(runaway(GuideAxis::Dec, 3200));
    // The axes are watched apart.
    reset_guide_watch();
    for (int error : {100, 200, 400}) {
        runaway(GuideAxis::RA, error);
        pulse_sent(GuideAxis::RA, error, error);
        EXPECT_FALSE(runaway(GuideAxis::Dec, 0));
        pulse_sent(GuideAxis::Dec, 0, 0);
    }
    EXPECT_TRUE(runaway(GuideAxis::RA, 800));
}
}
