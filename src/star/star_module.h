// The star subsystem's place in the program: the centroid's state and the pick mode.
#pragma once

void reset_star_module();
void register_star_module();
