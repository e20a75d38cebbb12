// The current image changes only when a frame is complete: focus frames and abandoned exposures
// leave it (its samples, its geometry and what the window shows) exactly as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "camera/zr_readout.h"
#include "platform/services.h"
#include "sim/sim_camera.h"
#include "support/current_image.h"
#include "support/fixture.h"
#include "support/watches.h"

namespace {
class CurrentImageTest : public ProgramTest {
protected:
    SimCamera& camera() { return dynamic_cast<SimCamera&>(*services().usb); }
    // Block reads of a mode: 0 binned, 1 window, 2 full-resolution field.
    int reads(int mode)
    {
        int n = 0;
        for (const auto& c : camera().commands())
            n += c.packet[0] == 4 && c.packet[7] == mode;
        return n;
    }
    // A one-second binned picture of the simulated sky, shown in the window.
    void take_picture()
    {
        run_script("command ZR_Control\npress 1\n");
        ASSERT_TRUE(window_shows_current_image());
    }
};
}

TEST_F(CurrentImageTest, FocusLoopOnANewInstallationKeepsTheImageAndShowsItAfterwards)
{
    // No display file has been written yet: the loop runs before the first picture.
    ASSERT_FALSE(files_.exists(native("c:\\skyvane.bmp")));
    const CurrentImage before = current_image();
    camera().record_commands(true);
    run_script("command ZR_Control\nat 4000 lclick 10 10\npress 107\npress 2\n");
    ASSERT_GE(reads(1), 2);
    EXPECT_TRUE(current_image() == before);
    EXPECT_EQ(transcript().find("Cannot open bitmap file"), std::string::npos) << transcript();
    EXPECT_TRUE(window_shows_current_image());
    EXPECT_TRUE(files_.exists(native("c:\\skyvanef.bmp")));
}

TEST_F(CurrentImageTest, AnAbandonedExposureLeavesTheCurrentImageAsItWas)
{
    // "Seconds" 30 in each readout mode, stopped by a key during the (first or second) exposure:
    // the binned picture taken before stays, with its geometry, and the window still shows it.
    struct Case { const char* name; const char* before; const char* mode; int key_ms; int fields_read; };
    const Case cases[] = {
        {"binned", "", "", 5000, 0},
        {"fast", "", "press 127\n", 5000, 0},
        {"progressive", "", "press 128\n", 5000, 0},
        {"interlaced, first exposure", "", "press 129\n", 5000, 0},
        {"interlaced, second exposure", "", "press 129\n", 45000, 1},
        {"fast after a cancelled dialog that chose it", "command ZR_Control\npress 127\npress 2\n", "", 5000, 0},
    };
    take_picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_script(c.before);
        const CurrentImage before = current_image();
        camera().record_commands(true);
        std::string dialog = "command ZR_Control\nat " + std::to_string(c.key_ms) + " key\n" + c.mode + "press 704\n";
        for (int i = 1; i < 30; ++i)
            dialog += "scroll 104 linedown\n";
        run_script(dialog + "press 1\n");
        ASSERT_EQ(reads(2), c.fields_read) << transcript();
        ASSERT_EQ(reads(0), 0);
        EXPECT_TRUE(current_image() == before);
        EXPECT_EQ(binned, 1);
        EXPECT_TRUE(window_shows_current_image());
    }
}

TEST_F(CurrentImageTest, AStackStoppedInTheSecondExposureKeepsTheLastFrameAndItsSum)
{
    // Three "Seconds" 10 frames in "High Res(Interlaced)", stopped during the second exposure of
    // the second frame: the first frame stays the current image and the running sum is not
    // touched by the half-read frame.
    // At the stop poll after the first frame, that frame is stacked and shown.
    std::vector<uint16_t> sum_after_first;
    CurrentImage first;
    int frames_left = 0;
    auto keep_first_frame = [&] {
        if (no_images < frames_left && first.samples.empty()) {
            first = current_image();
            sum_after_first.assign(trial_int, trial_int + PLANE_SAMPLES);
        }
        frames_left = no_images;
    };
    std::unique_ptr<PollWatch> watch;
    on_session_ = [&](Services& s) {
        watch = std::make_unique<PollWatch>(*s.pump, keep_first_frame);
        s.pump = watch.get();
    };
    camera().record_commands(true);
    std::string dialog =
        "command ZR_Control\nat 40000 key\npress 129\npress 704\nscroll 111 linedown\nscroll 111 linedown\n";
    for (int i = 1; i < 10; ++i)
        dialog += "scroll 104 linedown\n";
    run_script(dialog + "press 1\n");
    on_session_ = nullptr;
    ASSERT_EQ(reads(2), 3) << transcript();
    ASSERT_FALSE(first.samples.empty());
    EXPECT_TRUE(current_image() == first);
    EXPECT_TRUE(std::equal(sum_after_first.begin(), sum_after_first.end(), trial_int));
    EXPECT_TRUE(window_shows_current_image());
}
