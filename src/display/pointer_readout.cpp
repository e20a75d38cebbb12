/*
 * Reports the 16-bit sample under a client-window pixel by mapping that pixel back through the
 * current view. While focus or guide frames are shown, the view is reshaped to the sub-frame and
 * the window plane is read instead of the image.
 */
#include "pointer_readout.h"

#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"
#include "view_mapping.h"
#include "window_display.h"

std::optional<PointerSample> sample_under_pointer(int x, int y)
{
    if (!Dib)
        return std::nullopt;
    View view = current_view();
    // Focus and guide frames are shown at their own size from the camera's window plane.
    const bool window_plane = focus_mode || tracking;
    if (window_plane) {
        view.image_width = view.image_height = SUBFRAME_SIDE;
        view.mode = Fit ? ViewMode::Fitted : ViewMode::Plain;
    }
    const ImagePoint p = window_to_image({x, y}, view);
    if (p.x < 0 || p.y < 0 || p.x >= view.image_width || p.y >= view.image_height)
        return std::nullopt;
    const uint16_t* plane = window_plane ? window_int : image_int;
    // Planes are stored row by row at the shown width, so (3, 2) in a 128-wide sub-frame is sample
    // 259.
    return PointerSample{p.x, p.y, plane[p.y * view.image_width + p.x]};
}

std::string pointer_readout(int x, int y)
{
    const auto sample = sample_under_pointer(x, y);
    if (!sample)
        return {};
    return "X " + std::to_string(sample->x) + "  Y " + std::to_string(sample->y) + "  Value " +
           std::to_string(sample->value);
}
