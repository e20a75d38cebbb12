// What other modules draw over the image in the main window, after the bitmap: each hook places
// its marks with the view's image_to_window. The owning module installs its hook when it
// registers; an empty hook draws nothing.
#pragma once
#include <functional>

#include "platform/painter.h"
#include "view_mapping.h"

struct WindowOverlayHooks {
    std::function<void(Painter&, const View&)> photometry_masks;   // the measured masks
};

extern WindowOverlayHooks window_overlays;
