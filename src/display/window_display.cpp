/*
 * Keeps the bitmap the main window shows and paints it. image_prepare is the refresh: it redraws
 * the image (unless blinking), sets the caption, writes the display file and reads it back into
 * Dib. Reading it back sets PixelWidth and PixelHeight, which AdjustScroller weighs against the
 * client size to set the scroll ranges. Painting comes in two calls: paint_image runs any pending
 * refresh, draws the bitmap or background and the focus window, and returns the View. paint_marks
 * then uses that View for the picked star's cross and rebuilds the histogram.
 */
#include "window_display.h"

#include <algorithm>

#include "commands/caption.h"
#include "commands/messages.h"
#include "bmp_file.h"
#include "display_frame.h"
#include "histogram.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/main_frame.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "view_mapping.h"
#include "store/flags.h"
#include "store/planes.h"

// Empty until a display file has been read successfully; while empty, paint_bitmap fills the
// client area with the background colour.
std::optional<Bitmap8> Dib;
int PixelWidth = 0, PixelHeight = 0;
int Fit = 0;

void reset_window_display()
{
    Dib.reset();
    PixelWidth = PixelHeight = 0;
    Fit = 0;
}

void write_bitmap()
{
    if (stretch_palette)
        find_most_pop(image.fred3);
    // Result codes 1, 2 and 3 map to messages 8, 9 and 10; 0 or any other value reports nothing.
    switch (write_bmp(pixels_c, pixels_bmp, focus_mode, Geo)) {
    case 1: messages(8); break;
    case 2: messages(9); break;
    case 3: messages(10); break;
    default: break;
    }
}

void AdjustScroller()
{
    MainFrame* frame = services().frame;
    if (!frame)
        return;
    // A fitted bitmap is stretched to the client area, so there is nothing to scroll.
    if (Fit) {
        frame->set_scroll_range(0, 0);
    } else {
        const ClientSize client = frame->client_size();
        // The range is how far the bitmap overhangs the client area: a 752-pixel bitmap in a
        // 600-pixel client gives 152, and a client wider than the bitmap gives 0 through std::max.
        frame->set_scroll_range(std::max(0, PixelWidth - client.width), std::max(0, PixelHeight - client.height));
    }
    frame->scroll_to(0, 0);
    frame->invalidate();
}

void LoadBitmapFile(const std::string& name)
{
    std::optional<Bitmap8> bmp = read_bmp_file(services().paths->native(name));
    // On a failed read the previous Dib and pixel sizes stay in place.
    if (!bmp) {
        messages(32);
        return;
    }
    Dib = std::move(bmp);
    PixelWidth = Dib->width;
    PixelHeight = Dib->height;
    if (services().frame)
        services().frame->invalidate();
    AdjustScroller();
}

void image_prepare()
{
    // With blink_it set, DisplayImage is skipped, but the caption, file write and reload still
    // happen.
    if (!blink_it)
        DisplayImage();
    SetCaption(image_name);
    write_bitmap();
    // The file read back depends on training: FOCUS_BMP while it is set, DISPLAY_BMP otherwise.
    LoadBitmapFile(training ? FOCUS_BMP : DISPLAY_BMP);
}

void PaintIt()
{
    if (services().frame)
        services().frame->invalidate();
    AdjustScroller();
}

namespace {
Rgb background() { return {static_cast<uint8_t>(back_r), static_cast<uint8_t>(back_g), static_cast<uint8_t>(back_b)}; }

// sx and sy are the scroll offsets. Any part of the client area the unscrolled bitmap does not
// cover gets the background. Example: a 376-wide bitmap at sx 0 in a 600-wide client fills the
// strip 376 to 600. The bottom strip stops at min(right, width) so the corner is not filled twice.
void paint_bitmap(Painter& painter, const ClientSize& client, int sx, int sy, bool minimized)
{
    if (!Dib) {
        painter.fill_rect({0, 0, client.width, client.height}, background());
        return;
    }
    if (minimized || Fit) {
        painter.stretch_bitmap(*Dib, {0, 0, client.width, client.height});
        return;
    }
    painter.draw_bitmap(*Dib, -sx, -sy);
    const int right = Dib->width - sx;
    const int bottom = Dib->height - sy;
    if (right < client.width)
        painter.fill_rect({right, 0, client.width, client.height}, background());
    if (bottom < client.height)
        painter.fill_rect({0, bottom, std::min(right, client.width), client.height}, background());
}

// The picked star (kept in full-frame pixels) on the current image.
ImagePoint picked_star_on_image()
{
    // Binned images hold half the full-frame samples in each direction, so both coordinates are
    // halved.
    return binned ? ImagePoint{pick_xcent / 2, pick_ycent / 2} : ImagePoint{pick_xcent, pick_ycent};
}

void paint_pick_cross(Painter& painter, const View& view)
{
    const WindowPoint c = image_to_window(picked_star_on_image(), view);
    painter.set_pen({0, 255, 0}, 1);
    painter.line(c.x, c.y - 20, c.x, c.y + 20);
    painter.line(c.x - 20, c.y, c.x + 20, c.y);
    // Every time the cross is drawn, these two globals are set as well.
    centre_it = 1;
    cur_rad = star_mask;
}

// The focus window while a click is awaited to place it: 128 sensor columns by 128 rows of one
// field, which are 64 x 128 samples of the binned frame and 128 x 256 of the full frame.
void paint_focus_window(Painter& painter, const View& view)
{
    // Worked example: focus_x 200 and focus_y 100 give a window from (100, 100) sized 64 x 128
    // when binned, and from (200, 200) sized 128 x 256 on the full frame.
    const int left = binned ? focus_x / 2 : focus_x;
    const int top = binned ? focus_y : 2 * focus_y;
    const int width = binned ? 64 : 128;
    const int height = binned ? 128 : 256;
    painter.set_pen({255, 255, 0}, 1);
    painter.rectangle(image_rect_to_window(left, top, left + width, top + height, view));
}
}

View paint_image(Painter& painter)
{
    MainFrame* frame = services().frame;
    if (prep_image) {
        // The flag is cleared before the refresh so a pending request runs once.
        prep_image = 0;
        image_prepare();
    }
    back_changed = 0;
    // Without a frame, painting uses a zero client size, no scroll offset and a non-minimized
    // window.
    const ClientSize client = frame ? frame->client_size() : ClientSize{};
    paint_bitmap(painter, client, frame ? frame->scroll_x() : 0, frame ? frame->scroll_y() : 0,
                 frame && frame->is_minimized());
    // The cursor is put back to an arrow only when neither photometry nor star picking is active.
    if (!photometry && !pick_star)
        services().desktop->set_cursor(CursorShape::Arrow);
    const View view = current_view();
    if (focus_frame)
        paint_focus_window(painter, view);
    return view;
}

void paint_marks(Painter& painter, const View& view)
{
    if (picked_star == 1 && pick_star == 1)
        paint_pick_cross(painter, view);
    // The histogram is rebuilt from image.fred3 on every paint_marks call.
    build_histogram(image.fred3);
}
