// The current image as the user meets it: the samples every command saves and processes, its
// geometry, and what the main window shows of it.
#pragma once
#include <cstdint>
#include <vector>

#include "display/window_display.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"

struct CurrentImage {
    std::vector<uint16_t> samples;
    int width = 0, height = 0;
    bool operator==(const CurrentImage&) const = default;
};

inline CurrentImage current_image()
{
    return {std::vector<uint16_t>(image_int, image_int + PLANE_SAMPLES), width1, height1};
}

// The window's bitmap is the current image at its own size: the high byte of every sample.
inline bool window_shows_current_image()
{
    if (!Dib || Dib->width != width1 || Dib->height != height1)
        return false;
    for (int i = 0; i < width1 * height1; ++i)
        if (Dib->pixels[static_cast<size_t>(i)] != image_int[i] >> 8)
            return false;
    return true;
}
