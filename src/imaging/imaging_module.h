// The imaging subsystem's place in the program: the camera command with its exposure sequence,
// and the choice of the calibration files.
#pragma once

void register_imaging_module();
