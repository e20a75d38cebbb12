// The camera command: the camera dialog, then the exposure sequence it asks for.
#pragma once

// Command 12, "Qv Camera Interface".
void ZR_Control();
// The refresh after a camera frame: end time, calibration history lines, display, autosave.
void CmShowImage();
