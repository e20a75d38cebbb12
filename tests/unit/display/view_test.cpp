/*
 * Checks display commands against the program's shared globals: mirroring the image plane in
 * place, the mutual exclusion of the Big, Geo and Fit view flags and the bitmap each leaves in
 * Dib, the enabled and checked state of menu commands, the stretch palette dialog driven by a
 * script, and the histogram's choice of popular bins. Each test starts from the ProgramTest
 * fixture's state and sets only the globals it reads.
 */
#include <gtest/gtest.h>

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "display/histogram.h"
#include "display/mirror.h"
#include "display/window_display.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"
#include "support/fixture.h"

using ViewTest = ProgramTest;

TEST_F(ViewTest, MirrorTwiceGivesTheImageBackAndSparesHeaderRows)
{
    for (int i = 0; i < intlength; ++i)
        image_int[i] = uint16_t(i * 7);
    image_int[4] = 17;
    image_int[5] = 17;     // header-marked
    std::vector<uint16_t> original(image_int, image_int + intlength);
    mirror_image(image_int, trial_int);
    // The first 3760 samples, ten rows of 376, stay where they were through the mirror.
    for (int i = 0; i < 3760; ++i)
        ASSERT_EQ(image_int[i], original[i]) << i;
    // Row 10 is reversed: its first sample is the original's last, 10 * 376 + 375, and the last
    // row's end is its original start.
    EXPECT_EQ(image_int[10 * 376], original[10 * 376 + 375]);
    EXPECT_EQ(image_int[289 * 376 + 375], original[289 * 376]);
    mirror_image(image_int, trial_int);
    // the image comes back; the spare samples after the last row take the scratch plane's
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 376 * 290, image_int));
}

TEST_F(ViewTest, FitGeoAndBigExcludeEachOther)
{
    dispatch_command(cmd::CmBig);
    EXPECT_EQ(Big, 1);
    // Turning Geo on clears Big and rebuilds Dib at the resampled 564 x 452; Big's own bitmap is
    // 435 rows high, as checked below.
    dispatch_command(cmd::CmGeo);
    EXPECT_EQ(Geo, 1);
    EXPECT_EQ(Big, 0);
    ASSERT_TRUE(Dib);
    EXPECT_EQ(Dib->width, 564);
    EXPECT_EQ(Dib->height, 452);
    dispatch_command(cmd::CmFit);
    EXPECT_EQ(Fit, 1);
    EXPECT_EQ(Geo, 0);
    dispatch_command(cmd::CmBig);
    EXPECT_EQ(Fit, 0);
    EXPECT_EQ(Big, 1);
    EXPECT_EQ(Dib->height, 435);
    // ignored in photometry mode
    photometry = 1;
    dispatch_command(cmd::CmBig);
    dispatch_command(cmd::CmFit);
    EXPECT_EQ(Big, 1);
    EXPECT_EQ(Fit, 0);
}

TEST_F(ViewTest, EnablersFollowTheGeometryAndFlags)
{
    EXPECT_FALSE(command_state(cmd::CmCopy).enabled);   // no bitmap yet
    dispatch_command(cmd::CmColPal);
    EXPECT_TRUE(command_state(cmd::CmCopy).enabled);
    EXPECT_TRUE(command_state(cmd::CmColPal).checked);
    EXPECT_TRUE(command_state(cmd::CmGeo).enabled);
    // Leaving the binned geometry through QV_binned disables both Geo and Big.
    binned = 0;
    QV_binned();
    EXPECT_FALSE(command_state(cmd::CmGeo).enabled);
    EXPECT_FALSE(command_state(cmd::CmBig).enabled);
    for (int id : {cmd::CmTrainGuide, cmd::CmStartGuide, cmd::CmControl})
        EXPECT_FALSE(command_state(id).enabled) << id;
}

TEST_F(ViewTest, StretchPaletteDialogStepsWithinItsBounds)
{
    run_script(
        "command CmStretchMax\n"
        "scroll 104 pageup\nscroll 104 lineup\nshow 102\n"
        "scroll 104 pagedown\nscroll 104 linedown\nshow 102\n"
        "scroll 104 thumbposition 13\nshow 104\n"
        "press 103\nshow 103\n"
        "close\n");
    // Field 102 reads 10 after a page and a line up and 16 after a page and a line down; the thumb
    // sets focus_stretch to 13, and pressing 103 sets max_stretch to 1.
    EXPECT_EQ(focus_stretch, 13);
    EXPECT_EQ(max_stretch, 1);
    EXPECT_EQ(transcript(),
              "open 20 \"Stretch Palette\"\n"
              "field 102 \"10\"\n"
              "field 102 \"16\"\n"
              "field 104 \"13\"\n"
              "field 103 \"1\"\n"
              "close 20 2\n");
    EXPECT_FALSE(Dib);    // the close box keeps the changes but skips the refresh
}

TEST_F(ViewTest, HistogramPicksTheThreeFullestBins)
{
    for (int i = 0; i < intlength; ++i)
        image_int[i] = 10 << 8;
    for (int i = 5000; i < 9000; ++i) image_int[i] = 40 << 8;
    for (int i = 9000; i < 12000; ++i) image_int[i] = 70 << 8;
    build_histogram(image_int);
    // Bins 10, 40 and 70 are the three fullest, so most_pop is their mean, 40.
    EXPECT_EQ(most_pop, (10 + 40 + 70) / 3);
    EXPECT_EQ(table[256], 0u);
    uint32_t total = 0;
    for (int b = 0; b < 256; ++b) total += table[b];
    // Bin 256 stays empty, and the 256 bins together count every sample but width1_10 of them.
    EXPECT_EQ(total, uint32_t(intlength - width1_10));
    // a flat image: the missing picks count as bin 0
    for (int i = 0; i < intlength; ++i)
        image_int[i] = 90 << 8;
    build_histogram(image_int);
    // Only bin 90 is filled, so the other two picks count as 0: (90 + 0 + 0) / 3 = 30, while
    // find_most_pop reports 90 itself.
    EXPECT_EQ(most_pop, 30);
    find_most_pop(image_int);
    EXPECT_EQ(most_pop, 90);
}
