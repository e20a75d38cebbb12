/*
 * Connects the File commands to the program: reset_files_module returns the settings, raw-file,
 * FITS and autosave state to their start values. register_files_module enters each File command,
 * plus the Copy enabler, into the command table.
 */
#include "files_module.h"

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "autosave.h"
#include "export_commands.h"
#include "fits_dialog.h"
#include "fits_file.h"
#include "ini_dialog.h"
#include "raw_file.h"
#include "settings_file.h"
#include "settings_values.h"

void reset_files_module()
{
    reset_settings_values();
    reset_raw_file_state();
    reset_fits_state();
    reset_autosave_state();
    // The time-zone rule is applied after the settings values have been reset.
    set_time_zone_rule();
    Show_Interface_Details = 0;
}

void register_files_module()
{
    // Most commands here are registered as CommandKind::Free; CmEditFITSText and CmINI take
    // register_command's default kind.
    register_command(cmd::CmFileSave, CmFileSave, CommandKind::Free);
    register_command(cmd::CmTifSave, CmTifSave, CommandKind::Free);
    register_command(cmd::CmFITSSave, CmFITSSave, CommandKind::Free);
    register_command(cmd::CmSaveAsFits, CmSaveAsFits, CommandKind::Free);
    register_command(cmd::CmFileDelete, CmFileDelete, CommandKind::Free);
    register_command(cmd::CmEditFITSText, CmEditFITSText);   // reloads every setting
    register_command(cmd::CmViewFITSText, CmViewFITSText, CommandKind::Free);
    register_command(cmd::CmINI, CmINI);
    register_command(cmd::CmCopy, CmCopy, CommandKind::Free);
    register_command(cmd::CmPrint, CmPrint, CommandKind::Free);
    register_command(cmd::CmPrintSetup, CmPrintSetup, CommandKind::Free);
    // Copy is enabled according to CeCopy; the second field is always false.
    register_enabler(cmd::CmCopy, [] { return CommandState{CeCopy(), false}; });
}
