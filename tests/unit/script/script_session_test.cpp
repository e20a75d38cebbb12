// The script session's rule for loops that the script can no longer stop.
#include <gtest/gtest.h>

#include "support/fixture.h"

using ScriptSessionTest = ProgramTest;

namespace {
constexpr int64_t MINUTE_US = 60 * 1000 * 1000;
const char* const STRANDED = "error 2 \"the loop is still running 10 minutes after the last line and no at line is left to stop it\"";
}

TEST_F(ScriptSessionTest, AFocusLoopNothingStopsEndsTenMinutesAfterTheLastLineWithExitCode2)
{
    const int64_t start = clock_->now_us();
    run_script("command ZR_Control\n"
               "press 107\n"   // Start: focus frames until a click
               "quit\n");      // cannot be taken inside the loop
    EXPECT_NE(transcript().find(STRANDED), std::string::npos) << transcript();
    EXPECT_EQ(session_->exit_code(), 2);
    EXPECT_TRUE(session_->quitting());
    const int64_t ran = clock_->now_us() - start;
    EXPECT_GE(ran, 10 * MINUTE_US);
    EXPECT_LT(ran, 11 * MINUTE_US);
}

TEST_F(ScriptSessionTest, AnAtLineStillToComeKeepsTheLoopRunningUntilItStopsIt)
{
    const int64_t start = clock_->now_us();
    run_script("at 1200000 press 108\n"   // Stop, after 20 minutes
               "command ZR_Control\n"
               "press 107\n"
               "press 2\n");
    EXPECT_EQ(transcript().find("error"), std::string::npos) << transcript();
    EXPECT_EQ(session_->exit_code(), 0);
    EXPECT_GE(clock_->now_us() - start, 20 * MINUTE_US);
    EXPECT_NE(transcript().find("close 7 2"), std::string::npos) << transcript();
}
