/*
 * Tests the undo command. It copies the saved plane undo_int back into the image and empties the
 * last non-empty history line. It leaves a history with all 15 lines filled untouched. It also
 * brings back the binning the copy was saved in. undo_save_option must run first to take the copy
 * that later undos restore.
 */
#include <gtest/gtest.h>

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/history.h"
#include "store/plane_copies.h"
#include "store/planes.h"
#include "support/fixture.h"

using UndoTest = ProgramTest;

TEST_F(UndoTest, UndoRestoresTheCopyAndEmptiesTheLastHistoryLine)
{
    undo_save_option();
    image_int[500] = 1;
    history_append("Normal Stretch");
    history_append("Median");
    dispatch_command(cmd::undo_restore_option);
    EXPECT_EQ(image_int[500], undo_int[500]);
    EXPECT_EQ(process_info[0], "Normal Stretch");
    EXPECT_TRUE(process_info[1].empty());
    image_int[500] = 2;
    // The copy is not used up, so each undo brings back the same plane and removes one more
    // history line.
    dispatch_command(cmd::undo_restore_option);   // a repeat restores the same copy and empties one more line
    EXPECT_EQ(image_int[500], undo_int[500]);
    EXPECT_TRUE(process_info[0].empty());
    dispatch_command(cmd::undo_restore_option);   // empty history: nothing changes
    EXPECT_TRUE(process_info[0].empty());
}

TEST_F(UndoTest, AFullHistoryIsLeftAlone)
{
    // With every line filled there is no empty line to find, so undo leaves the whole history as
    // it was.
    for (int k = 0; k < 15; ++k)
        process_info[k] = "line";
    dispatch_command(cmd::undo_restore_option);
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(process_info[k], "line");
}

TEST_F(UndoTest, UndoRestoresTheGeometryTheCopyWasTakenIn)
{
    undo_save_option();                // binned ramp
    binned = 0;
    binned21 = 1;
    // QV_binned switches the geometry to the full frame, so the restore below has to switch it
    // back to binned.
    QV_binned();
    for (int i = 0; i < intlength; ++i)
        image_int[i] = 4;
    dispatch_command(cmd::undo_restore_option);
    EXPECT_EQ(binned, 1);
    EXPECT_EQ(width1, 376);
    EXPECT_EQ(image_int[289 * 376], 65025);
}
