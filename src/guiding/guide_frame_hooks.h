// Work above guiding that each measured guide frame feeds: the Focus Assistant measures the
// guide star's size while guiding goes on. Filled by the imaging module; empty means off.
#pragma once
#include <functional>

#include "store/plane_view.h"

struct GuideFrameHooks {
    // FRAME holds the guide star at (X, Y); FIRST: the first frame of a guiding run.
    std::function<void(const PlaneView& frame, int x, int y, bool first)> star_measured;
};
extern GuideFrameHooks guide_frame_hooks;
