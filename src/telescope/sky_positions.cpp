/*
 * Turns catalogue positions into coordinates of date with libnova: julian_day gives a moment as a
 * Julian day, precessed_to moves a J2000 position to that day, and planet_position looks the
 * number up in a fixed table and precesses libnova's result the same way.
 */
#include "sky_positions.h"

#include <libnova/julian_day.h>
#include <libnova/jupiter.h>
#include <libnova/mars.h>
#include <libnova/mercury.h>
#include <libnova/neptune.h>
#include <libnova/pluto.h>
#include <libnova/precession.h>
#include <libnova/saturn.h>
#include <libnova/uranus.h>
#include <libnova/venus.h>

namespace {
// Julian day of the standard epoch J2000.0, the starting point of every precession here.
constexpr double J2000 = 2451545.0;

struct Planet {
    int number;
    const char* name;
    void (*position)(double, ln_equ_posn*);
};
constexpr Planet PLANETS[] = {
    {901, "Mercury", ln_get_mercury_equ_coords}, {902, "Venus", ln_get_venus_equ_coords},
    {904, "Mars", ln_get_mars_equ_coords},       {905, "Jupiter", ln_get_jupiter_equ_coords},
    {906, "Saturn", ln_get_saturn_equ_coords},   {907, "Uranus", ln_get_uranus_equ_coords},
    {908, "Neptune", ln_get_neptune_equ_coords}, {909, "Pluto", ln_get_pluto_equ_coords},
};

// Linear search of the table; 903 and any other unlisted number give null.
const Planet* planet(int number)
{
    for (const Planet& p : PLANETS)
        if (p.number == number)
            return &p;
    return nullptr;
}
}

double julian_day(std::time_t moment)
{
    return ln_get_julian_from_timet(&moment);
}

SkyPosition precessed_to(SkyPosition j2000, double jd)
{
    // libnova works in degrees, so RA hours are multiplied by 15 on the way in and divided by 15
    // on the way out.
    ln_equ_posn mean{j2000.ra_hours * 15, j2000.dec_degrees};
    ln_equ_posn of_date{};
    ln_get_equ_prec2(&mean, J2000, jd, &of_date);
    return {of_date.ra / 15, of_date.dec};
}

std::optional<SkyPosition> planet_position(int number, double jd)
{
    const Planet* p = planet(number);
    if (!p)
        return std::nullopt;
    // libnova gives the planets for the mean equinox of J2000.
    ln_equ_posn at{};
    p->position(jd, &at);
    return precessed_to({at.ra / 15, at.dec}, jd);
}

std::string planet_name(int number)
{
    const Planet* p = planet(number);
    return p ? p->name : "";
}
