// Focusing with numbers: the Focus Assistant (command 951) and autofocus (command 952).
#pragma once
#include "store/plane_view.h"

void reset_focus_module();
void register_focus_module();

// A focus frame was read into window_int: the star is measured and the focus window follows it
// (only while the window is open; the focus loop's own figures stay as they are).
void focus_frame_taken();
// A guide frame was measured: the guide star at (X, Y) of FRAME is measured for the focus window
// and followed (only while the window is open); FIRST: the first frame of a guiding run.
void focus_guide_frame_taken(const PlaneView& frame, int x, int y, bool first);
// A picture became the current image: its brightest unsaturated star is measured for the focus
// window (only while the window is open).
void focus_image_taken();
