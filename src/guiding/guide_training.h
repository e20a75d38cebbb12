// "Train Auto-Guiding": eight timed pulses (north, north, south, south, east, east, west, west)
// with a guide frame after each, from which the mount's rates and backlash are measured and saved.
#pragma once
#include <cstdint>

#include "guiding/training_steps.h"   // the step function a training run feeds

extern int fst_run;   // no training with the control box has run yet in this program run

void reset_guide_training();

// The training run for the star picked on the image plane FREDPTR; the guide frames go to the
// camera's window plane, and the window shows the picture again afterwards.
void do_CmTrainGuide(uint16_t* fredptr);
// Command 22.
void CmTrainGuide();
// Command 889: one guide frame during training, shown in the main window (from the window
// plane: the current image is not touched).
void GuideTelescope();
