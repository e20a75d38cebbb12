/*
 * Sums every sample of the square box less the background, skipping samples that fall outside the
 * plane, so a box at an edge counts only its inside part.
 */
#include "box_flux.h"

int64_t box_flux(const PlaneView& plane, int x, int y, int half_side, int background)
{
    int64_t flux = 0;
    for (int r = y - half_side; r <= y + half_side; ++r)
        for (int k = x - half_side; k <= x + half_side; ++k)
            if (plane.contains(k, r))
                flux += plane.at(k, r) - background;
    return flux;
}
