// Guide frames go to a plane of their own: training, guiding and self-guiding leave the current
// image (samples, geometry, what the window shows) as the picture the star was picked on.
#include <gtest/gtest.h>

#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "platform/services.h"
#include "sim/sim_camera.h"
#include "sky_run.h"
#include "support/current_image.h"

namespace {
class GuideFramesTest : public SkyRun {
protected:
    void settings(char interface)
    {
        telescope = interface;
        slewdefault = 1;
        star_mask = 8;
        exp_range = 's';
        exp_value = 1;
        save_settings();
    }
};

const char* const SKY = "seeing_fwhm = 3\nmount.guide_rate_x = 2\nmount.guide_rate_y = 2\nmount.drift_x = 0.05\n";
}

TEST_F(GuideFramesTest, TrainingAndGuidingLeaveThePicture)
{
    start(STILL_SKY + SKY);
    settings('l');
    picture_and_pick();
    const CurrentImage picture = current_image();
    run_script("command CmTrainGuide");
    ASSERT_NE(transcript().find("slewx ="), std::string::npos) << transcript();
    EXPECT_TRUE(current_image() == picture);
    EXPECT_TRUE(window_shows_current_image());   // the guide frames shown in training are gone

    picture_and_pick();
    const CurrentImage second = current_image();
    run_script("at 60000 key\ncommand CmStartGuide");
    ASSERT_NE(transcript().find("\"Guiding Terminated\""), std::string::npos) << transcript();
    EXPECT_TRUE(current_image() == second);
    EXPECT_TRUE(window_shows_current_image());
}

TEST_F(GuideFramesTest, AStoppedSelfGuidedExposureLeavesThePicture)
{
    // A binned picture; then a self-guided 2-minute "High Res(Interlaced)" exposure (its first
    // field read at half time, guide frames throughout) stopped by a key after the switch.
    start(STILL_SKY + SKY);
    settings('b');
    picture_and_pick();
    run_script("command CmTrainGuide");
    picture_and_pick();
    const CurrentImage picture = current_image();
    camera().record_commands(true);
    watch_field_switches();
    run_script("at 90000 key\ncommand ZR_Control\npress 129\npress 135\npress 705\nscroll 104 linedown\npress 1\n");
    ASSERT_EQ(field_switches_, 1);
    int fields = 0;   // the first field only: the frame was abandoned
    for (const auto& c : camera().commands())
        fields += c.packet[0] == 4 && c.packet[7] == 2;
    ASSERT_EQ(fields, 1);
    EXPECT_TRUE(current_image() == picture);
    EXPECT_EQ(binned, 1);
    EXPECT_TRUE(window_shows_current_image());
}
