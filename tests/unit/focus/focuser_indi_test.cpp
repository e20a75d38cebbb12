// The focusing code's moves through a focuser on a real indiserver (its simulator numbers its
// positions down when moving in), the program's clock following real time.
#include <gtest/gtest.h>

#include <cstdio>

#include "files/settings_file.h"
#include "files/settings_values.h"
#include "camera/zr_readout.h"
#include "focus/autofocus.h"
#include "focus/focuser_position.h"
#include "platform/side_settings.h"
#include "support/fixture.h"
#include "support/indi_server.h"
#include "support/picture_stars.h"
#include "telescope/focuser.h"
#include "telescope/indi_focuser.h"
#include "telescope/indi_mount.h"
#include "telescope/telescope_protocol.h"

namespace {
class FocuserIndiTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        clock_->set_realtime();
        std::string error;
        ASSERT_TRUE(server_.start(error)) << error;
        ASSERT_EQ(SaveINIFile(INI_FILE), 0);   // the LX200 mount, the focuser on INDI
        side_settings().set_string("indi_server", server_.address());
        side_settings().set_string("indi_focuser", IndiServerProcess::FOCUSER);
        ASSERT_TRUE(save_side_settings());
    }
    void TearDown() override
    {
        indi_close();
        server_.stop();
        ProgramTest::TearDown();
    }
    // The INDI focuser in use, its device connected (a slow step does it) and its position
    // reported, the step under way done.
    void connect_the_focuser()
    {
        choose_focuser();
        Focuser& focuser = active_focuser();
        ASSERT_TRUE(focuser.connect());
        ASSERT_TRUE(focuser.start(FocusDirection::Out, FocusSpeed::Slow));
        focuser.stop();
        clock_->wait_until(clock_->ticks() + 5000, [&] { return !focuser.position(); });
        ASSERT_TRUE(focuser.position());
        clock_->wait_ms(500);
    }
    IndiServerProcess server_;
};

TEST_F(FocuserIndiTest, MovesOfTheFocusingCodeGoTheStepsAskedWhicheverWayTheFocuserCounts)
{
    ASSERT_NO_FATAL_FAILURE(connect_the_focuser());
    EXPECT_EQ(focuser_in_sign(), -1);
    for (const FocusDirection direction : {FocusDirection::In, FocusDirection::Out}) {
        SCOPED_TRACE(direction == FocusDirection::In ? "in" : "out");
        const double before = *focuser_position();
        EXPECT_EQ(move_focuser(direction, 150, [] { return true; }), MoveResult::Done);
        clock_->wait_ms(500);
        const double way = direction == FocusDirection::In ? -1 : 1;
        // One relative move of the steps asked: exactly there.
        EXPECT_EQ(*focuser_position() - before, way * 150);
    }
}

// The simulated sky's focus following the INDI focuser (sky.follow_indi), 300 steps from best
// focus at the start; short exposures, the clock being real.
class AutofocusIndiTest : public FocuserIndiTest {
protected:
    void SetUp() override
    {
        sim_config_ = "sky.follow_indi = 1\nmount.focus_start = 300\nmount.focus_backlash = 0\n";
        FocuserIndiTest::SetUp();
        exp_range = 's';
        exp_value = 1;
    }
};

TEST_F(AutofocusIndiTest, AutofocusThroughTheIndiFocuserEndsAtTheSkysBestFocus)
{
    ASSERT_NO_FATAL_FAILURE(connect_the_focuser());
    Focuser& focuser = active_focuser();
    const int start = *focuser.position();
    run_script("command CmCheckBinnedFrame");
    const PictureSpot star = brightest_star(70, 40, width1 - 70, height1 - 40);
    run_script("command CmFocusFrame\nlclick " + std::to_string(star.x) + " " + std::to_string(star.y));

    run_script("command CmAutofocus");
    ASSERT_TRUE(last_autofocus());
    const AutofocusResult& r = *last_autofocus();
    EXPECT_EQ(r.end, AutofocusEnd::Focused) << r.message;
    // The sky's focus is 300 steps off at the start position; moving in counts the position down.
    const double sky_focus = 300 + (*focuser.position() - start);
    std::printf("INDI autofocus: %d frames, ends %.0f steps from best focus, HFR %.2f -> %.2f\n", r.frames,
                sky_focus, r.hfr_before, r.hfr_after);
    EXPECT_NEAR(sky_focus, 0, 10);
    EXPECT_LT(r.hfr_after, 0.5 * r.hfr_before);
}
}
