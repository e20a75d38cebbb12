/*
 * Ties the guiding subsystem into the program: one call returns each of its parts to start-up
 * values, one binds its commands to their ids, and one, at exit, ends a run still open and closes
 * the guide log.
 */
#include "guiding_module.h"

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "guide_graph.h"
#include "guide_log.h"
#include "guide_record.h"
#include "guide_training.h"
#include "guiding/info_dialog.h"
#include "guiding_loop.h"
#include "self_guiding.h"
#include "stacking.h"
#include "telescope/telescope_dialogs.h"
#include "telescope/telescope_protocol.h"

void reset_guiding_module()
{
    reset_telescope_protocol();
    reset_telescope_dialogs();
    reset_guide_training();
    reset_guiding_loop();
    // The offsets and the reference cross are cleared here, since reset_guiding_loop leaves x3, y3
    // and guide_ref::x1, y1 as they were.
    x3 = y3 = 0;
    guide_ref::x1 = guide_ref::y1 = 0;
    forget_guide_graph();
    reset_guide_record();
    reset_guide_log();
}

void end_guiding_module()
{
    guide_record().end_run();
    close_guide_log();
}

void register_guiding_module()
{
    register_command(cmd::CmTrainGuide, CmTrainGuide);
    register_command(cmd::CmStartGuide, CmStartGuide);
    register_command(cmd::CmControl, CmControl);
    register_command(cmd::GuideTelescope, GuideTelescope);
    // The graph may open while training or guiding runs.
    register_command(cmd::CmGuideGraph, CmGuideGraph, CommandKind::Free);
}
