// The status bar's readout: the sample under the pointer in every view of the binned start-up
// geometry, in the focus frame while the window shows it, and nothing off the image.
#include <gtest/gtest.h>

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "display/pointer_readout.h"
#include "display/window_display.h"
#include "store/flags.h"
#include "store/planes.h"
#include "support/fixture.h"

namespace {
class PointerReadoutTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        for (int i = 0; i < PLANE_SAMPLES; ++i)
            image_int[i] = static_cast<uint16_t>(i * 7);
        for (int i = 0; i < SUBFRAME_SAMPLES; ++i)
            window_int[i] = static_cast<uint16_t>(60000 - i);
        image_prepare();
    }

    // Where (X, Y) of the window lands, or (-1, -1) off the image.
    static std::pair<int, int> at(int x, int y)
    {
        const auto s = sample_under_pointer(x, y);
        return s ? std::pair{s->x, s->y} : std::pair{-1, -1};
    }
};
}

TEST_F(PointerReadoutTest, FindsTheSampleInEveryView)
{
    // plain: the binned frame, 376 x 290, at its own size
    EXPECT_EQ(at(10, 20), std::pair(10, 20));
    EXPECT_EQ(at(375, 289), std::pair(375, 289));
    EXPECT_EQ(at(376, 10), std::pair(-1, -1));
    EXPECT_EQ(at(10, 290), std::pair(-1, -1));
    // enlarged by half: 300, 300 is sample 200, 200
    dispatch_command(cmd::CmBig);
    EXPECT_EQ(at(300, 300), std::pair(200, 200));
    EXPECT_EQ(at(562, 434), std::pair(375, 289));
    EXPECT_EQ(at(563, 434), std::pair(-1, -1));   // the enlargement's last column is past the row
    // resampled to 564 x 452
    dispatch_command(cmd::CmGeo);
    EXPECT_EQ(at(3, 3), std::pair(2, 1));
    EXPECT_EQ(at(563, 451), std::pair(375, 289));
    EXPECT_EQ(at(564, 0), std::pair(-1, -1));
    // fitted to the 702 x 400 client area (the resampled bitmap stretched): its far corner is the
    // image's
    dispatch_command(cmd::CmFit);
    EXPECT_EQ(at(0, 0), std::pair(0, 0));
    EXPECT_EQ(at(701, 399), std::pair(375, 289));
    EXPECT_EQ(at(351, 200), std::pair(188, 145));
}

TEST_F(PointerReadoutTest, ReadsTheValueOfTheShownPlane)
{
    EXPECT_EQ(pointer_readout(10, 20), "X 10  Y 20  Value " + std::to_string((20 * 376 + 10) * 7 % 65536));
    EXPECT_EQ(pointer_readout(400, 20), "");
    // a focus frame shows the camera's 128 x 128 window plane, not the current image
    focus_mode = 1;
    image_prepare();
    EXPECT_EQ(pointer_readout(127, 1), "X 127  Y 1  Value " + std::to_string(60000 - (128 + 127)));
    EXPECT_EQ(pointer_readout(128, 1), "");
}

TEST_F(PointerReadoutTest, PointerMovesReachTheStatusBar)
{
    run_script("move 300 200\n");
    EXPECT_EQ(frame_->pointer_readout(), "X 300  Y 200  Value " + std::to_string((200 * 376 + 300) * 7 % 65536));
    run_script("move 500 200\n");
    EXPECT_EQ(frame_->pointer_readout(), "");
}
