// What the standard FITS writer and reader agree on beyond the keywords themselves: units, the
// mark of the program's processing steps among the HISTORY cards, the image types.
#pragma once
#include <string>

constexpr double MM_PER_INCH = 25.4;
// A processing step of the image (a row of the processing history) as a HISTORY card:
// "HISTORY Skyvane: Dark Frame Subtracted". Other HISTORY cards hold the free history text.
constexpr const char* SKYVANE_STEP = "Skyvane: ";
// Columns 9 to 80 of a HISTORY or COMMENT card: a long free text is cut into pieces of this size.
constexpr size_t FREE_TEXT_CARD = 72;

// The aperture of the FITS details is an area in square inches; APTDIA is the diameter in
// millimetres of a clear circle of that area.
double aperture_diameter_mm(double area_sq_in);
double aperture_area_sq_in(double diameter_mm);
// IMAGETYP of another program as one of "Light Frame", "Dark Frame", "Flat Frame" when it names
// one of those (in any of the usual spellings); any other text as it is.
std::string image_type_of(const std::string& text);
// The two COMMENT cards CFITSIO puts into every primary header it makes.
bool is_cfitsio_boilerplate(const std::string& comment);
