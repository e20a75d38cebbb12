// The focus curve's fit on points of known curves: the minimum of a hyperbola found from its
// arms, an outlier left out, and the curves that give no focus.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "focus/focus_curve.h"

namespace {
// Points of size = sqrt(a (x - best)^2 + c^2) at FROM, FROM + STEP, ...; NOISE adds a fixed
// alternating pattern (+, -, +, ...) of that many pixels.
std::vector<FocusPoint> hyperbola(double best, double c, double a, double from, double step, int n, double noise = 0)
{
    std::vector<FocusPoint> out;
    for (int i = 0; i < n; ++i) {
        const double x = from + step * i;
        out.push_back({x, std::sqrt(a * (x - best) * (x - best) + c * c) + (i % 2 ? -noise : noise)});
    }
    return out;
}

TEST(FocusCurve, FitsTheMinimumOfAHyperbola)
{
    struct Case {
        const char* what;
        std::vector<FocusPoint> points;
        double best, tolerance;
    };
    const Case cases[] = {
        {"symmetric", hyperbola(0, 1.2, 0.0004, -160, 40, 9), 0, 0.01},
        {"off-centre, more points on one arm", hyperbola(37, 1.2, 0.0004, -120, 40, 8), 37, 0.01},
        {"noisy", hyperbola(10, 1.2, 0.0004, -150, 40, 9, 0.08), 10, 8},
        {"arms only (the minimum between two points)", hyperbola(-20, 0.5, 0.0009, -200, 60, 7), -20, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CurveFit fit = fit_focus_curve(c.points);
        ASSERT_EQ(fit.status, CurveStatus::Fitted);
        EXPECT_NEAR(fit.best_position, c.best, c.tolerance);
        EXPECT_GT(fit.quality, 0.95);
        for (bool kept : fit.kept)
            EXPECT_TRUE(kept);
    }
}

TEST(FocusCurve, LeavesOutAnOutlier)
{
    auto points = hyperbola(15, 1.2, 0.0004, -145, 40, 9, 0.03);
    points[4].size = 4.0;   // a frame spoilt by a gust, near focus
    const CurveFit fit = fit_focus_curve(points);
    ASSERT_EQ(fit.status, CurveStatus::Fitted);
    EXPECT_FALSE(fit.kept[4]);
    EXPECT_EQ(std::count(fit.kept.begin(), fit.kept.end(), false), 1);
    EXPECT_NEAR(fit.best_position, 15, 5);
    EXPECT_NEAR(fit.best_size, 1.2, 0.1);
}

TEST(FocusCurve, CurvesWithoutFocus)
{
    // Every point on one arm: the minimum lies beyond the positions measured.
    EXPECT_EQ(fit_focus_curve(hyperbola(400, 1.2, 0.0004, 0, 40, 7)).status, CurveStatus::MinimumOutside);
    // Largest in the middle: no minimum at all.
    std::vector<FocusPoint> hump;
    for (int i = 0; i < 7; ++i)
        hump.push_back({i * 40.0, 6.0 - 0.2 * (i - 3) * (i - 3)});
    EXPECT_EQ(fit_focus_curve(hump).status, CurveStatus::NoMinimum);
    // Sizes that jump about without a shape.
    const std::vector<FocusPoint> scatter = {{0, 3},     {40, 2.2},  {80, 3.1}, {120, 2.0},
                                             {160, 3.2}, {200, 2.1}, {240, 3.0}};
    EXPECT_EQ(fit_focus_curve(scatter).status, CurveStatus::PoorFit);
    EXPECT_EQ(fit_focus_curve(hyperbola(0, 1, 0.001, -80, 40, 4)).status, CurveStatus::TooFewPoints);
}
}
