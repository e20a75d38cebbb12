// The focus star of a frame read at the focus window: the star followed, else the picked star when
// it lies in the frame, else the brightest unsaturated one.
#pragma once
#include <cstdint>

#include "star/star_size.h"

StarSize measure_focus_frame(const uint16_t* frame);
