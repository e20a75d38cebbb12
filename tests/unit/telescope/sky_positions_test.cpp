// Precession and the planets against worked examples of the textbook of the field (positions of
// date, the planets apparent; libnova leaves out nutation and aberration, some 20 arcseconds).
#include <gtest/gtest.h>

#include <cmath>

#include "telescope/sky_positions.h"

namespace {
double hms(double h, double m, double s) { return h + m / 60 + s / 3600; }
double dms(double d, double m, double s) { return (d < 0 ? -1 : 1) * (std::abs(d) + m / 60 + s / 3600); }

// The separation in arcseconds.
double separation(SkyPosition a, SkyPosition b)
{
    const double r = M_PI / 180;
    const double c = std::sin(a.dec_degrees * r) * std::sin(b.dec_degrees * r) +
                     std::cos(a.dec_degrees * r) * std::cos(b.dec_degrees * r) *
                         std::cos((a.ra_hours - b.ra_hours) * 15 * r);
    return std::acos(std::min(1.0, c)) / r * 3600;
}
}

TEST(SkyPositions, PrecessionAndAPlanetMatchWorkedExamples)
{
    // Theta Persei from J2000 to 2028 Nov 13.19 (JD 2462088.69), with its proper motion over the
    // 28.86672 years (+0.03425 s and -0.0895 arcseconds a year).
    const double years = 28.86672;
    const SkyPosition star = precessed_to({hms(2, 44, 11.986 + 0.03425 * years), dms(49, 13, 42.48 - 0.0895 * years)},
                                          2462088.69);
    EXPECT_LT(separation(star, {hms(2, 46, 11.331), dms(49, 20, 54.54)}), 1.0);
    // Venus on 1992 Dec 20.0 (JD 2448976.5).
    const auto venus = planet_position(902, 2448976.5);
    ASSERT_TRUE(venus);
    EXPECT_LT(separation(*venus, {hms(21, 4, 41.454), dms(-18, 53, 16.84)}), 60.0);
    EXPECT_FALSE(planet_position(903, 2448976.5));   // 903 would be the Earth
    EXPECT_EQ(planet_name(909), "Pluto");
}
