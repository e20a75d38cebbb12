/*
 * Maps a full-frame pixel into the focus frame. Columns shift by focus_x rounded down to even;
 * rows are halved to one field, then shifted by focus_y plus focus_y mod 10.
 */
#include "focus_window.h"

#include "flags.h"

FocusFramePoint focus_frame_point(int x, int y)
{
    return {x - focus_x + focus_x % 2, y / 2 - focus_y - focus_y % 10};
}
