#include <gtest/gtest.h>

#include "analysis/analysis_views.h"
#include "analysis/merge_images.h"
#include "analysis/photometry.h"
#include "app/main_window.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"
#include "support/analysis_support.h"
#include "support/fixture.h"

// The main window hands each click to the mode that owns it: a merge click marks the first
// image's point (orig_x, orig_y), a row-plot click chooses the row (obj_y), a photometry click
// measures the object (obj_x, obj_y) and a move reads the sample (mast_x, mast_y). On a flat
// image homing finds nothing and keeps the click point.
class MouseTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        fill_plane(image_int, 1000);
    }
};

TEST_F(MouseTest, MergeClickOnTheEnlargedViewMapsBackToTheBinnedFrame)
{
    merging = 1;
    Big = 1;
    EvLButtonUp(300, 300);
    EXPECT_EQ(orig_x, 200);
    EXPECT_EQ(orig_y, 200);
}

TEST_F(MouseTest, FocusFrameClicksClampTheOrigin)
{
    struct Case { int x, y; int fx, fy; const char* message; };
    const Case cases[] = {
        {10, 10, 3, 1, "x position =    67\\ny position =   130"},
        {400, 300, 622, 162, "x position =   686\\ny position =   452"},
        {343, 226, 622, 162, nullptr},
        {343, 227, 622, 162, nullptr},
        {100, 100, 136, 36, nullptr},
    };
    for (const auto& c : cases) {
        out_.str("");
        focus_frame = 1;
        EvLButtonUp(c.x, c.y);
        EXPECT_EQ(focus_x, c.fx) << c.x << "," << c.y;
        EXPECT_EQ(focus_y, c.fy) << c.x << "," << c.y;
        EXPECT_EQ(focus_frame, 0);
        if (c.message) {
            EXPECT_EQ(transcript(), std::string("message \"Skyvane\" \"") + c.message + "\"\n");
        }
    }
}

TEST_F(MouseTest, ClicksOutsideTheUsableAreaAreRefusedAndTheModeStays)
{
    photometry = 1;
    cur_rad = 4;
    EvLButtonUp(3, 50);
    EXPECT_EQ(transcript(), "message \"Skyvane\" \"Sorry, outside Image area - try again\\n\\nx position =     3\\ny position =    50\"\n");
    EXPECT_EQ(obj_x, 0);
    EvLButtonUp(4, 4);
    EXPECT_EQ(obj_x, 4);
    EvLButtonUp(371, 285);
    EXPECT_EQ(obj_x, 371);
    EXPECT_EQ(obj_y, 285);
    EvLButtonUp(372, 285);
    EXPECT_EQ(obj_x, 371);
    EXPECT_EQ(photometry, 1);
}

TEST_F(MouseTest, PickOnABinnedImageStoresTwiceTheCentre)
{
    at(image_int, 103, 80) = 30000;   // a star three pixels right of the click
    pick_star = 1;
    centre_it = 1;
    cur_rad = 8;
    run_script("lclick 100 80\n");
    EXPECT_EQ(pick_xcent, 2 * 103);
    EXPECT_EQ(pick_ycent, 2 * 80);
    EXPECT_EQ(picked_star, 1);
    EXPECT_EQ(pick_small, 1);
    EXPECT_EQ(centre_it, 1);    // set again by the repaint that draws the cross
    EXPECT_EQ(transcript(), "message \"Skyvane\" \"x position =   206\\ny position =   160\"\n");
}

TEST_F(MouseTest, AFailedHomingEndsTheClickSilently)
{
    // A saturated star: the centroid reports it and fails; the click gives no position.
    fill_plane(image_int, 63840);
    at(image_int, 100, 80) = 65100;
    pick_star = 1;
    centre_it = 1;
    picked_star = 1;
    cur_rad = 8;
    EvLButtonUp(100, 80);
    EXPECT_EQ(picked_star, 0);
    EXPECT_EQ(transcript(), "message \"SKYVANE  - Find Centre\" \"Sorry, Guide Area Overexposed, unable to find accurate centre\"\n");
}

TEST_F(MouseTest, ModesTakeTurnsInTheirOrder)
{
    row_plot = 1;
    merging = 1;
    EvLButtonUp(50, 60);
    EXPECT_EQ(obj_y, 60);
    EXPECT_EQ(orig_x, 0);
    row_plot = 0;
    focus_frame = 1;     // merge yields to the focus frame
    EvLButtonUp(50, 60);
    EXPECT_EQ(orig_x, 0);
    EXPECT_EQ(focus_frame, 0);
    EvLButtonUp(50, 60);
    EXPECT_EQ(orig_x, 50);
    EXPECT_EQ(orig_y, 60);
}

TEST_F(MouseTest, RightButtonAndMovesOnlyInPhotometry)
{
    EvRButtonUp(50, 50);
    EvMouseMove(50, 50);
    EXPECT_EQ(centre_it, 0);
    EXPECT_EQ(mast_x, 0);
    photometry = 1;
    EvMouseMove(50, 50);
    EvMouseMove(1, 50);
    EvMouseMove(375, 50);
    EXPECT_EQ(mast_x, 50);     // only the move inside the image was read
    EXPECT_EQ(mast_y, 50);
    cur_rad = 4;
    EvRButtonUp(60, 70);
    EXPECT_EQ(centre_it, 0);   // homed, then cleared before measuring
    EXPECT_EQ(obj_x, 60);
    EXPECT_EQ(obj_y, 70);
}
