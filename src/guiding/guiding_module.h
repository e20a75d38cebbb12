// The guiding subsystem's place in the program: its start-up values and its commands.
#pragma once

// Restores the subsystem's variables to their start-up values.
void reset_guiding_module();
// Registers the subsystem's commands and enablers.
void register_guiding_module();
// The program ends: a run still going ends, and the guide log gets its last line.
void end_guiding_module();
