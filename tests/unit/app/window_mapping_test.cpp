// Every mouse mode and every overlay goes through the one mapping between the window and the
// image: a scrolled full frame, the view enlarged by half and the resampled one (both scrolled to
// their ends), and a full frame fitted to the window.
#include <gtest/gtest.h>

#include "analysis/merge_images.h"
#include "app/main_window.h"
#include "display/window_display.h"
#include "analysis/analysis_views.h"
#include "analysis/photometry.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "support/fixture.h"
#include "support/analysis_support.h"

namespace {
struct Pt {
    int x, y;
    bool operator==(const Pt&) const = default;
};

struct ViewCase {
    const char* name;
    bool binned;
    int geo, big, fit;
    Pt click;
    Pt image;               // the sample shown under the click
    Pt drawn_at;            // where a mark on that sample is drawn (its first window pixel)
    int focus_x, focus_y;   // the focus window a click there places
};

// The headless client is 702 x 400; each view is scrolled as far as it goes.
const ViewCase VIEWS[] = {
    {"full frame scrolled by 50, 180", false, 0, 0, 0, {100, 300}, {150, 480}, {100, 300}, 86, 162},
    {"enlarged by half, scrolled by 35", true, 0, 1, 0, {100, 300}, {67, 223}, {100, 299}, 70, 159},
    {"resampled, scrolled by 52", true, 1, 0, 0, {100, 300}, {66, 225}, {99, 299}, 68, 161},
    {"full frame fitted", false, 0, 0, 1, {351, 200}, {376, 290}, {351, 200}, 312, 81},
};

class WindowMappingTest : public ProgramTest {
protected:
    void show(const ViewCase& view)
    {
        binned = view.binned ? 1 : 0;
        binned21 = view.binned ? 0 : 1;
        QV_binned();
        Geo = view.geo;
        Big = view.big;
        Fit = view.fit;
        fill_plane(image_int, 1000);   // homing finds no star and keeps the point
        image_prepare();
        frame_->scroll_to(10000, 10000);
    }
    RecordingPainter paint()
    {
        RecordingPainter painter;
        main_window_paint(painter);
        return painter;
    }
};
}

TEST_F(WindowMappingTest, EveryMouseModeTakesTheSampleUnderThePointer)
{
    for (const ViewCase& c : VIEWS) {
        show(c);
        row_plot = 1;
        EvLButtonUp(c.click.x, c.click.y);
        row_plot = 0;
        EXPECT_EQ(obj_y, c.image.y) << c.name;   // the plotted row

        merging = 1;
        EvLButtonUp(c.click.x, c.click.y);
        merging = 0;
        EXPECT_EQ((Pt{orig_x, orig_y}), c.image) << c.name;   // the first image's merge point

        focus_frame = 1;
        EvLButtonUp(c.click.x, c.click.y);
        EXPECT_EQ(focus_x, c.focus_x) << c.name;
        EXPECT_EQ(focus_y, c.focus_y) << c.name;

        pick_star = 1;
        centre_it = 1;
        cur_rad = 8;
        EvLButtonUp(c.click.x, c.click.y);
        const int k = c.binned ? 2 : 1;
        EXPECT_EQ(pick_xcent, k * c.image.x) << c.name;
        EXPECT_EQ(pick_ycent, k * c.image.y) << c.name;
        pick_star = 0;
    }
}

TEST_F(WindowMappingTest, ThePickedStarsCrossIsDrawnWhereItWasClickedAndTheViewStaysScrolled)
{
    for (const ViewCase& c : VIEWS) {
        show(c);
        const int sx = frame_->scroll_x(), sy = frame_->scroll_y();
        pick_star = 1;
        centre_it = 1;
        cur_rad = 8;
        EvLButtonUp(c.click.x, c.click.y);
        ASSERT_EQ(picked_star, 1) << c.name;
        EXPECT_EQ(frame_->scroll_x(), sx) << c.name;
        EXPECT_EQ(frame_->scroll_y(), sy) << c.name;
        const RecordingPainter drawn = paint();
        ASSERT_EQ(drawn.lines.size(), 2u) << c.name;
        const DrawnLine& vertical = drawn.lines[0];
        const DrawnLine& horizontal = drawn.lines[1];
        EXPECT_EQ(vertical.pen, (Rgb{0, 255, 0}));
        EXPECT_EQ(vertical.x1, c.drawn_at.x) << c.name;
        EXPECT_EQ(vertical.y1, c.drawn_at.y - 20) << c.name;
        EXPECT_EQ(vertical.y2, c.drawn_at.y + 20) << c.name;
        EXPECT_EQ(horizontal.y1, c.drawn_at.y) << c.name;
        EXPECT_EQ(horizontal.x1, c.drawn_at.x - 20) << c.name;
        EXPECT_EQ(horizontal.x2, c.drawn_at.x + 20) << c.name;
        pick_star = 0;
        picked_star = 0;
    }
}

TEST_F(WindowMappingTest, TheFocusWindowIsOutlinedOverTheSamplesItReads)
{
    struct Case { const ViewCase& view; Rect outline; };
    // The default focus window: sensor columns 312..439, field rows 65..192.
    const Case cases[] = {
        {VIEWS[0], {312 - 50, 130 - 180, 440 - 50, 386 - 180}},   // 128 x 256 samples of the full frame
        {VIEWS[1], {234, 97 - 35, 330, 289 - 35}},                // 64 x 128 samples, enlarged
    };
    for (const Case& c : cases) {
        show(c.view);
        focus_x = 312;
        focus_y = 65;
        focus_frame = 1;
        const RecordingPainter armed = paint();
        ASSERT_EQ(armed.outlines.size(), 1u) << c.view.name;
        EXPECT_EQ(armed.outlines[0].colour, (Rgb{255, 255, 0}));
        const Rect r = armed.outlines[0].rect;
        EXPECT_EQ(r.left, c.outline.left) << c.view.name;
        EXPECT_EQ(r.top, c.outline.top) << c.view.name;
        EXPECT_EQ(r.right, c.outline.right) << c.view.name;
        EXPECT_EQ(r.bottom, c.outline.bottom) << c.view.name;
        focus_frame = 0;
        EXPECT_TRUE(paint().outlines.empty());
    }
}

TEST_F(WindowMappingTest, PhotometryInAScrolledFullFrameMeasuresReadsAndOutlinesTheSampleUnderThePointer)
{
    const ViewCase& view = VIEWS[0];
    show(view);
    CmPhotometry();
    ASSERT_EQ(photometry, 1);
    EvMouseMove(view.click.x, view.click.y);
    EXPECT_EQ(mast_x, view.image.x);
    EXPECT_EQ(mast_y, view.image.y);
    EvLButtonUp(view.click.x, view.click.y);
    EXPECT_EQ(obj_x, view.image.x);
    EXPECT_EQ(obj_y, view.image.y);
    const RecordingPainter drawn = paint();
    ASSERT_EQ(drawn.outlines.size(), 1u);
    const Rect r = drawn.outlines[0].rect;   // the 9 x 9 mask around the pointer
    EXPECT_EQ(r.left, view.click.x - 4);
    EXPECT_EQ(r.top, view.click.y - 4);
    EXPECT_EQ(r.right, view.click.x + 5);
    EXPECT_EQ(r.bottom, view.click.y + 5);
}
