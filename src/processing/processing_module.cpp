/*
 * Registers the Contrast and Filters menu commands and resets the state those modules share. Three
 * commands go through local wrappers that set the dialog's starting values in the shared globals,
 * run the dialog and call the kernel only on OK; the rest are registered directly.
 */
#include "processing_module.h"

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "filters.h"
#include "windows/progress_dialog.h"
#include "stretch.h"
#include "stretch_dialogs.h"

namespace {
// Each wrapper sets the defaults before the dialog opens, because the dialog reads and edits these
// globals directly.
void CmContrastNormal()
{
    black = 0;
    white = 255;
    TStretchDialog dialog;
    if (dialog.Execute() == IDOK)
        ContrastNormal();
}

void CmContrastPower()
{
    // The stretch runs only on OK and only with a power other than the 1.0 set here.
    power_str = 1.0;
    TPowerDialog dialog;
    if (dialog.Execute() == IDOK && power_str != 1.0)
        ContrastPower();
}

void CmContrastVarnel()
{
    white = 25;
    TNonLiniarDialog dialog;
    if (dialog.Execute() == IDOK)
        ContrastVarnel();
}
}

// Progress, stretch and filter state are cleared together, so a reset leaves no table, level or
// venetian toggle from earlier work.
void reset_processing_module()
{
    reset_progress_state();
    reset_stretch_state();
    reset_filter_state();
}

void register_processing_module()
{
    // Contrast menu.
    register_command(cmd::CmContrastNormal, CmContrastNormal);
    register_command(cmd::CmContrastPower, CmContrastPower);
    register_command(cmd::CmContrastSine, ContrastSine);
    register_command(cmd::CmContrastBackGround, ContrastBackground);
    register_command(cmd::CmContrastVarnel, CmContrastVarnel);
    register_command(cmd::CmContrastLog, logstretch);
    register_command(cmd::CmContrastAntiLog, antilog);
    register_command(cmd::CmContrastInvert, ContrastInvert);
    register_command(cmd::contrast_stretch, contrast_stretch);
    // Filters menu.
    register_command(cmd::unsharp_enhance, unsharp_enhance);
    register_command(cmd::highlow_enhance, highlow_enhance);
    register_command(cmd::highhigh_enhance, highhigh_enhance);
    register_command(cmd::smoothsharp_enhance, smoothsharp_enhance);
    register_command(cmd::median_enhance, median_enhance);
    register_command(cmd::gaussian_enhance, gaussian_enhance);
    register_command(cmd::lowpass_enhance, lowpass_enhance);
    register_command(cmd::basrelief_enhance, basrelief_enhance);
    register_command(cmd::gradient_enhance, gradient_enhance);
    register_command(cmd::venetian_enhance, venetian_enhance);
}
