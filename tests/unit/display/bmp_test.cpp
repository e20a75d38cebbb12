/*
 * Tests the display bitmaps. write_bmp and image_prepare produce 8-bit bottom-up BMP files whose
 * pixels are the high byte of each sample. The 1078-byte header is the 14-byte file header, the
 * 40-byte info header and a 256-entry palette. Each display mode has its own size, and enlargement
 * and resampling are checked sample by sample. An injected write fault must leave both the file
 * and the shown Dib as they were, and read_bmp must refuse any header field that does not fit the
 * file's length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "display/bmp_file.h"
#include "display/display_frame.h"
#include "display/window_display.h"
#include "platform/services.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"
#include "support/fixture.h"

namespace {
class BmpTest : public ProgramTest {
protected:
    // Reads a display file from the fixture's file store; the dereference assumes the file was
    // written.
    Bytes display_file(const char* name = DISPLAY_BMP) { return *files_.read(native(name)); }
    // A little-endian 32-bit field at byte AT, as BMP headers store them.
    static uint32_t u32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }
    // Pixel (x, y), y from the top, of a bottom-up 8-bit BMP of WIDTH x HEIGHT.
    static uint8_t pixel(const Bytes& b, int width, int height, int x, int y) { return b[1078 + size_t(height - 1 - y) * width + x]; }
    // Both planes are filled, so each mode finds 0x1234 whichever plane it shows.
    void fill(uint16_t v)
    {
        std::fill(std::begin(image_int), std::end(image_int), v);
        std::fill(std::begin(window_int), std::end(window_int), v);
    }
};
}

TEST_F(BmpTest, EverySizeHasItsFileLengthAndHeader)
{
    struct Case { const char* what; int focus; int tracking; int binned; int geo; int big; int w, h; uint32_t size; const char* file; };
    // Every length is 1078 plus width x height, for example 376 x 290 = 109040 + 1078 = 110118.
    // All widths are multiples of 4, so rows carry no padding.
    const Case cases[] = {
        {"binned", 0, 0, 1, 0, 0, 376, 290, 110118, DISPLAY_BMP},
        {"resampled", 0, 0, 1, 1, 0, 564, 452, 256006, DISPLAY_BMP},
        {"enlarged", 0, 0, 1, 0, 1, 564, 435, 246418, DISPLAY_BMP},
        {"full", 0, 0, 0, 0, 0, 752, 580, 437238, DISPLAY_BMP},
        {"focus", 1, 0, 1, 0, 0, 128, 128, 17462, FOCUS_BMP},
        {"tracking", 0, 1, 0, 0, 0, 128, 128, 17462, FOCUS_BMP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        focus_mode = c.focus;
        tracking = c.tracking;
        binned = c.binned;
        QV_binned();
        Geo = c.geo;
        Big = c.big;
        fill(0x1234);
        DisplayImage();
        ASSERT_EQ(write_bmp(pixels_c, pixels_bmp, focus_mode, Geo), 0);
        const Bytes b = display_file(c.file);
        ASSERT_EQ(b.size(), c.size);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(u32(b, 2), c.size);
        EXPECT_EQ(u32(b, 6), 0u);
        EXPECT_EQ(u32(b, 10), 1078u);
        EXPECT_EQ(u32(b, 14), 40u);
        EXPECT_EQ(u32(b, 18), uint32_t(c.w));
        // A positive height marks the rows as stored bottom-up.
        EXPECT_EQ(u32(b, 22), uint32_t(c.h));
        EXPECT_EQ(b[26] | b[27] << 8, 1);
        EXPECT_EQ(b[28] | b[29] << 8, 8);
        for (int i = 30; i < 54; ++i)
            ASSERT_EQ(b[i], 0) << i;
        // grey palette entry 200: blue, green, red, 0
        EXPECT_EQ(b[54 + 800], 200);
        EXPECT_EQ(b[54 + 801], 200);
        EXPECT_EQ(b[54 + 802], 200);
        EXPECT_EQ(b[54 + 803], 0);
        // 0x1234 shows as its high byte 0x12 at both corners.
        EXPECT_EQ(pixel(b, c.w, c.h, 0, 0), 0x12);
        EXPECT_EQ(pixel(b, c.w, c.h, c.w - 1, c.h - 1), 0x12);
    }
}

TEST_F(BmpTest, RowsAreWrittenBottomUp)
{
    // binned: the start-up ramp, row y has samples y * 225
    image_prepare();
    const Bytes b = display_file();
    EXPECT_EQ(pixel(b, 376, 290, 5, 0), 0);
    // Row 289 of the ramp is 289 x 225 = 65025, shown as 254.
    EXPECT_EQ(pixel(b, 376, 290, 5, 289), 65025 >> 8);
    EXPECT_EQ(pixel(b, 376, 290, 5, 100), (100 * 225) >> 8);
    // focus: the frame in the window plane; its first row is the file's last row
    focus_mode = 1;
    // Row r of the window holds r << 8, so each pixel equals its frame row.
    for (int i = 0; i < 16384; ++i)
        window_int[i] = uint16_t((i / 128) << 8);
    DisplayImage();
    ASSERT_EQ(write_bmp(pixels_c, pixels_bmp, 1, 0), 0);
    const Bytes f = display_file(FOCUS_BMP);
    // Frame row 0 lands in the last file row, at 1078 + 127 x 128.
    EXPECT_EQ(f[1078 + 127 * 128], 0);
    EXPECT_EQ(f[1078], 127);
    EXPECT_EQ(focussed, 1);
}

TEST_F(BmpTest, EnlargementRepeatsEveryOtherRowAndColumn)
{
    // The high byte of each sample identifies its source position modulo 256.
    for (int y = 0; y < 290; ++y)
        for (int x = 0; x < 376; ++x)
            image_int[y * 376 + x] = uint16_t(((y * 7 + x * 3) % 256) << 8);
    Big = 1;
    image_prepare();
    const Bytes b = display_file();
    ASSERT_EQ(b.size(), 246418u);
    auto src = [](int x, int y) { return uint8_t((y * 7 + x * 3) % 256); };
    for (int oy = 0; oy < 435; ++oy)
        for (int ox = 0; ox < 564; ++ox) {
            // Each trio of output rows shows source rows 2k, 2k+1, 2k+1. Each trio of columns
            // shows source columns 2k, 2k+1, 2k+2, and the next trio repeats 2k+2 first. So 290 x
            // 376 becomes 435 x 564.
            const int sy = oy % 3 == 0 ? 2 * (oy / 3) : 2 * (oy / 3) + 1;
            const int sx = 2 * (ox / 3) + ox % 3;
            // the last column of a row takes the first sample of the next row
            const uint8_t want = sx == 376 ? (sy + 1 < 290 ? src(0, sy + 1) : image_int[109040] >> 8) : src(sx, sy);
            // For ox = 563, sx = 2 x 187 + 2 = 376, one past the row, so the pixel comes from the
            // next row's first sample; on the last row it comes from image_int[109040], which is
            // 376 x 290.
            ASSERT_EQ(pixel(b, 564, 435, ox, oy), want) << ox << "," << oy;
        }
    // the worked cases: rows 1 and 2 show source row 1, columns 2 and 3 source column 2
    EXPECT_EQ(pixel(b, 564, 435, 9, 1), src(6, 1));
    EXPECT_EQ(pixel(b, 564, 435, 9, 2), src(6, 1));
    EXPECT_EQ(pixel(b, 564, 435, 2, 0), src(2, 0));
    EXPECT_EQ(pixel(b, 564, 435, 3, 0), src(2, 0));
}

TEST_F(BmpTest, ResampleInterpolatesAndKeepsTheTopLeftSample)
{
    // Columns alternate 100 and 200 in the high byte; only the top-left sample is changed, to
    // 0x55. The output scale is 376 / 564 = 2/3, so column 3 maps to 2.0 and column 1 to 0.667,
    // giving 100 + 66.7, shown as 166.
    for (int y = 0; y < 290; ++y)
        for (int x = 0; x < 376; ++x)
            image_int[y * 376 + x] = uint16_t((x % 2 ? 200 : 100) << 8);
    image_int[0] = 0x5500;
    Geo = 1;
    image_prepare();
    const Bytes b = display_file();
    ASSERT_EQ(b.size(), 256006u);
    EXPECT_EQ(pixel(b, 564, 452, 0, 0), 0x55);
    // row 10 (no neighbour changed): column 3 -> fx = 2.0 exactly -> 100; column 1 -> fx 0.666.. -> 166
    EXPECT_EQ(pixel(b, 564, 452, 3, 10), 100);
    EXPECT_EQ(pixel(b, 564, 452, 1, 10), 166);
}

TEST_F(BmpTest, FailedWritesReportTheirMessageAndKeepTheOldFile)
{
    image_prepare();
    const Bytes before = display_file();
    // Each fault must produce its message, leave the file byte for byte as before and keep the
    // black bitmap on screen.
    struct Case { WriteFault fault; const char* text; };
    const Case cases[] = {
        {{"skyvane.bmp", true, -1, false}, "Failed to create temp bitmap"},
        {{"skyvane.bmp", false, 100, false}, "Unable to create temp bitmap file header"},
        {{"skyvane.bmp", false, 5000, false}, "Unable to create temp bitmap file"},
        {{"skyvane.bmp", false, -1, true}, "Unable to create temp bitmap file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        files_.inject(c.fault);
        // 0xff00 differs from the earlier image, so a failed write that still reached the file or
        // the Dib would show.
        for (auto& s : image_int) s = 0xff00;
        out_.str("");
        image_prepare();
        EXPECT_NE(transcript().find(std::string("message \"Skyvane\" \"") + c.text + "\""), std::string::npos) << transcript();
        EXPECT_EQ(display_file(), before);
        ASSERT_TRUE(Dib);
        EXPECT_EQ(Dib->at(0, 0), 0);     // the previous bitmap is still shown
    }
    // With no fault, the new image reaches the Dib as 0xff.
    files_.inject({});
    image_prepare();
    EXPECT_EQ(Dib->at(0, 0), 0xff);
}

TEST_F(BmpTest, AnUnreadableBitmapKeepsThePreviousOne)
{
    image_prepare();
    ASSERT_TRUE(Dib);
    // Four bytes, too short for a header.
    ASSERT_TRUE(files_.write_all(native(DISPLAY_BMP), Bytes{'B', 'M', 1, 2}));
    out_.str("");
    LoadBitmapFile(DISPLAY_BMP);
    EXPECT_NE(transcript().find("\"Cannot open bitmap file\""), std::string::npos);
    EXPECT_EQ(Dib->width, 376);
}

// A damaged display file (the write after a refresh failed and an old file is read back) has
// size fields that point anywhere. Each one is checked against the file's length, so the reader
// refuses the file instead of reading beyond it.
TEST_F(BmpTest, SizeFieldsBeyondTheFileAreRefused)
{
    ColourTable grey {};
    for (int i = 0; i < 256; ++i)
        grey[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    // An 8 x 2 image with a full palette and its 16 pixel bytes.
    Bytes good = bmp_header(8, 2, grey);
    for (int i = 0; i < 16; ++i)
        good.push_back(uint8_t(i));
    ASSERT_TRUE(read_bmp(good));   // the undamaged file is read
    EXPECT_EQ(read_bmp(good)->at(0, 1), 0);   // bottom row first

    // Writes V little-endian at byte AT.
    auto put = [](Bytes& b, size_t at, uint32_t v) { for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (8 * k)); };
    struct Case { const char* what; size_t at; uint32_t value; };
    // A width of 9 over 2 rows needs 18 pixel bytes, and a height of 3 needs 24, more than the 16
    // present. The other values wrap or run past the file's length outright.
    const Case cases[] = {
        {"info header size that wraps 32 bits", 14, 0xFFFFFFD4u},
        {"info header size of 4 GB", 14, 0xFFFFFFFFu},
        {"info header past the end", 14, 2000},
        {"pixel offset that wraps 32 bits", 10, 0xFFFFFFF0u},
        {"pixel offset past the end", 10, 1079},
        {"width beyond the pixels", 18, 9},
        {"huge width", 18, 0x7FFFFFFFu},
        {"height beyond the pixels", 22, 3},
        {"most negative height", 22, 0x80000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        put(bad, c.at, c.value);
        EXPECT_FALSE(read_bmp(bad));
    }
    // Each cut, from empty to one byte short, is refused.
    for (size_t cut : {size_t(0), size_t(2), size_t(53), size_t(1077), good.size() - 1}) {
        SCOPED_TRACE("cut to " + std::to_string(cut));
        EXPECT_FALSE(read_bmp(Bytes(good.begin(), good.begin() + long(cut))));
    }

    // Read back after a refresh, the damaged file is reported and the previous bitmap stays.
    image_prepare();
    ASSERT_TRUE(Dib);
    // The same wrapping info header size as the first case, now written as the display file and
    // read back through LoadBitmapFile.
    Bytes bad = good;
    put(bad, 14, 0xFFFFFFD4u);
    ASSERT_TRUE(files_.write_all(native(DISPLAY_BMP), bad));
    out_.str("");
    LoadBitmapFile(DISPLAY_BMP);
    EXPECT_NE(transcript().find("\"Cannot open bitmap file\""), std::string::npos);
    EXPECT_EQ(Dib->width, 376);
}

TEST_F(BmpTest, LoadingAFullImageShowsTheFullFrame)
{
    // Geo is set, yet an unbinned image is shown at its full 752 x 580.
    Geo = 1;
    binned = 0;
    QV_binned();
    image_prepare();
    ASSERT_TRUE(Dib);
    EXPECT_EQ(Dib->width, 752);
    EXPECT_EQ(Dib->height, 580);
}
