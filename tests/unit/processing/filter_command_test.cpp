// The Filters menu: the worked values of each filter, the header rows, undo, history lines,
// Cancel, the progress window and the two dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "processing/filter_kernels.h"
#include "processing/filters.h"
#include "windows/progress_dialog.h"
#include "processing/stretch.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/history.h"
#include "store/planes.h"
#include "support/fixture.h"

namespace {
// The kernel tests below run on a plane of the binned frame size, W samples to a row.
constexpr int W = BINNED_WIDTH, H = BINNED_HEIGHT;

// Holds W x H samples plus four past the last row, all set to v, so whole-vector comparisons also
// cover the samples beyond the frame.
std::vector<uint16_t> flat(uint16_t v) { return std::vector<uint16_t>(W * H + 4, v); }
uint16_t& at(std::vector<uint16_t>& p, int y, int x) { return p[y * W + x]; }
}

TEST(FilterValues, ConvolutionWorkedValues)
{
    // High Pass High Power on one pixel of 1000 on black: 25000, its 24 neighbours clamp to 0.
    auto plane = flat(0);
    at(plane, 100, 100) = 1000;
    auto out = plane;
    // The row arguments keep the filtered band rad rows in from the top and bottom, so a radius-2
    // mask never reads outside the plane; mask 3 with divisor 1 is the High Pass High Power case
    // named above.
    convolve_rows(plane.data(), out.data(), W, 2, H - 2, 2, 3, 1);
    // Every other input pixel is 0 and the divisor is 1, so 25000 means a centre weight of 25 on
    // the 1000.
    EXPECT_EQ(at(out, 100, 100), 25000);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (dy || dx) {
                EXPECT_EQ(at(out, 100 + dy, 100 + dx), 0) << dy << " " << dx;
            }

    // The clamp is not continuous: 65281 becomes 65535, 65280 stays.
    plane = flat(0);
    at(plane, 50, 50) = 13057;                // 5 x 13057 - 4 = 65281
    at(plane, 49, 50) = at(plane, 51, 50) = at(plane, 50, 49) = at(plane, 50, 51) = 1;
    at(plane, 80, 80) = 13057;                // 5 x 13057 - 5 = 65280
    at(plane, 79, 80) = at(plane, 81, 80) = at(plane, 80, 79) = 1;
    // The fourth neighbour is 2 rather than 1, so the sum here is exactly one below the one at
    // (50, 50).
    at(plane, 80, 81) = 2;
    out = plane;
    // Radius 1 with mask 2: centre weight 5, the four direct neighbours subtracted, divisor 1.
    convolve_rows(plane.data(), out.data(), W, 1, H - 1, 1, 2, 1);
    EXPECT_EQ(at(out, 50, 50), 65535);
    EXPECT_EQ(at(out, 80, 80), 65280);

    // A flat image comes back unchanged through every kernel, borders included.
    struct Case { int rad, masknum, divisor; };
    // Each case pairs a radius, mask and divisor; for a flat plane to come back unchanged, each
    // mask's weights must in effect sum to its divisor, as with mask 0 over 16 or mask 1 over 80.
    for (const Case c : {Case{1, 2, 1}, Case{2, 3, 1}, Case{2, 4, 1}, Case{2, 1, 80}, Case{1, 0, 16}, Case{2, 5, 1}}) {
        // 65280 is the largest value the clamp case above shows passing through untouched.
        for (uint16_t v : {uint16_t(0), uint16_t(777), uint16_t(65280)}) {
            const auto f = flat(v);
            auto r = f;
            convolve_rows(f.data(), r.data(), W, c.rad, H - c.rad, c.rad, c.masknum, c.divisor);
            // The comparison takes the whole vector, so the unfiltered edge rows and the trailing
            // samples count too.
            EXPECT_EQ(r, f) << c.masknum << " " << v;
        }
    }
}

TEST(FilterValues, UnsharpWorkedValues)
{
    // An isolated pixel 900 above a background of 1000: mean 1100, result 1000 + 900 + 800.
    auto plane = flat(1000);
    at(plane, 40, 40) = 1900;
    auto out = plane;
    // Only row 40 is filtered, with radius 1 and power 1 as the last two arguments.
    unsharp_row(plane.data(), out.data(), W, 40, 1, 1);
    EXPECT_EQ(at(out, 40, 40), 2700);
    // The dark halo beside a bright pixel goes to 0, not round to white.
    plane = flat(1000);
    at(plane, 40, 41) = 60000;
    out = plane;
    // At power 7 the box mean around (40, 40) is (8 x 1000 + 60000) / 9, about 7556, and 1000 + 7
    // x (1000 - 7556) is negative, so it is held at 0; the bright pixel goes far above 65535 and
    // stops there.
    unsharp_row(plane.data(), out.data(), W, 40, 1, 7);
    EXPECT_EQ(at(out, 40, 40), 0);
    EXPECT_EQ(at(out, 40, 41), 65535);
    // The last column of the box slide is width1 - r - 2.
    plane = flat(1000);
    at(plane, 40, W - 3) = 2000;
    at(plane, 40, W - 2) = 2000;
    out = plane;
    unsharp_row(plane.data(), out.data(), W, 40, 1, 1);
    // With r = 1, width1 - r - 2 is W - 3, so that column is the last one filtered and moves off
    // 2000; column W - 2 lies past the slide and keeps its 2000 although its neighbourhood is not
    // flat.
    EXPECT_NE(at(out, 40, W - 3), 2000);
    EXPECT_EQ(at(out, 40, W - 2), 2000);
}

TEST(FilterValues, MedianWorkedValues)
{
    // Power 1.0 changes nothing; power 0.1 replaces a hot pixel by its neighbourhood.
    auto plane = flat(3000);
    at(plane, 60, 60) = 50000;
    for (int r : {1, 2, 3}) {
        auto out = plane;
        // The power is built as a step count times 0.1 and cast to float, the same form the
        // command test below uses for its reference, so the comparisons can be exact.
        median_rows(plane.data(), out.data(), W, H, 0, r, static_cast<float>(10 * 0.1));
        EXPECT_EQ(out, plane) << r;
        out = plane;
        median_rows(plane.data(), out.data(), W, H, 0, r, static_cast<float>(1 * 0.1));
        // At power 0.1 the hot pixel is replaced at each radius by the median of its all-3000
        // neighbourhood.
        EXPECT_EQ(at(out, 60, 60), 3000) << r;
    }
    // Above 65000 the minimum is capped: range 500, threshold 450 at power 0.9, so a pixel 400
    // from the median stays (the true range 400 would have replaced it).
    plane = flat(65100);
    at(plane, 60, 60) = 65500;
    auto out = plane;
    median_rows(plane.data(), out.data(), W, H, 0, 1, static_cast<float>(9 * 0.1));
    EXPECT_EQ(at(out, 60, 60), 65500);
    out = plane;
    // At power 0.7 the threshold is 0.7 x 500 = 350, below the 400 deviation, so the pixel is
    // replaced by the median 65100.
    median_rows(plane.data(), out.data(), W, H, 0, 1, static_cast<float>(7 * 0.1));
    EXPECT_EQ(at(out, 60, 60), 65100);
}

TEST(FilterValues, GradientOnFlatImages)
{
    for (uint16_t v : {uint16_t(16), uint16_t(5000)}) {
        auto plane = flat(v);
        // The gradient works in place on the plane.
        gradient_core(plane.data(), W, H, 0, true);
        EXPECT_EQ(plane, flat(v)) << v;
    }
    // Below 16 the top patches peak at 0 and the bottom ones at 1: the lower rows drop by up to 16.
    auto plane = flat(10);
    gradient_core(plane.data(), W, H, 0, true);
    for (int y : {0, 100, 181, 182, 200, 289}) {
        // The expected drop grows with the row from 0 at the top to just under 16 at the bottom,
        // truncated, and the result stops at 0: where 16y/H is 12.5 the want is 0, not 10 - 12.
        const double v = 16.0 * y / H;
        const int want = 10 > v ? 10 - static_cast<int>(v) : 0;
        EXPECT_EQ(at(plane, y, 5), want) << y;
        // Column 5 and the last column must give the same value, so the drop depends on the row
        // alone.
        EXPECT_EQ(at(plane, y, W - 1), want) << y;
    }
}

class FilterCommandTest : public ProgramTest {
protected:
    // A 32-bit linear congruential step, keeping the top 16 bits, fills the plane, so a given seed
    // gives the same image each time and each loop case starts from identical data.
    void fill_random(unsigned seed)
    {
        uint32_t x = seed;
        for (int i = 0; i < PLANE_SAMPLES; ++i) {
            x = x * 1664525u + 1013904223u;
            image_int[i] = static_cast<uint16_t>(x >> 16);
        }
    }
    // Copies PLANE_SAMPLES samples, the whole buffer rather than just the current frame.
    std::vector<uint16_t> plane(const uint16_t* p) const { return {p, p + PLANE_SAMPLES}; }
};

TEST_F(FilterCommandTest, VerticalSmoothingAlternates)
{
    for (int y = 0; y < height1; ++y)
        for (int x = 0; x < width1; ++x)
            image_int[y * width1 + x] = static_cast<uint16_t>(x == width1 - 1 ? 7 : 2 * y);
    // The first call averages each row with the one below: row 100 gives (200 + 202) / 2 = 201,
    // row 0 gives 1, and the last row, with none below, is kept.
    run_script("command venetian_enhance\n");
    EXPECT_EQ(image_int[0 * width1 + 3], 1);
    EXPECT_EQ(image_int[100 * width1 + 3], 201);
    EXPECT_EQ(image_int[(height1 - 1) * width1 + 3], 2 * (height1 - 1));   // last row kept
    // The second call pairs each row with the one above: row 100 gives (199 + 201) / 2 = 200, and
    // the last row gives (2h - 3 + 2h - 2) / 2, truncated to 2h - 3.
    run_script("command venetian_enhance\n");
    EXPECT_EQ(image_int[0 * width1 + 3], 1);                                // row st kept
    EXPECT_EQ(image_int[100 * width1 + 3], 200);
    EXPECT_EQ(image_int[(height1 - 1) * width1 + 3], 2 * height1 - 3);
    for (int y = 0; y < height1; ++y)
        ASSERT_EQ(image_int[y * width1 + width1 - 1], 7);                  // last column never changes
    // Each of the two passes adds its own history line.
    EXPECT_EQ(process_info[0], "Vertical Smoothing Filter");
    EXPECT_EQ(process_info[1], "Vertical Smoothing Filter");
}

TEST_F(FilterCommandTest, EveryFilterKeepsHeaderRowsRecordsHistoryAndUndoes)
{
    struct Case { const char* script; const char* history; };
    const Case cases[] = {
        {"command unsharp_enhance\npress 1\n", "Unsharp Mask : rad 3 ,power 1"},
        {"command highlow_enhance\n", "High Pass Low Power Filter"},
        {"command highhigh_enhance\n", "High Pass High Power Filter"},
        {"command smoothsharp_enhance\n", "Smoother/Sharper Filter"},
        {"command median_enhance\npress 1\n", "Median Filter : rad 1 ,power 0.6"},
        {"command gaussian_enhance\n", "Gaussian Filter"},
        {"command lowpass_enhance\n", "Lowpass Smoother Filter"},
        {"command basrelief_enhance\n", "Bas Relief Filter"},
        {"command gradient_enhance\n", "Gradient Filter"},
        {"command venetian_enhance\n", "Vertical Smoothing Filter"},
    };
    // Each case runs with binned set to 1 and then to 0, QV_binned being called after each change.
    for (int full : {0, 1}) {
        binned = full ? 0 : 1;
        QV_binned();
        for (const Case& c : cases) {
            fill_random(17);
            image_int[4] = 30;
            image_int[5] = 4;          // header-marked
            history_clear();
            const auto before = plane(image_int);
            run_script(c.script);
            EXPECT_EQ(process_info[0], c.history) << full;
            // The first width1_10 samples are the header rows that must survive; the next check
            // shows the rest of the plane did change.
            EXPECT_TRUE(std::equal(before.begin(), before.begin() + width1_10, image_int)) << c.history;
            EXPECT_FALSE(std::equal(before.begin(), before.end(), image_int)) << c.history;
            // Undo must restore the whole buffer and take the filter's history line away.
            run_script("command undo_restore_option\n");
            EXPECT_EQ(plane(image_int), before) << c.history;
            EXPECT_TRUE(process_info[0].empty()) << c.history;
        }
    }
}

TEST_F(FilterCommandTest, CommandsMatchTheReferenceThroughTheWholePath)
{
    // The median through its command: the trial plane holds the result afterwards too.
    fill_random(23);
    const auto before = plane(image_int);
    // The two scrolls move the radius from 1 to 2 and the power from 0.6 to 0.5 before OK.
    run_script("command median_enhance\nscroll 103 linedown\nscroll 104 lineup\npress 1\n");
    EXPECT_EQ(process_info[0], "Median Filter : rad 2 ,power 0.5");
    std::vector<uint16_t> want = before;
    median_rows(before.data(), want.data(), width1, height1, 0, 2, static_cast<float>(5 * 0.1));
    // Only the first intlength samples are compared.
    want.resize(intlength);
    EXPECT_EQ(std::vector<uint16_t>(image_int, image_int + intlength), want);
    // The trial plane holds the result as well, while undo holds the plane from before.
    EXPECT_EQ(std::vector<uint16_t>(trial_int, trial_int + intlength), want);
    EXPECT_EQ(std::vector<uint16_t>(undo_int, undo_int + intlength), std::vector<uint16_t>(before.begin(), before.begin() + intlength));
}

TEST_F(FilterCommandTest, CancelLeavesEverythingAndDialogBounds)
{
    fill_random(29);
    // Undo is given known content so it can be checked untouched after Cancel.
    std::memcpy(undo_int, save_int, sizeof undo_int);
    const auto image_before = plane(image_int), undo_before = plane(undo_int);
    std::string script = "command unsharp_enhance\nshow 103\nshow 104\n";
    // Nine steps go past the top of both ranges, so the fields stop at 7; the nine steps down
    // later stop at 1.
    for (int k = 0; k < 9; ++k) script += "scroll 101 linedown\nscroll 102 linedown\n";
    script += "show 103\nshow 104\nscroll 101 pagedown\nscroll 101 thumbposition 2\nshow 103\n";
    for (int k = 0; k < 9; ++k) script += "scroll 101 lineup\nscroll 102 lineup\n";
    // press 9 shows the help message and press 2 is Cancel, recorded as "close 1 2".
    script += "show 103\nshow 104\npress 9\npress 2\n";
    script += "command median_enhance\nshow 101\nshow 102\n";
    for (int k = 0; k < 5; ++k) script += "scroll 103 linedown\nscroll 104 linedown\n";
    script += "show 101\nshow 102\n";
    // Twelve steps down go past the bottom of both ranges, so the fields stop at 1 and 0.1; one
    // step up then gives 0.2.
    for (int k = 0; k < 12; ++k) script += "scroll 103 lineup\nscroll 104 lineup\n";
    // Closing the window without a button is recorded with code 2, the same as Cancel.
    script += "show 101\nshow 102\nscroll 104 linedown\nshow 102\npress 9\nclose\n";
    run_script(script);
    const std::string out = transcript();
    const char* expected =
        "open 1 \"Unsharp Mask Filter\"\nfield 103 \"3\"\nfield 104 \"1\"\nfield 103 \"7\"\nfield 104 \"7\"\n"
        "field 103 \"7\"\nfield 103 \"1\"\nfield 104 \"1\"\n"
        "message \"Skyvane\" \"Use controls to vary the radius from 1 to 7, and the power from 1 to 7.\"\n"
        "close 1 2\n"
        "open 4 \"Median Filter\"\nfield 101 \"1\"\nfield 102 \".6\"\nfield 101 \"3\"\nfield 102 \"1.0\"\n"
        "field 101 \"1\"\nfield 102 \"0.1\"\nfield 102 \"0.2\"\n"
        "message \"Skyvane - Median Filter\" \"Use controls to vary the radius from 1 to 3, and the power from 0.1 "
        "to 1.\"\nclose 4 2\n";
    // find rather than equality, so other transcript lines around it do not matter; note the
    // opening power is written ".6" but later ones "1.0" and "0.1".
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    EXPECT_EQ(plane(image_int), image_before);
    EXPECT_EQ(plane(undo_int), undo_before);
    // Cancel leaves no history line in any used slot.
    for (int k = 0; k < HISTORY_USED; ++k)
        EXPECT_TRUE(process_info[k].empty());
}

TEST_F(FilterCommandTest, ProgressWindowOfTheConvolutionAndTheUnsharpMask)
{
    // The Gaussian runs without a dialog; the unsharp mask needs OK.
    run_script("command gaussian_enhance\ncommand unsharp_enhance\npress 1\n");
    const std::string out = transcript();
    EXPECT_NE(out.find("open 6 \"FILTER PROGRESS\"\nclose 6 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("open 6 \"UNSHARP MASK PROGRESS\"\nclose 6 2\n"), std::string::npos) << out;
    // The unsharp mask counts from 0, one step for each of the 284 rows it filters at radius 3.
    EXPECT_EQ(progress, 284);
}

TEST(ProgressWindow, BarIsClampedAndCaptionFollowsTheFlag)
{
    TProgressDialog window;
    window.SetupWindow();
    // The bar's range is 0 to 256.
    EXPECT_EQ(window.control(TProgressDialog::BAR)->max, 256);
    // Values outside the range are clamped: -5 shows as 0 and 300 as 256.
    for (auto [value, shown] : {std::pair{-5, 0}, std::pair{0, 0}, std::pair{128, 128}, std::pair{256, 256},
                                std::pair{300, 256}}) {
        progress = value;
        window.ProgressUpdate();
        EXPECT_EQ(window.GetScrollPos(TProgressDialog::BAR), shown) << value;
    }
    set_progress_caption("EXPOSURE DELAY (Left - 10) and a much longer tail");
    // The stored caption is cut to 29 characters.
    EXPECT_EQ(progress_caption.size(), 29u);
    window.ProgressUpdate();
    // Setting the caption alone does not change the window; ProgressUpdate copies it only with
    // changecaption set, and then clears the flag.
    EXPECT_NE(window.caption(), progress_caption);
    changecaption = 1;
    window.ProgressUpdate();
    EXPECT_EQ(window.caption(), progress_caption);
    EXPECT_EQ(changecaption, 0);
    // progress and the caption persist between tests, so they are reset for the ones after this.
    reset_progress_state();
}
