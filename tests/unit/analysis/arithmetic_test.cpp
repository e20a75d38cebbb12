/*
 * Tests image arithmetic on the global planes: subtracting and averaging a partner, the flat level
 * and flat field, merging a shifted partner, and the commands that apply a partner image from
 * memory or from a file chosen through the script. Each case fills image_int, trial_int or
 * undo_int, calls one routine and reads samples back with at(), so the expected numbers follow the
 * current width1. The menu tests go through run_script and check the transcript, process_info and
 * lastdir.
 */
#include <gtest/gtest.h>

#include "support/analysis_support.h"
#include "processing/image_arithmetic.h"
#include "platform/file_system.h"
#include "analysis/merge_images.h"
#include "store/flags.h"
#include "store/history.h"
#include "support/fixture.h"

using ArithmeticTest = ProgramTest;

TEST_F(ArithmeticTest, SubtractClampsAtZeroAndAverageTruncates)
{
    struct Case { uint16_t p, q, difference, mean; };
    // Subtraction clamps at 0, so 300 - 1000 gives 0. The mean truncates without overflowing:
    // (65535 + 65534) / 2 gives 65534, and (1 + 0) / 2 gives 0.
    const Case cases[] = {
        {1000, 300, 700, 650}, {300, 1000, 0, 650}, {500, 500, 0, 500},
        {65535, 65534, 1, 65534}, {65535, 65535, 0, 65535}, {0, 0, 0, 0}, {1, 0, 1, 0},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) {
        image_int[i] = cases[i].p;
        trial_int[i] = cases[i].q;
        undo_int[i] = cases[i].p;
    }
    // Both touch every one of the intlength samples, the spare ones at the end included.
    image_int[intlength - 1] = 9;
    trial_int[intlength - 1] = 4;
    undo_int[intlength - 1] = 9;
    // Set one past intlength so the test can show that neither routine writes beyond intlength
    // samples.
    image_int[intlength] = 9;
    do_subtract_image(image_int, trial_int);
    do_average_image(undo_int, trial_int);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(image_int[i], cases[i].difference) << i;
        EXPECT_EQ(undo_int[i], cases[i].mean) << i;
    }
    // At the last spare sample, 9 - 4 = 5 and (9 + 4) / 2 = 6.
    EXPECT_EQ(image_int[intlength - 1], 5);
    EXPECT_EQ(undo_int[intlength - 1], 6);
    EXPECT_EQ(image_int[intlength], 9);
}

TEST_F(ArithmeticTest, FlatLevelOfAConstantFlatInBothGeometries)
{
    fill_plane(trial_int, 1000);
    EXPECT_DOUBLE_EQ(flat_level(trial_int), 1000.0);
    use_full_frame();
    fill_plane(trial_int, 1000);
    EXPECT_DOUBLE_EQ(flat_level(trial_int), 1000.0);
    // Only rows 10..19, columns 5..width2-1 count.
    at(trial_int, 4, 12) = 0;
    at(trial_int, width2, 12) = 0;
    at(trial_int, 100, 9) = 0;
    at(trial_int, 100, 20) = 0;
    EXPECT_DOUBLE_EQ(flat_level(trial_int), 1000.0);
    // Raising one counted sample by 7460 lifts the level by exactly 1. In the full frame the
    // counted window is therefore 10 rows by 746 columns, which is 7460 samples.
    at(trial_int, 5, 10) = 1000 + 7460;
    EXPECT_DOUBLE_EQ(flat_level(trial_int), 1001.0);
}

TEST_F(ArithmeticTest, FlatFieldOfOneRow)
{
    fill_plane(image_int, 2000);
    fill_plane(trial_int, 1000);
    struct Case { int x; uint16_t v, f, result; };
    const Case cases[] = {
        {10, 2000, 1000, 2000},    // flat at the level: unchanged
        {11, 2000, 500, 4000},     // half the level: doubled
        {12, 40000, 500, 65535},   // ceiling
        {13, 0, 0, 1000},          // nothing under nothing: the level
        {14, 1234, 0, 1234},       // anything else under nothing keeps its value
        {15, 1001, 3000, 333},     // truncated
        {0, 2000, 500, 2000},      // columns 0, 1 and the last are never changed
        {1, 2000, 500, 2000},
        {375, 2000, 500, 2000},
        {374, 2000, 500, 4000},
    };
    for (const Case& c : cases) {
        at(image_int, c.x, 20) = c.v;
        at(trial_int, c.x, 20) = c.f;
    }
    // The row argument 20 limits the change to that row, as the unchanged neighbours in rows 19
    // and 21 show.
    do_flat_field(image_int, trial_int, 1000.0, 20);
    for (const Case& c : cases)
        EXPECT_EQ(at(image_int, c.x, 20), c.result) << c.x;
    EXPECT_EQ(at(image_int, 11, 19), 2000);
    EXPECT_EQ(at(image_int, 11, 21), 2000);
}

namespace {
// Each sample's value encodes its position as base + x + 3y, so a merged sample shows which
// partner sample it took.
void ramp(uint16_t* plane, int base)
{
    for (int y = 0; y < height1; ++y)
        for (int x = 0; x < width1; ++x)
            at(plane, x, y) = static_cast<uint16_t>(base + x + 3 * y);
}
}

TEST_F(ArithmeticTest, MergeWithBothPointsEqualDoublesWhereTheSourceIsValid)
{
    fill_plane(image_int, 40000);   // partner
    fill_plane(trial_int, 30000);   // first image
    at(image_int, 50, 50) = 100;
    at(trial_int, 50, 50) = 200;
    // Equal points give no shift. Mode 0 adds the partner to the first image, so 100 + 200 = 300,
    // and 40000 + 30000 clamps to 65535. Samples with no valid source keep the first image's
    // value.
    do_merge(image_int, trial_int, 120, 100, 120, 100, 0);
    EXPECT_EQ(at(image_int, 50, 50), 300);
    EXPECT_EQ(at(image_int, 1, 1), 65535);       // clamped
    EXPECT_EQ(at(image_int, 0, 5), 30000);       // first column: no valid source
    EXPECT_EQ(at(image_int, width2, 5), 30000);  // last column
    EXPECT_EQ(at(image_int, 5, 0), 30000);       // row st = 0
    EXPECT_EQ(at(image_int, 5, height2), 65535);
    for (int i = 0; i < intlength; ++i)
        ASSERT_EQ(image_int[i], trial_int[i]) << i;   // the result is copied back

    fill_plane(image_int, 40001);
    fill_plane(trial_int, 30000);
    // Mode 1 averages with truncation: (40001 + 30000) / 2 = 35000.
    do_merge(image_int, trial_int, 120, 100, 120, 100, 1);
    EXPECT_EQ(at(image_int, 7, 7), 35000);
    EXPECT_EQ(at(image_int, 0, 7), 30000);
}

TEST_F(ArithmeticTest, MergeShiftedByFiveColumns)
{
    ramp(image_int, 0);
    fill_plane(trial_int, 1);
    do_merge(image_int, trial_int, 100, 100, 105, 100, 0);   // dx = +5, dy = 0
    // Column x takes partner column x + 5 while 0 < x + 5 < width2.
    EXPECT_EQ(at(image_int, 0, 20), 1 + 5 + 60);
    EXPECT_EQ(at(image_int, 200, 20), 1 + 205 + 60);
    // Column width2 - 6 takes partner column width2 - 1, the last valid source. From width2 - 5
    // on, the source would be width2 or beyond, so the first image's value stays.
    EXPECT_EQ(at(image_int, width2 - 6, 20), 1 + width2 - 1 + 60);
    EXPECT_EQ(at(image_int, width2 - 5, 20), 1);   // source would be the last column
    EXPECT_EQ(at(image_int, width2, 20), 1);
    EXPECT_EQ(at(image_int, 200, 0), 1);          // source row 0 = st is never used
    EXPECT_EQ(at(image_int, 200, 1), 1 + 205 + 3);

    ramp(image_int, 0);
    fill_plane(trial_int, 1);
    do_merge(image_int, trial_int, 100, 100, 100, 97, 0);     // dy = -3: source rows start at 1
    // With dy = -3, row y reads partner row y - 3. Row 3 would read row 0 and keeps 1; row 4 reads
    // row 1, giving 1 + 10 + 3.
    EXPECT_EQ(at(image_int, 10, 3), 1);
    EXPECT_EQ(at(image_int, 10, 4), 1 + 10 + 3);
    EXPECT_EQ(at(image_int, 10, height2), 1 + 10 + 3 * (height2 - 3));
}

TEST_F(ArithmeticTest, MergeLeavesTheHeaderRowsOfAMarkedImage)
{
    fill_plane(image_int, 100);
    fill_plane(trial_int, 200);
    // Nonzero samples 4 and 5 of the first image mark it. Rows up to 10 then keep the first
    // image's 200, and from row 11 on the planes are summed to 300.
    trial_int[4] = 17;
    trial_int[5] = 17;
    do_merge(image_int, trial_int, 10, 10, 10, 10, 0);
    EXPECT_EQ(at(image_int, 50, 9), 200);
    EXPECT_EQ(at(image_int, 50, 10), 200);   // row st itself has no valid source
    EXPECT_EQ(at(image_int, 50, 11), 300);
    // 17 appears in image_int because the whole result, marks included, is copied back from
    // trial_int.
    EXPECT_EQ(image_int[5], 17);
}

TEST_F(ArithmeticTest, PartnerCommandsTakeTheUndoCopyAndWriteTheirHistory)
{
    fill_plane(image_int, 5000);
    fill_plane(trial_int, 1000);
    // 's' first saves image_int to undo_int, then subtracts the partner: 5000 - 1000 = 4000.
    apply_partner_image('s');
    EXPECT_EQ(at(image_int, 30, 30), 4000);
    EXPECT_EQ(at(undo_int, 30, 30), 5000);
    EXPECT_EQ(process_info[0], "Dark Frame Subtracted");

    fill_plane(trial_int, 1000);
    at(trial_int, 30, 30) = 500;
    // The flat's level comes out at 1000, so the sample over 500 becomes 4000 * 1000 / 500 = 8000,
    // and samples over 1000 stay at 4000.
    apply_partner_image('f');
    EXPECT_EQ(at(image_int, 30, 30), 8000);
    EXPECT_EQ(at(image_int, 31, 30), 4000);
    EXPECT_EQ(at(image_int, 30, 0), 4000);   // row st is left alone
    EXPECT_EQ(process_info[1], "Flat Field Applied");

    fill_plane(trial_int, 0);
    // 'a' averages with an all-zero partner, so 4000 / 2 = 2000.
    apply_partner_image('a');
    EXPECT_EQ(at(image_int, 31, 30), 2000);
    EXPECT_EQ(process_info[2], "");          // averaging writes no history
}

TEST_F(ArithmeticTest, FlatFieldOfAMarkedImageStartsBelowTheHeader)
{
    fill_plane(image_int, 1000);
    image_int[4] = 17;
    image_int[5] = 17;
    fill_plane(trial_int, 500);
    apply_partner_image('f');
    EXPECT_EQ(at(image_int, 30, 10), 1000);
    EXPECT_EQ(at(image_int, 30, 11), 1000 * 500 / 500);
    fill_plane(trial_int, 500);
    at(trial_int, 30, 25) = 250;
    at(trial_int, 30, 5) = 250;
    // The flat level stays 500, so the sample over 250 in row 25 doubles 1000 to 2000. The one in
    // row 5 lies in the marked image's header rows and stays 1000.
    apply_partner_image('f');
    EXPECT_EQ(at(image_int, 30, 25), 2000);
    EXPECT_EQ(at(image_int, 30, 5), 1000);
}

namespace {
// Builds a raw file of 376 x 290 = 109040 little-endian samples (218080 bytes). Every sample is
// VALUE except SPECIAL at SPECIAL_INDEX; the default of -1 matches no index.
Bytes raw_file(uint16_t value, uint16_t special = 0, int special_index = -1)
{
    Bytes bytes(218080);
    for (int i = 0; i < 109040; ++i) {
        const uint16_t v = i == special_index ? special : value;
        bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return bytes;
}
}

TEST_F(ArithmeticTest, MenuCommandsReadThePartnerThroughTheChooser)
{
    // Index 30 * 376 + 30 puts the dim flat sample at (30, 30) of a 376-wide image.
    ASSERT_TRUE(files_.write_all(native("c:\\cal\\flat"), raw_file(1000, 500, 30 * 376 + 30)));
    ASSERT_TRUE(files_.write_all(native("c:\\cal\\dark"), raw_file(300)));
    fill_plane(image_int, 2000);
    run_script("command Flat_Image\nchoose \"c:\\\\cal\\\\flat\"\n"
               "command Subtract_Image\nchoose \"c:\\\\cal\\\\dark\"\n"
               "command Average_Image\nchoose \"c:\\\\cal\\\\dark\"\n"
               "command Subtract_Image\nchoose cancel\n");
    EXPECT_NE(transcript().find("filedialog open \"Halvoran (~*.)|~*.*|FITS files|*.FIT|All Files(*.*)|*.*|\" -> "
                                "\"c:\\\\cal\\\\flat\"\nopen 6 \"FLAT FIELD PROGRESS\"\nclose 6 2\n"),
              std::string::npos)
        << transcript();
    // Flat: 2000 x 1000 / 500 = 4000 under the dim flat sample; subtract 300; average with 300.
    EXPECT_EQ(at(image_int, 30, 30), (4000 - 300 + 300) / 2);
    // Where the flat is at its level, the result is (2000 - 300 + 300) / 2. The final cancelled
    // Subtract_Image leaves both values as the average made them.
    EXPECT_EQ(at(image_int, 31, 30), (2000 - 300 + 300) / 2);
    EXPECT_EQ(process_info[0], "Flat Field Applied");
    EXPECT_EQ(process_info[1], "Dark Frame Subtracted");
    EXPECT_EQ(process_info[2], "");
    EXPECT_EQ(lastdir, native("c:\\cal"));
}

TEST_F(ArithmeticTest, AnUnreadablePartnerChangesNothingNotEvenTheUndoCopy)
{
    // 872320 bytes is 752 x 580 x 2, four times the binned raw size.
    ASSERT_TRUE(files_.write_all(native("c:\\cal\\full"), Bytes(872320)));   // the other geometry
    fill_plane(image_int, 2000);
    // Presetting undo_int to 77 shows that the refusal comes before any undo copy is taken.
    fill_plane(undo_int, 77);
    run_script("command Subtract_Image\nchoose \"c:\\\\cal\\\\full\"\n");
    EXPECT_NE(transcript().find("message \"Skyvane\""), std::string::npos);
    EXPECT_EQ(at(image_int, 30, 30), 2000);
    EXPECT_EQ(at(undo_int, 30, 30), 77);
    EXPECT_EQ(process_info[0], "");
}
