// The sky as star fields seeded by the pointing: any part of the sensor shows the stars a whole
// frame shows there, the same pointing shows the same stars, another pointing other stars.
#include <gtest/gtest.h>

#include <vector>

#include "sim/sim_config.h"
#include "sim/sky_field.h"

namespace {
struct PointedSky : SkyMotion {
    SkyPointing at;
    SkyOffset offset;
    SkyOffset offset_at(int64_t) override { return offset; }
    double focus_position(int64_t) override { return 0; }
    SkyPointing pointing_at(int64_t) override { return at; }
};

SkyField sky_field(const std::string& keys = "")
{
    SimConfig config;
    std::string error;
    EXPECT_TRUE(config.parse("seeing_jitter = 0\nsub_steps = 1\n" + keys, error)) << error;
    return SkyField(CameraSkyParams::from(config), 3);
}

std::vector<float> signal(const SkyField& field, PointedSky& sky, const FieldRegion& region)
{
    std::vector<float> out;
    field.expected_signal(region, 0, 1000000, sky, out);
    return out;
}

// The sum of the light over a region.
double light(const std::vector<float>& v)
{
    double sum = 0;
    for (float f : v)
        sum += f;
    return sum;
}
}

TEST(SkyTilesTest, WindowsAnywhereOnTheSensorShowTheStarsOfTheWholeField)
{
    const SkyField field = sky_field();
    PointedSky sky;
    const std::vector<float> whole = signal(field, sky, {});
    // The corners, where a window reaches past the margins of the field, and the middle.
    for (const auto& [col0, row0] : {std::pair{0, 0}, {624, 0}, {0, 162}, {624, 162}, {300, 80}}) {
        SCOPED_TRACE(testing::Message() << "window at " << col0 << ", " << row0);
        const FieldRegion window{0, row0, 128, col0, 128};
        const std::vector<float> part = signal(field, sky, window);
        double expected = 0;
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 128; ++c)
                expected += whole[(row0 + r) * 752 + col0 + c];
        EXPECT_NEAR(light(part), expected, 1e-3 * expected + 1);
        EXPECT_GT(expected, 0);
    }
}

TEST(SkyTilesTest, APointingAlwaysShowsItsOwnStars)
{
    const SkyField field = sky_field();
    PointedSky sky;
    sky.at = {5.5, 20.0};
    const std::vector<float> first = signal(field, sky, {});
    sky.at = {12.0, -30.0};
    const std::vector<float> other = signal(field, sky, {});
    sky.at = {5.5, 20.0};
    EXPECT_EQ(signal(field, sky, {}), first);
    EXPECT_NE(other, first);
    // Without tiles every pointing shows the one field of the seed.
    const SkyField one = sky_field("sky.tile_degrees = 0\n");
    const std::vector<float> seed_field = signal(one, sky, {});
    sky.at = {12.0, -30.0};
    EXPECT_EQ(signal(one, sky, {}), seed_field);
}
