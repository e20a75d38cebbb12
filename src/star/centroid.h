// The centroid of a star in a small square window of a plane: the plane, the window and the
// precision in, the result out; no program state and no messages (find_centre shows those).
#pragma once
#include "store/plane_view.h"

constexpr int MAX_CENTRE_RADIUS = 15;   // the window holds at most (2 x 15 + 1)^2 samples

enum class CentroidStatus {
    Measured,
    NothingFound,    // no sample above the background threshold, or none above the window's mean
    BadRadius,       // the radius is not between 0 and MAX_CENTRE_RADIUS
    OutsidePlane,    // the window does not lie wholly inside the plane
    Overexposed,     // nothing above the threshold, and the brightest sample above 65000
};

// Whole pixels (rounded), or whole pixels and tenths (truncated).
enum class CentrePrecision { WholePixel, Tenths };

struct Centroid {
    CentroidStatus status = CentroidStatus::NothingFound;
    int x = 0, y = 0;          // in the plane's coordinates (Measured only)
    int xdec = 0, ydec = 0;    // tenths, 0 to 9; 0 in whole pixels
    int background_bin = -1;   // fullest bin of the window's samples / 16; -1 when it was not read
};

// The centroid of the window of radius RAD around (STARTX, STARTY): above the background bin
// plus two percent, weighted by each sample's excess over the window's mean.
Centroid measure_centroid(const PlaneView& plane, int startx, int starty, int rad, CentrePrecision precision);
