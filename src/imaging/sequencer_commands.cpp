/*
 * Registers the camera command and the two calibration-file commands with the command table under
 * their numbers.
 */
#include "sequencer_commands.h"

#include "commands/commands.h"
#include "calibration.h"
#include "sequencer.h"

void register_sequencer_commands()
{
    register_command(12, ZR_Control);
    register_command(104, CmDarkFile);
    register_command(122, CmFlatField);
}
