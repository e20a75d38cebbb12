// The size of a star for focusing: half-flux radius, FWHM, peak, centroid and light, measured in
// a box of a plane above a given background. Pure: the plane, the box and the background in, the
// figures out.
#pragma once
#include <cstdint>

#include "store/plane_view.h"

// Samples at or above this level are taken as saturated (the camera clips at 65535; a stretched
// focus frame clips a little below).
constexpr uint16_t STAR_SATURATION = 65000;

enum class StarSizeStatus {
    Measured,
    NoStar,     // no light above the background in the box
    EmptyBox,   // the box does not overlap the plane
};

// A box of the plane, edges included: columns X0..X1, rows Y0..Y1.
struct StarBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static StarBox around(int x, int y, int half_side)
    {
        return {x - half_side, y - half_side, x + half_side, y + half_side};
    }
};

struct StarSize {
    StarSizeStatus status = StarSizeStatus::NoStar;
    double hfr = 0;           // radius holding half the star's light, pixels
    double fwhm = 0;          // full width at half maximum, pixels
    double peak = 0;          // brightest sample above the background
    double x = 0, y = 0;      // centroid of the light, plane coordinates (pixel centres are whole)
    double flux = 0;          // light above the background in the box
    bool saturated = false;   // a sample of the box reached STAR_SATURATION
    bool clipped = false;     // the box reached past the plane's edge: the figures are of a part
};

// ROW_SCALE: the height of a row in pixel widths (2 for the camera's focus and guide frames,
// which read every other sensor row); radii and widths are in pixel widths.
StarSize measure_star_size(const PlaneView& plane, StarBox box, double background, double row_scale = 1.0);

// The position of the brightest star of the plane whose peak stays below STAR_SATURATION: the
// brightest 3 x 3 sum of samples around a local peak, none saturated, at least MARGIN samples
// inside the plane.
// False when no sum stands above 9 x BACKGROUND by more than MIN_EXCESS.
bool find_focus_star(const PlaneView& plane, double background, int margin, double min_excess, int& x, int& y);

// The background of a plane: its median sample.
double plane_median(const PlaneView& plane);
