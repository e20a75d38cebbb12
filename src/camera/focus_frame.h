// The focus window on the sensor: where focus and guide frames are read (focus_x, focus_y).
#pragma once

// Command 25: the next left click places the focus window.
void CmFocusFrame();
// Command 26: the focus window back at its default place.
void CmFocusFrameReset();
