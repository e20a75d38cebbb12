/*
 * Tests clear_messages and the gate that refuses exclusive commands while a LongOperation is
 * alive. clear_messages polls the scripted input for presses that are already due and ends work on
 * one. With argument 1, a press ends the exposure and the sequence: the image count drops to 1,
 * the loop and guiding flags clear, endticks is pulled to ticks, the focus point returns to 312,
 * 65, the close_guiding_info hook runs and a beep sounds. With 0 it only zeroes the image count.
 */
#include <gtest/gtest.h>

#include "commands/commands.h"
#include "commands/stop_poll.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "store/flags.h"
#include "support/fixture.h"

using StopPollTest = ProgramTest;

TEST_F(StopPollTest, APressDuringAnExposureEndsItAndTheSequence)
{
    run_script("at 0 key\n");
    no_images = 5;
    cont_work = 1;
    guiding = 1;
    continuous = 1;
    tracking = 1;
    selfguiding = 1;
    switch_frame = 1;
    focus_stretch_only = 1;
    focus_x = 10;
    ticks = 100;
    endticks = 5000;
    int closed = 0;
    // Counted so the test can tell the hook ran exactly once.
    stop_poll_hooks.close_guiding_info = [&] { ++closed; };
    clear_messages(1);
    EXPECT_EQ(no_images, 1);
    EXPECT_EQ(end_loop, 1);
    EXPECT_EQ(cont_work, 0);
    EXPECT_EQ(continuous, 0);
    EXPECT_EQ(guiding, 0);
    EXPECT_EQ(tracking, 0);
    EXPECT_EQ(endticks, ticks);
    EXPECT_EQ(focus_x, 312);
    EXPECT_EQ(focus_y, 65);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(selfguiding, 0);
    EXPECT_EQ(switch_frame, 0);
    EXPECT_EQ(focus_stretch_only, 0);
    EXPECT_EQ(transcript(), "beep\n");
}

TEST_F(StopPollTest, BetweenFramesAPressOnlyEndsTheSequence)
{
    run_script("at 0 lclick 5 5\n");
    no_images = 5;
    end_loop = 0;
    continuous = 1;
    clear_messages(0);
    EXPECT_EQ(no_images, 0);
    EXPECT_EQ(end_loop, 0);
    EXPECT_EQ(continuous, 1);    // only a guiding stop clears the continuous option
}

TEST_F(StopPollTest, OnlyDuePressesCountAndMovesAreNoPress)
{
    // The move at tick 0 is not a press, and the right click is not due until tick 500.
    run_script("at 0 move 5 5\nat 500 rclick 1 1\n");
    no_images = 3;
    clear_messages(1);
    EXPECT_EQ(no_images, 3);
    // Spins the clock up to 499, still one short of the click.
    while (services().clock->ticks() < 499) {}
    clear_messages(1);
    EXPECT_EQ(no_images, 3);
    services().clock->spend(2);
    clear_messages(1);
    EXPECT_EQ(no_images, 1);
}

TEST_F(StopPollTest, ExclusiveCommandsAreRefusedDuringALongOperation)
{
    // Two commands of the test's own, outside the program's numbers.
    constexpr int exclusive_command = 7777;
    constexpr int free_command = 7778;
    int ran = 0;
    register_command(exclusive_command, [&] { ++ran; });
    register_command(free_command, [&] { ++ran; }, CommandKind::Free);
    {
        LongOperation busy;
        dispatch_command(exclusive_command);
        EXPECT_FALSE(command_state(exclusive_command).enabled);
        dispatch_command(free_command);
        send_command(exclusive_command);   // internal commands of the running operation are not refused
    }
    // The free command and the internal send ran; the refused dispatch beeped once instead.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(transcript(), "beep\n");
    // Once the operation's scope closes, the exclusive command runs again.
    dispatch_command(exclusive_command);
    EXPECT_EQ(ran, 3);
}
