// Precession and the planets against worked examples of the textbook of the field (positions of
// date, the planets apparent; libnova leaves out nutation and aberration, some 20 arcseconds).
#include <gtest/gtest.h>

#include "support/sky_angles.h"
#include "telescope/sky_positions.h"

TEST(SkyPositions, PrecessionAndAPlanetMatchWorkedExamples)
{
    // Theta Persei from J2000 to 2028 Nov 13.19 (JD 2462088.69), with its proper motion over the
    // 28.86672 years (+0.03425 s and -0.0895 arcseconds a year).
    const double years = 28.86672;
    const SkyPosition star = precessed_to({hms(2, 44, 11.986 + 0.03425 * years), dms(49, 13, 42.48 - 0.0895 * years)},
                                          2462088.69);
    EXPECT_LT(arcsec_between(star, {hms(2, 46, 11.331), dms(49, 20, 54.54)}), 1.0);
    // Venus on 1992 Dec 20.0 (JD 2448976.5).
    const auto venus = planet_position(902, 2448976.5);
    ASSERT_TRUE(venus);
    EXPECT_LT(arcsec_between(*venus, {hms(21, 4, 41.454), dms(-18, 53, 16.84)}), 60.0);
    EXPECT_FALSE(planet_position(903, 2448976.5));   // 903 would be the Earth
    EXPECT_EQ(planet_name(909), "Pluto");
}
