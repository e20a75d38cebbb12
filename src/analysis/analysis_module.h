// The analysis subsystem's place in the program: the analysis views, photometry, merging with a
// second image (and File Open), the comparison image and the label.
#pragma once

void reset_analysis_module();
void register_analysis_module();
