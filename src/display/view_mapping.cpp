#include "view_mapping.h"

#include "platform/main_frame.h"
#include "platform/services.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "window_display.h"

namespace {
// A scale from a finer grid (FINE cells) down to a coarser one (COARSE cells) and back: cell f
// lies in coarse cell f x COARSE / FINE, and coarse cell c starts at fine cell
// ceil(c x FINE / COARSE).
int fine_to_coarse(int f, int fine, int coarse)
{
    const long long n = static_cast<long long>(f) * coarse;
    return static_cast<int>(n >= 0 ? n / fine : -((-n + fine - 1) / fine));
}

int coarse_to_fine(int c, int fine, int coarse)
{
    const long long n = static_cast<long long>(c) * fine;
    return static_cast<int>(n >= 0 ? (n + coarse - 1) / coarse : -(-n / coarse));
}

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The enlargement repeats pixels: columns show samples 0, 1, 2, 2, 3, 4, 4, ... and rows show
// rows 0, 1, 1, 2, 3, 3, ... of the binned frame.
int enlarged_column_to_image(int x) { return x - floor_div(x, 3); }
int enlarged_row_to_image(int y) { return floor_div(2 * y + 1, 3); }
int image_to_enlarged(int v) { return floor_div(3 * v, 2); }
}

View current_view()
{
    View v;
    v.image_width = width1;
    v.image_height = height1;
    v.shown_width = Dib ? PixelWidth : width1;
    v.shown_height = Dib ? PixelHeight : height1;
    if (MainFrame* frame = services().frame) {
        const ClientSize client = frame->client_size();
        v.client_width = client.width;
        v.client_height = client.height;
        v.scroll_x = frame->scroll_x();
        v.scroll_y = frame->scroll_y();
    }
    if (Fit)
        v.mode = ViewMode::Fitted;
    else if (binned && Geo)
        v.mode = ViewMode::Resampled;
    else if (binned && Big)
        v.mode = ViewMode::Enlarged;
    return v;
}

ImagePoint window_to_image(WindowPoint p, const View& v)
{
    if (v.mode == ViewMode::Fitted) {
        if (v.client_width <= 0 || v.client_height <= 0)
            return {p.x, p.y};
        return {fine_to_coarse(p.x, v.client_width, v.shown_width), fine_to_coarse(p.y, v.client_height, v.shown_height)};
    }
    const int x = p.x + v.scroll_x;
    const int y = p.y + v.scroll_y;
    switch (v.mode) {
    case ViewMode::Enlarged:
        return {enlarged_column_to_image(x), enlarged_row_to_image(y)};
    case ViewMode::Resampled:
        return {fine_to_coarse(x, v.shown_width, v.image_width), fine_to_coarse(y, v.shown_height, v.image_height)};
    default:
        return {x, y};
    }
}

WindowPoint image_to_window(ImagePoint p, const View& v)
{
    if (v.mode == ViewMode::Fitted) {
        if (v.client_width <= 0 || v.client_height <= 0)
            return {p.x, p.y};
        return {coarse_to_fine(p.x, v.client_width, v.shown_width), coarse_to_fine(p.y, v.client_height, v.shown_height)};
    }
    WindowPoint shown{p.x, p.y};
    if (v.mode == ViewMode::Enlarged)
        shown = {image_to_enlarged(p.x), image_to_enlarged(p.y)};
    else if (v.mode == ViewMode::Resampled)
        shown = {coarse_to_fine(p.x, v.shown_width, v.image_width), coarse_to_fine(p.y, v.shown_height, v.image_height)};
    return {shown.x - v.scroll_x, shown.y - v.scroll_y};
}

Rect image_rect_to_window(int left, int top, int right, int bottom, const View& view)
{
    const WindowPoint a = image_to_window({left, top}, view);
    const WindowPoint b = image_to_window({right, bottom}, view);
    return {a.x, a.y, b.x, b.y};
}
