// The light of a star above the background: the samples of a small square box summed less the
// background each; samples outside the plane are left out.
#pragma once
#include <cstdint>

#include "store/plane_view.h"

// The light in the box of (2 x HALF_SIDE + 1)^2 samples around (X, Y) above BACKGROUND (a sample
// level); negative where the box is darker than the background.
int64_t box_flux(const PlaneView& plane, int x, int y, int half_side, int background);
