// The Focus Assistant open while guiding runs: every measured guide frame gives the guide star's
// size, the star the guider follows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "focus/focus_assistant.h"
#include "focus/focus_measure.h"
#include "guiding/guide_record.h"
#include "sky_run.h"
#include "guiding/guide_frame_hooks.h"

namespace {
class GuideStarSizeTest : public SkyRun {};
}

TEST_F(GuideStarSizeTest, EveryGuideFrameMeasuresTheGuideStar)
{
    start(STILL_SKY + "seeing_fwhm = 3\nmount.guide_rate_x = 2\nmount.guide_rate_y = 2\n"
                      "mount.drift_x = 0.05\nmount.drift_y = 0.025\n");
    telescope = 'l';
    slewdefault = 2;
    star_mask = 8;
    exp_range = 's';
    exp_value = 1;
    save_settings();
    picture_and_pick();
    run_script("command CmTrainGuide");
    EXPECT_TRUE(focus_history().empty());   // the window is not open yet
    picture_and_pick();
    // Where the guider measured its star in each frame, as it hands the frame on.
    std::vector<std::pair<int, int>> guided;
    const auto hand_on = guide_frame_hooks.star_measured;
    ASSERT_TRUE(hand_on);
    guide_frame_hooks.star_measured = [&](const PlaneView& frame, int x, int y, bool first) {
        guided.emplace_back(x, y);
        hand_on(frame, x, y, first);
    };
    run_script("command CmFocusAssistant\nat 60000 key\ncommand CmStartGuide");
    ASSERT_NE(focus_assistant(), nullptr);

    int with_star = 0;
    for (const GuideFrame& f : guide_record().frames())
        with_star += f.star;
    ASSERT_GT(with_star, 20);
    const std::vector<FocusSample>& samples = focus_history();
    ASSERT_EQ(static_cast<int>(samples.size()), with_star);
    ASSERT_EQ(guided.size(), samples.size());
    double fwhm = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const StarSize& star = samples[i].star;
        ASSERT_EQ(star.status, StarSizeStatus::Measured);
        EXPECT_LT(std::hypot(star.x - guided[i].first, star.y - guided[i].second), 1.5) << "frame " << i;   // the guider's whole pixels
        fwhm += star.fwhm;
    }
    fwhm /= static_cast<double>(samples.size());
    EXPECT_NEAR(fwhm, 3.0, 0.6) << "the simulator's seeing";
    EXPECT_NE(focus_assistant()->GetText(TFocusAssistant::TEXT_STAR), "No focus frame measured yet");
    focus_assistant()->CloseWindow();
}
