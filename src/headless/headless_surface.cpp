/*
 * Feeds script actions to the program the way window events would. Mouse actions go to the main
 * window's button and move handlers, and control actions go to the dialog's user_ entry points.
 * Idle paints the frame only when it has been invalidated, and dialog paints go to a painter that
 * draws nothing.
 */
#include "headless_surface.h"

#include "app/main_window.h"
#include "headless_services.h"
#include "null_painter.h"
#include "platform/dialog.h"

void HeadlessSurface::mouse(ActionKind kind, int x, int y)
{
    // The pointer moves first, so handlers that read pointer() see the position of the click.
    if (desktop_)
        desktop_->move_pointer({x, y});
    // Every kind other than the two clicks is treated as a move.
    if (kind == ActionKind::LeftClick)
        EvLButtonUp(x, y);
    else if (kind == ActionKind::RightClick)
        EvRButtonUp(x, y);
    else
        EvMouseMove(x, y);
}

void HeadlessSurface::press(Dialog& dialog, int id) { dialog.user_clicked(id); }

void HeadlessSurface::scroll(Dialog& dialog, int id, ScrollCode code, int pos) { dialog.user_scrolled(id, code, pos); }

void HeadlessSurface::type(Dialog& dialog, int id, const std::string& text) { dialog.user_typed(id, text); }

void HeadlessSurface::close(Dialog& dialog) { dialog.user_closed(); }

void HeadlessSurface::idle()
{
    if (frame_)
        frame_->paint_if_dirty();
}

void HeadlessSurface::paint(Dialog& dialog)
{
    NullPainter painter;
    dialog.Paint(painter);
}
