// The one mapping between the client window and the current image. Every mouse mode turns its
// point into an image sample with window_to_image, and every overlay drawn over the image (the
// picked-star cross, the focus window, the photometry masks) is placed with image_to_window, in
// each view: plain, enlarged by half, resampled to the camera geometry or fitted to the window,
// wherever the view is scrolled.
#pragma once
#include "platform/painter.h"

struct ImagePoint { int x = 0; int y = 0; bool operator==(const ImagePoint&) const = default; };
struct WindowPoint { int x = 0; int y = 0; bool operator==(const WindowPoint&) const = default; };

enum class ViewMode { Plain, Enlarged, Resampled, Fitted };

struct View {
    ViewMode mode = ViewMode::Plain;
    int image_width = 0, image_height = 0;     // the current image (width1 x height1)
    int shown_width = 0, shown_height = 0;     // the bitmap the window shows (fitted: stretched)
    int client_width = 0, client_height = 0;
    int scroll_x = 0, scroll_y = 0;
};

// How the window shows the current image now.
View current_view();

// The image sample shown under window pixel P (may lie outside the image).
ImagePoint window_to_image(WindowPoint p, const View& view);
// The first window pixel (top left) that shows image sample P.
WindowPoint image_to_window(ImagePoint p, const View& view);

// The window rectangle covering the image samples from (LEFT, TOP) up to but excluding
// (RIGHT, BOTTOM).
Rect image_rect_to_window(int left, int top, int right, int bottom, const View& view);
