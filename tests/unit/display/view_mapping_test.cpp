// The mapping between the window and the image, checked against what the window really shows:
// the bitmap written and loaded back by the refresh, in every view, scrolled as far as it goes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "display/view_mapping.h"
#include "display/window_display.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"
#include "support/fixture.h"

namespace {
struct ViewCase {
    const char* name;
    bool binned;
    int geo, big, fit;
    ViewMode mode;
    int shown_width, shown_height;   // the bitmap shown
};

const ViewCase VIEWS[] = {
    {"plain binned", true, 0, 0, 0, ViewMode::Plain, 376, 290},
    {"plain full frame", false, 0, 0, 0, ViewMode::Plain, 752, 580},
    {"enlarged by half", true, 0, 1, 0, ViewMode::Enlarged, 564, 435},
    {"resampled", true, 1, 0, 0, ViewMode::Resampled, 564, 452},
    {"fitted binned", true, 0, 0, 1, ViewMode::Fitted, 376, 290},
    {"fitted full frame", false, 0, 0, 1, ViewMode::Fitted, 752, 580},
};

class ViewMappingTest : public ProgramTest {
protected:
    // Shows the image in VIEW and scrolls to the far end; returns the view as the window has it.
    View show(const ViewCase& view, uint16_t (*sample)(int x, int y))
    {
        binned = view.binned ? 1 : 0;
        binned21 = view.binned ? 0 : 1;
        QV_binned();
        Geo = view.geo;
        Big = view.big;
        Fit = view.fit;
        for (int y = 0; y < height1; ++y)
            for (int x = 0; x < width1; ++x)
                image_int[y * width1 + x] = sample(x, y);
        image_prepare();
        frame_->scroll_to(10000, 10000);
        return current_view();
    }
};

uint16_t column_ramp(int x, int) { return static_cast<uint16_t>((x & 0xFF) << 8); }
uint16_t row_ramp(int, int y) { return static_cast<uint16_t>((y & 0xFF) << 8); }
}

TEST_F(ViewMappingTest, TheViewKnowsItsModeSizesAndScrolling)
{
    // The headless client is 702 x 400.
    for (const ViewCase& c : VIEWS) {
        const View v = show(c, column_ramp);
        EXPECT_EQ(v.mode, c.mode) << c.name;
        EXPECT_EQ(v.shown_width, c.shown_width) << c.name;
        EXPECT_EQ(v.shown_height, c.shown_height) << c.name;
        EXPECT_EQ(v.scroll_x, c.fit ? 0 : std::max(0, c.shown_width - 702)) << c.name;
        EXPECT_EQ(v.scroll_y, c.fit ? 0 : std::max(0, c.shown_height - 400)) << c.name;
    }
}

TEST_F(ViewMappingTest, EverySampleComesBackFromTheWindowPixelThatShowsIt)
{
    for (const ViewCase& c : VIEWS) {
        const View v = show(c, column_ramp);
        // Fitted into a smaller window, some samples share a pixel with a neighbour.
        const bool shrunk = c.fit && (v.shown_width > v.client_width || v.shown_height > v.client_height);
        for (int y = 0; y < height1; ++y)
            for (int x = 0; x < width1; ++x) {
                const ImagePoint back = window_to_image(image_to_window({x, y}, v), v);
                if (shrunk) {
                    ASSERT_LE(std::abs(back.x - x), 1) << c.name << " " << x << "," << y;
                    ASSERT_LE(std::abs(back.y - y), 1) << c.name << " " << x << "," << y;
                } else {
                    ASSERT_EQ(back, (ImagePoint{x, y})) << c.name << " " << x << "," << y;
                }
            }
    }
}

// Under every window pixel that shows the image, the bitmap holds the high byte of the sample
// the mapping names (in the resampled view the sample the interpolation starts from: with a
// ramp of one level per sample the interpolated value truncates to it).
TEST_F(ViewMappingTest, ThePixelUnderThePointerShowsTheMappedSample)
{
    for (const ViewCase& c : VIEWS) {
        if (c.fit)
            continue;   // the window system stretches the bitmap; see the fitted numbers below
        for (int axis = 0; axis < 2; ++axis) {
            const View v = show(c, axis == 0 ? column_ramp : row_ramp);
            ASSERT_TRUE(Dib);
            int checked = 0;
            for (int wy = 0; wy < v.client_height; ++wy)
                for (int wx = 0; wx < v.client_width; ++wx) {
                    const int sx = wx + v.scroll_x, sy = wy + v.scroll_y;
                    if (sx >= Dib->width || sy >= Dib->height)
                        continue;
                    const ImagePoint p = window_to_image({wx, wy}, v);
                    if (p.x >= width1 || p.y >= height1)
                        continue;   // the enlargement's last column repeats the next row's first sample
                    const int coordinate = axis == 0 ? p.x : p.y;
                    const int last = axis == 0 ? width2 : height2;
                    if (c.geo && ((coordinate & 0xFF) == 0xFF || coordinate == last))
                        continue;   // interpolated across the ramp's wrap, or with what lies past the edge
                    ASSERT_EQ(Dib->at(sx, sy), coordinate & 0xFF) << c.name << " window " << wx << "," << wy;
                    ++checked;
                }
            EXPECT_GT(checked, 100000) << c.name;
        }
    }
}

TEST_F(ViewMappingTest, WindowPointsOfEachViewInNumbers)
{
    struct Case { const char* name; View view; WindowPoint window; ImagePoint image; };
    View plain{ViewMode::Plain, 752, 580, 752, 580, 702, 400, 50, 180};
    View enlarged{ViewMode::Enlarged, 376, 290, 564, 435, 702, 400, 0, 35};
    View resampled{ViewMode::Resampled, 376, 290, 564, 452, 702, 400, 0, 52};
    View fitted{ViewMode::Fitted, 752, 580, 752, 580, 702, 400, 0, 0};
    const Case cases[] = {
        {"plain, scrolled", plain, {100, 300}, {150, 480}},
        {"enlarged: the spec's own example", {ViewMode::Enlarged, 376, 290, 564, 435, 702, 400, 0, 0}, {300, 300}, {200, 200}},
        {"enlarged, scrolled: column 100 shows sample 67, row 335 row 223", enlarged, {100, 300}, {67, 223}},
        {"enlarged: the second of a repeated pair", enlarged, {3, 0}, {2, 23}},
        {"resampled, scrolled", resampled, {100, 300}, {66, 225}},
        {"fitted: the middle of the window", fitted, {351, 200}, {376, 290}},
        {"fitted: the last window pixel shows the last sample", fitted, {701, 399}, {751, 579}},
        {"fitted: the first", fitted, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_to_image(c.window, c.view), c.image) << c.name;
    EXPECT_EQ(image_to_window({67, 223}, enlarged), (WindowPoint{100, 299}));   // row 223 fills rows 334 and 335
    EXPECT_EQ(image_to_window({0, 0}, plain), (WindowPoint{-50, -180}));        // scrolled out of the client
}

// "Fit to window" after "Resample to QV9 Geometry" stretches the resampled bitmap, which it keeps:
// a window pixel names the image sample under it, not the bitmap's pixel.
TEST_F(ViewMappingTest, FittedResampledBitmapMapsToImageSamples)
{
    for (int y = 0; y < height1; ++y)
        for (int x = 0; x < width1; ++x)
            image_int[y * width1 + x] = column_ramp(x, y);
    image_prepare();
    dispatch_command(cmd::CmGeo);
    dispatch_command(cmd::CmFit);
    const View v = current_view();
    ASSERT_EQ(v.mode, ViewMode::Fitted);
    ASSERT_EQ(v.shown_width, 564);
    EXPECT_EQ(window_to_image({0, 0}, v), (ImagePoint{0, 0}));
    EXPECT_EQ(window_to_image({701, 399}, v), (ImagePoint{375, 289}));
    EXPECT_EQ(window_to_image({351, 200}, v), (ImagePoint{188, 145}));
    // 452 rows squeezed into 400 may share a window row with a neighbour
    for (int y = 0; y < height1; ++y)
        for (int x = 0; x < width1; ++x) {
            const ImagePoint back = window_to_image(image_to_window({x, y}, v), v);
            ASSERT_EQ(back.x, x) << x << "," << y;
            ASSERT_LE(std::abs(back.y - y), 1) << x << "," << y;
        }
}
