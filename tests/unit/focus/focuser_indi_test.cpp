// The focusing code's moves through a focuser on a real indiserver (its simulator numbers its
// positions down when moving in), the program's clock following real time.
#include <gtest/gtest.h>

#include "files/settings_file.h"
#include "files/settings_values.h"
#include "focus/focuser_position.h"
#include "platform/side_settings.h"
#include "support/fixture.h"
#include "support/indi_server.h"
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
    IndiServerProcess server_;
};

TEST_F(FocuserIndiTest, MovesOfTheFocusingCodeGoTheStepsAskedWhicheverWayTheFocuserCounts)
{
    choose_focuser();
    Focuser& focuser = active_focuser();
    ASSERT_TRUE(focuser.connect());
    ASSERT_TRUE(focuser.start(FocusDirection::Out, FocusSpeed::Slow));   // connects the device
    focuser.stop();
    clock_->wait_until(clock_->ticks() + 5000, [&] { return !focuser.position(); });
    ASSERT_TRUE(focuser_position());
    EXPECT_EQ(focuser_in_sign(), -1);
    for (const FocusDirection direction : {FocusDirection::In, FocusDirection::Out}) {
        SCOPED_TRACE(direction == FocusDirection::In ? "in" : "out");
        clock_->wait_ms(500);
        const double before = *focuser_position();
        EXPECT_EQ(move_focuser(direction, 150, [] { return true; }), MoveResult::Done);
        clock_->wait_ms(500);
        const double way = direction == FocusDirection::In ? -1 : 1;
        // Past the target by the slow step under way at most.
        EXPECT_NEAR(*focuser_position() - before, way * 150, 2 * FOCUS_STEPS_PER_BEAT[1]);
    }
}
}
