// The simulated sky in tiles of star fields: a small region renders the same light as the same
// samples of a whole field, wherever the region lies and however sharp the stars are.
#include <gtest/gtest.h>

#include <vector>

#include "sim/sky_field.h"
#include "sim/sky_motion.h"

namespace {
TEST(SkyField, ARegionShowsTheStarsOfTheWholeField)
{
    CameraSkyParams p;
    p.seeing_fwhm = 1.0;   // sharp stars: the reach around each star is small
    p.star_count = 1000;
    const SkyField sky(p, 10);
    StillSky still;
    FieldRegion whole;   // field E, all of it
    std::vector<float> all, part;
    sky.expected_signal(whole, 0, 1000000, still, all);
    // Windows at the corners and the middle of the field, as focus and guide frames read them.
    const int corners[][2] = {{0, 0}, {0, 624}, {162, 0}, {162, 624}, {80, 300}};
    for (const auto& corner : corners) {
        SCOPED_TRACE(testing::Message() << "window at row " << corner[0] << ", column " << corner[1]);
        FieldRegion window;
        window.row0 = corner[0];
        window.rows = 128;
        window.col0 = corner[1];
        window.cols = 128;
        sky.expected_signal(window, 0, 1000000, still, part);
        double missing = 0;
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 128; ++c)
                missing += all[static_cast<size_t>(corner[0] + r) * 752 + corner[1] + c] - part[r * 128 + c];
        EXPECT_NEAR(missing, 0, 1);
    }
}
}
