// Focusing with numbers: the Focus Assistant (command 951) and autofocus (command 952).
#pragma once

void reset_focus_module();
void register_focus_module();

// A focus frame was read into window_int: the star is measured and the focus window follows it
// (only while the window is open; the focus loop's own figures stay as they are).
void focus_frame_taken();
// A picture became the current image: its brightest unsaturated star is measured for the focus
// window (only while the window is open).
void focus_image_taken();
