/*
 * Registers the camera command and the dark and flat file commands, and passes each measured guide
 * star to the focus module.
 */
#include "imaging_module.h"

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "calibration.h"
#include "focus/focus_module.h"
#include "guiding/guide_frame_hooks.h"
#include "sequencer.h"

void register_imaging_module()
{
    register_command(cmd::ZR_Control, ZR_Control);
    register_command(cmd::CmDarkFile, CmDarkFile);
    register_command(cmd::CmFlatField, CmFlatField);
    // This is an assignment, so any handler stored here earlier is replaced.
    guide_frame_hooks.star_measured = focus_guide_frame_taken;
}
