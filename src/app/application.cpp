/*
 * Brings the whole program up and down. start_program first returns every module's variables to
 * their start-up values, then registers all commands and enablers, loads the settings file,
 * decorates the frame when there is one, and builds the cursors, grey palette and test image. The
 * reset must come before registration, because clear_commands inside it would drop anything
 * already registered. The telescope enablers and telescope_button_wanted only see the loaded
 * telescope setting once LoadINIFile has run. end_program only lets the guiding module finish.
 */
#include "guiding/guide_frame_hooks.h"
#include "application.h"

#include "analysis/analysis_module.h"
#include "camera/camera_module.h"
#include "commands/caption.h"
#include "commands/command_ids.h"
#include "commands/commands.h"
#include "commands/stop_poll.h"
#include "display/histogram.h"
#include "display/palette.h"
#include "display/view_commands.h"
#include "display/window_display.h"
#include "files/files_module.h"
#include "files/settings_file.h"
#include "files/settings_values.h"
#include "focus/focus_module.h"
#include "guiding/guiding_module.h"
#include "help_commands.h"
#include "imaging/imaging_module.h"
#include "platform/main_frame.h"
#include "platform/services.h"
#include "processing/processing_module.h"
#include "star/star_module.h"
#include "store/planes.h"
#include "store/store_state.h"
#include "undo_command.h"

#include <cstring>

namespace {
void reset_program_state()
{
    reset_store();
    reset_window_display();
    reset_files_module();
    reset_processing_module();
    reset_star_module();
    reset_analysis_module();
    reset_camera_module();
    reset_guiding_module();
    reset_focus_module();
    clear_commands();
    // Both hook sets are emptied, so callbacks that modules installed before a reset are not
    // called after it.
    stop_poll_hooks = {};
    guide_frame_hooks = {};
    FileName = "(Untitled)";
    std::memset(table, 0, sizeof table);
    most_pop = 0;
}

void register_window_commands()
{
    register_command(cmd::undo_restore_option, undo_restore_option);
    register_command(cmd::Help_Using, Help_Using, CommandKind::Free);
    register_command(cmd::Help_About, Help_About, CommandKind::Free);
    // Without a frame service, exit does nothing.
    register_command(cmd::CmExit, [] { if (services().frame) services().frame->close(); }, CommandKind::Free);
    // The three guiding commands are enabled exactly when telescope is not 'n', the same test
    // telescope_button_wanted makes; the second CommandState field is false for all three.
    const auto telescope_configured = [] { return CommandState{telescope != 'n', false}; };
    register_enabler(cmd::CmTrainGuide, telescope_configured);
    register_enabler(cmd::CmStartGuide, telescope_configured);
    register_enabler(cmd::CmControl, telescope_configured);
}

void register_all_commands()
{
    register_window_commands();
    register_display_commands();
    register_files_module();
    register_processing_module();
    register_star_module();
    register_analysis_module();
    register_camera_module();
    register_imaging_module();
    register_guiding_module();
    register_focus_module();
}
}

bool telescope_button_wanted()
{
    return telescope != 'n';
}

void start_program()
{
    reset_program_state();
    register_all_commands();
    LoadINIFile(INI_FILE);   // at start-up a failed load is not reported
    if (MainFrame* frame = services().frame) {
        frame->set_caption("Skyvane");
        frame->set_telescope_button(telescope_button_wanted());
    }
    reset_cursors();
    build_grey_palette();
    fill_test_image();
    // table is zeroed again after the test image is filled, so nothing the steps above wrote into
    // it survives start-up.
    std::memset(table, 0, sizeof table);
}

void end_program()
{
    end_guiding_module();
}
