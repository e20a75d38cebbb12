// The 128 x 128 focus and guide frames are read at the focus window (focus_x, focus_y): 128 sensor
// columns from an even column, 128 rows of one field moved down by focus_y mod 10 rows.
#pragma once

constexpr int FOCUS_FRAME_SIDE = 128;

struct FocusFramePoint {
    int x = 0, y = 0;
    bool inside() const { return x >= 0 && x < FOCUS_FRAME_SIDE && y >= 0 && y < FOCUS_FRAME_SIDE; }
};

// Where the full-frame pixel (X, Y) of the 752 x 580 frame lies in the frame read at the focus window.
FocusFramePoint focus_frame_point(int x, int y);
