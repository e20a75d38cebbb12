/*
 * Conversions and text tests shared by the standard FITS reader and writer: aperture area against
 * diameter, the image-type names, and the recognition of CFITSIO's own comment cards.
 */
#include "standard_fits_keys.h"

#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;

std::string lower(std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
}

// Diameter in millimetres of a circle with the given area: π square inches is a radius of 1 inch,
// which gives 50.8 mm.
double aperture_diameter_mm(double area_sq_in)
{
    return 2.0 * std::sqrt(area_sq_in / PI) * MM_PER_INCH;
}

// The inverse: 50.8 mm is a radius of 1 inch, which gives π square inches.
double aperture_area_sq_in(double diameter_mm)
{
    const double radius_in = diameter_mm / MM_PER_INCH / 2.0;
    return PI * radius_in * radius_in;
}

// Only ASCII letters are lowered. "dark" is tested first, so "Dark Flat" gives "Dark Frame".
// "OBJECT" and an empty text give "Light Frame", and "Bias" stays "Bias".
std::string image_type_of(const std::string& text)
{
    const std::string t = lower(text);
    if (t.find("dark") != std::string::npos)
        return "Dark Frame";
    if (t.find("flat") != std::string::npos)
        return "Flat Frame";
    if (t.empty() || t.find("light") != std::string::npos || t == "object" || t == "science")
        return "Light Frame";
    return text;
}

bool is_cfitsio_boilerplate(const std::string& comment)
{
    // Prefix tests on the card text after column 8, which is why both texts begin with two spaces.
    return comment.rfind("  FITS (Flexible Image Transport System) format is", 0) == 0 ||
           comment.rfind("  and Astrophysics', volume 376, page 359; bibcode", 0) == 0;
}
