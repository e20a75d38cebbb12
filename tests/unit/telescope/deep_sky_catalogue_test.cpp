// The carried catalogue against positions published elsewhere (J2000, to the arcminute: the centre
// of an extended object differs a little between catalogues).
#include <gtest/gtest.h>

#include "support/sky_angles.h"
#include "telescope/deep_sky_catalogue.h"

// Each case looks its number up in the catalogue its letter picks ('m' Messier, any other letter
// NGC). It must find an object within 1.5 arcminutes of the published J2000 position and with the
// exact name. M31 and NGC 224 carry the same published position.
TEST(DeepSkyCatalogue, KnownObjectsAreWhereOtherCataloguesPutThem)
{
    struct Case {
        char catalogue;
        int number;
        SkyPosition j2000;
        const char* name;
    } cases[] = {
        {'m', 1, {hms(5, 34, 31.9), dms(22, 0, 52)}, "M1"},
        {'m', 31, {hms(0, 42, 44.3), dms(41, 16, 9)}, "M31"},
        {'m', 13, {hms(16, 41, 41.2), dms(36, 27, 35)}, "M13"},
        {'m', 45, {hms(3, 47, 24), dms(24, 7, 0)}, "M45"},   // no NGC number
        {'m', 110, {hms(0, 40, 22.1), dms(41, 41, 7)}, "M110"},
        {'n', 1, {hms(0, 7, 15.8), dms(27, 42, 29)}, "NGC 1"},
        {'n', 224, {hms(0, 42, 44.3), dms(41, 16, 9)}, "NGC 224"},
        {'n', 6720, {hms(18, 53, 35.1), dms(33, 1, 45)}, "NGC 6720"},
        {'n', 7009, {hms(21, 4, 10.8), dms(-11, 21, 48)}, "NGC 7009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = c.catalogue == 'm' ? messier_object(c.number) : ngc_object(c.number);
        ASSERT_TRUE(object);
        EXPECT_LT(arcmin_between(object->j2000, c.j2000), 1.5);
        EXPECT_EQ(object->name, c.name);
    }
}

// The scan runs from -1 to 7900, so numbers just outside both ranges (-1, 0, 111, 7841 upward) are
// asked as well, and any hit there fails the range check.
TEST(DeepSkyCatalogue, EveryNumberOfBothCataloguesIsThereAndNoOther)
{
    int messier = 0, ngc = 0;
    for (int n = -1; n <= 7900; ++n) {
        if (const auto m = messier_object(n)) {
            ++messier;
            EXPECT_TRUE(n >= 1 && n <= 110 && n != 102) << n;   // M102 is no object of its own
        }
        if (const auto g = ngc_object(n)) {
            ++ngc;
            EXPECT_TRUE(n >= 1 && n <= 7840) << n;
            // Every NGC entry must have an RA in [0, 24) hours and a declination within ±90
            // degrees.
            EXPECT_TRUE(g->j2000.ra_hours >= 0 && g->j2000.ra_hours < 24 && std::abs(g->j2000.dec_degrees) <= 90) << n;
        }
    }
    // 110 Messier numbers less M102 leaves 109; the NGC holds every number from 1 to 7840.
    EXPECT_EQ(messier, 109);
    EXPECT_EQ(ngc, 7840);
}
