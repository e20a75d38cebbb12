/*
 * Handles the view menu commands, which flip display globals and rebuild the shown bitmap. Fit,
 * Geo and Big exclude one another: turning one on clears the other two, and photometry blocks all
 * three. image_prepare rebuilds the bitmap from the flags, and AdjustScroller then refits the
 * scroll range to it. register_display_commands binds the handlers and their menu states.
 */
#include "view_commands.h"

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "mirror.h"
#include "platform/desktop.h"
#include "platform/main_frame.h"
#include "platform/services.h"
#include "store/flags.h"
#include "store/planes.h"
#include "stretch_palette_dialog.h"
#include "window_display.h"

namespace {
void repaint_now()
{
    if (services().frame)
        services().frame->repaint_now();
}
}

void CmFit()
{
    if (photometry)
        return;
    // Fit alone needs no new bitmap, since the window stretches it; only leaving Big changes the
    // bitmap's shape.
    Fit = !Fit;
    if (Fit) {
        Geo = 0;
        if (Big) {
            Big = 0;
            image_prepare();
        }
    }
    AdjustScroller();
}

void CmGeo()
{
    if (photometry)
        return;
    Geo = !Geo;
    if (Geo) {
        Fit = 0;
        if (Big) {
            Big = 0;
            image_prepare();
        }
    }
    image_prepare();
    AdjustScroller();
}

void CmBig()
{
    if (photometry)
        return;
    Big = !Big;
    if (Big) {
        Fit = 0;
        Geo = 0;
    }
    image_prepare();
    AdjustScroller();
}

void CmColPal()
{
    colour_palette = !colour_palette;
    image_prepare();
    AdjustScroller();
}

void CmStretchPal()
{
    stretch_palette = !stretch_palette;
    image_prepare();
    AdjustScroller();
}

void CmMaxStretchOn()
{
    if (!max_stretch) {
        max_stretch = 1;
        // Repaints both before and after the rebuild. With max_stretch already on, only the second
        // repaint happens.
        repaint_now();
        image_prepare();
    }
    repaint_now();
}

void CmMaxStretchOff()
{
    if (max_stretch == 1) {
        max_stretch = 0;
        repaint_now();
        image_prepare();
    }
    repaint_now();
}

void CmStretchMax()
{
    TMaxDialog dialog;
    // The dialog writes the globals itself; the image is rebuilt only when the dialog is closed
    // with OK.
    if (dialog.Execute() == IDOK)
        image_prepare();
}

void CmMirror()
{
    // The wait cursor stays up until the mirror and the rebuild finish.
    WaitCursor wait(*services().desktop);
    mirror_image(image.fred3, trial.fred3);
    image_prepare();
}

void register_display_commands()
{
    register_command(cmd::CmFit, CmFit, CommandKind::Free);
    register_command(cmd::CmGeo, CmGeo, CommandKind::Free);
    register_command(cmd::CmBig, CmBig, CommandKind::Free);
    register_command(cmd::CmColPal, CmColPal, CommandKind::Free);
    register_command(cmd::CmStretchPal, CmStretchPal, CommandKind::Free);
    register_command(cmd::CmStretchMax, CmStretchMax, CommandKind::Free);
    register_command(cmd::CmMaxStretchOn, CmMaxStretchOn, CommandKind::Free);
    register_command(cmd::CmMaxStretchOff, CmMaxStretchOff, CommandKind::Free);
    register_command(cmd::PaintIt, PaintIt, CommandKind::Free);
    // Unlike the other commands here, CmMirror is registered with the default kind.
    register_command(cmd::CmMirror, CmMirror);

    register_enabler(cmd::CmCopy, [] { return CommandState{Dib.has_value(), false}; });
    register_enabler(cmd::CmFit, [] { return CommandState{true, Fit != 0}; });
    // Geo and Big depend on binned, since display_frame_size honours them only for binned images.
    register_enabler(cmd::CmGeo, [] { return CommandState{binned != 0, Geo != 0}; });
    register_enabler(cmd::CmBig, [] { return CommandState{binned != 0, Big != 0}; });
    register_enabler(cmd::CmColPal, [] { return CommandState{true, colour_palette != 0}; });
    register_enabler(cmd::CmStretchPal, [] { return CommandState{true, stretch_palette != 0}; });
}


