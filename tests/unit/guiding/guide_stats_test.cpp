// The guiding statistics as a table of error series, the running form against the span form,
// and the pixel scale.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "guiding/guide_stats.h"

namespace {
struct StatsCase {
    const char* name;
    std::vector<GuideError> errors;
    GuideStats expected;
};

void expect_stats(const GuideStats& s, const GuideStats& e)
{
    EXPECT_EQ(s.frames, e.frames);
    EXPECT_NEAR(s.rms_x, e.rms_x, 1e-9);
    EXPECT_NEAR(s.rms_y, e.rms_y, 1e-9);
    EXPECT_NEAR(s.rms_total, e.rms_total, 1e-9);
    EXPECT_NEAR(s.peak_x, e.peak_x, 1e-9);
    EXPECT_NEAR(s.peak_y, e.peak_y, 1e-9);
}
}

TEST(GuideStatsTest, RmsAboutTheMeanAndPeakOfEachAxis)
{
    const std::vector<StatsCase> cases = {
        {"no frames", {}, {0, 0, 0, 0, 0, 0}},
        {"one frame: no scatter, its size is the peak", {{0.5, -0.25}}, {1, 0, 0, 0, 0.5, 0.25}},
        {"plus and minus one in x, still y", {{1, 0}, {-1, 0}}, {2, 1, 0, 1, 1, 0}},
        // A steady offset is no scatter, but it is the peak.
        {"steady offset", {{2, -3}, {2, -3}, {2, -3}}, {3, 0, 0, 0, 2, 3}},
        // x: mean 1, deviations -1, 1 -> rms 1; y: 3 and -1 around 1 -> 2; total sqrt 5.
        {"both axes", {{0, 3}, {2, -1}}, {2, 1, 2, std::sqrt(5.0), 2, 3}},
        {"a negative peak counts by its size", {{0.1, 0}, {-4, 0}}, {2, 2.05, 0, 2.05, 4, 0}},
    };
    for (const StatsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GuideStats s = guide_stats(c.errors);
        RunningGuideStats running;
        for (const GuideError& e : c.errors)
            running.add(e);
        expect_stats(s, c.expected);
        // The running form gives what the span form gives.
        expect_stats(running.stats(), s);
    }
}

TEST(GuideStatsTest, RunningStatsStayExactFarFromZeroAndClear)
{
    RunningGuideStats running;
    std::vector<GuideError> errors;
    for (int i = 0; i < 1000; ++i)
        errors.push_back({100.0 + (i % 2 ? 0.2 : -0.2), -50.0 + (i % 3) * 0.1});
    for (const GuideError& e : errors)
        running.add(e);
    const GuideStats s = guide_stats(errors);
    EXPECT_NEAR(s.rms_x, 0.2, 1e-9);
    EXPECT_NEAR(running.stats().rms_x, s.rms_x, 1e-6);
    EXPECT_NEAR(running.stats().rms_y, s.rms_y, 1e-6);
    running.clear();
    EXPECT_EQ(running.stats().frames, 0);
    EXPECT_EQ(running.stats().peak_x, 0);
}

TEST(GuideStatsTest, PixelScaleFromTheFocalLengthInInches)
{
    EXPECT_FALSE(guide_pixel_scale(0).known);
    EXPECT_FALSE(guide_pixel_scale(-10).known);
    EXPECT_FALSE(guide_pixel_scale(NAN).known);
    // 1000 mm: 11.6 um is 2.393", a field row of 22.4 um 4.620".
    const PixelScale scale = guide_pixel_scale(1000 / 25.4);
    ASSERT_TRUE(scale.known);
    EXPECT_NEAR(scale.x, 2.3927, 1e-3);
    EXPECT_NEAR(scale.y, 4.6203, 1e-3);
    const GuideStats px{10, 0.5, 0.25, std::hypot(0.5, 0.25), 1, 2};
    const GuideStats arc = in_arcseconds(px, scale);
    EXPECT_NEAR(arc.rms_x, 0.5 * scale.x, 1e-9);
    EXPECT_NEAR(arc.rms_y, 0.25 * scale.y, 1e-9);
    EXPECT_NEAR(arc.rms_total, std::hypot(arc.rms_x, arc.rms_y), 1e-9);
    EXPECT_NEAR(arc.peak_y, 2 * scale.y, 1e-9);
    EXPECT_EQ(arc.frames, 10);
}
