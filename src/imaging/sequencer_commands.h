// The exposure sequencer's commands: the camera command and the choice of the calibration files.
#pragma once

void register_sequencer_commands();
