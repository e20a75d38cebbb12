// Where to point for a GoTo on a mount that takes coordinates of date: J2000 positions precessed
// to the moment, and the planets computed for it (libnova).
#pragma once
#include <ctime>
#include <optional>
#include <string>

struct SkyPosition {
    double ra_hours = 0, dec_degrees = 0;
};

// The Julian day of a moment.
double julian_day(std::time_t moment);
// A J2000 position as of the Julian day JD.
SkyPosition precessed_to(SkyPosition j2000, double jd);
// The planet of the hand box's numbers (901 Mercury, 902 Venus, 904 Mars ... 909 Pluto) as seen
// from the Earth at JD, and its name; nothing for another number.
std::optional<SkyPosition> planet_position(int number, double jd);
std::string planet_name(int number);
