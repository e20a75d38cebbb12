// Angles on the sky for the tests: sexagesimal values and the separation of two positions.
#pragma once
#include <algorithm>
#include <cmath>

#include "telescope/sky_positions.h"

inline double hms(double h, double m, double s) { return h + m / 60 + s / 3600; }
// The sign of D applies to the whole angle, so dms(-5, 30, 0) is -5.5. A negative angle smaller
// than one degree comes out positive, since -0 counts as not below zero.
inline double dms(double d, double m, double s) { return (d < 0 ? -1 : 1) * (std::abs(d) + m / 60 + s / 3600); }

inline double arcsec_between(SkyPosition a, SkyPosition b)
{
    const double r = M_PI / 180;
    const double c = std::sin(a.dec_degrees * r) * std::sin(b.dec_degrees * r) +
                     std::cos(a.dec_degrees * r) * std::cos(b.dec_degrees * r) *
                         std::cos((a.ra_hours - b.ra_hours) * 15 * r);
    // Uses the spherical law of cosines. The min keeps rounding above 1 from making acos return
    // NaN.
    return std::acos(std::min(1.0, c)) / r * 3600;
}
inline double arcmin_between(SkyPosition a, SkyPosition b) { return arcsec_between(a, b) / 60; }
