#include "view_mapping.h"

#include "platform/main_frame.h"
#include "platform/services.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "window_display.h"

namespace {
long long floor_div(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
long long ceil_div(long long a, long long b) { return -floor_div(-a, b); }

// A scale from a finer grid of FINE cells to a coarser one of COARSE cells, by left edges (as
// the resampling computes it): fine cell f lies in coarse cell f x COARSE / FINE, and coarse cell
// c starts at fine cell ceil(c x FINE / COARSE).
int fine_to_coarse(int f, int fine, int coarse) { return static_cast<int>(floor_div(1LL * f * coarse, fine)); }
int coarse_to_fine(int c, int fine, int coarse) { return static_cast<int>(ceil_div(1LL * c * fine, coarse)); }

// Fitted, the window system stretches the bitmap by pixel centres: window pixel w shows the
// sample under its centre, and sample s is first shown by the first pixel whose centre is on it.
int fitted_to_image(int w, int window, int shown) { return static_cast<int>(floor_div((2LL * w + 1) * shown, 2LL * window)); }
int image_to_fitted(int s, int window, int shown) { return static_cast<int>(ceil_div(2LL * s * window - shown, 2LL * shown)); }

// The enlargement repeats pixels: columns show samples 0, 1, 2, 2, 3, 4, 4, ... and rows show
// rows 0, 1, 1, 2, 3, 3, ... of the binned frame.
int enlarged_column_to_image(int x) { return static_cast<int>(x - floor_div(x, 3)); }
int enlarged_row_to_image(int y) { return static_cast<int>(floor_div(2LL * y + 1, 3)); }
int image_to_enlarged(int v) { return static_cast<int>(floor_div(3LL * v, 2)); }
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
        return {fitted_to_image(p.x, v.client_width, v.shown_width), fitted_to_image(p.y, v.client_height, v.shown_height)};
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
        return {image_to_fitted(p.x, v.client_width, v.shown_width), image_to_fitted(p.y, v.client_height, v.shown_height)};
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
