// Standard FITS files: the header the program writes with "Standard FITS header", its own files
// read back exactly, files of other programs (written here with CFITSIO) opened with the values
// the stated rule gives, and files it refuses with a reason and nothing changed.
#include <fitsio.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "commands/commands.h"
#include "files/autosave.h"
#include "files/fits_file.h"
#include "files/plane_file.h"
#include "files/raw_file.h"
#include "files/settings_values.h"
#include "files/standard_fits_reader.h"
#include "files/standard_fits_writer.h"
#include "files_fixture.h"
#include "platform/side_settings.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/history.h"
#include "store/planes.h"

namespace {
// The header's cards as keyword -> value text (quotes and comment removed); HISTORY and COMMENT
// cards are gathered in order under their keyword.
std::multimap<std::string, std::string> header_cards(const Bytes& file)
{
    std::multimap<std::string, std::string> cards;
    for (size_t at = 0; at + 80 <= file.size(); at += 80) {
        const std::string card(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + 80));
        std::string key = card.substr(0, 8);
        key.erase(key.find_last_not_of(' ') + 1);
        if (key == "END")
            break;
        if (key == "HISTORY" || key == "COMMENT") {
            std::string text = card.substr(8);
            text.erase(text.find_last_not_of(' ') + 1);
            cards.emplace(key, text);
            continue;
        }
        EXPECT_EQ(card.substr(8, 2), "= ") << card;
        std::string value = card.substr(10);
        if (value.find('\'') != std::string::npos && value.find_first_not_of(' ') == value.find('\'')) {
            std::string text;   // up to the closing quote, a doubled quote standing for one
            for (size_t i = value.find('\'') + 1; i < value.size(); ++i) {
                if (value[i] == '\'' && i + 1 < value.size() && value[i + 1] == '\'')
                    ++i;
                else if (value[i] == '\'')
                    break;
                text.push_back(value[i]);
            }
            value = text;
            value.erase(value.find_last_not_of(' ') + 1);
        } else {
            value = value.substr(0, value.find('/'));
            value.erase(0, value.find_first_not_of(' '));
            value.erase(value.find_last_not_of(' ') + 1);
        }
        cards.emplace(key, value);
    }
    return cards;
}

std::string one(const std::multimap<std::string, std::string>& cards, const std::string& key)
{
    EXPECT_EQ(cards.count(key), 1u) << key;
    const auto it = cards.find(key);
    return it == cards.end() ? std::string("(missing)") : it->second;
}

// A FITS file written by CFITSIO: WIDTH x HEIGHT values of the given BITPIX (through a double
// array), with BZERO/BSCALE set when asked, in the primary HDU or in an extension after an empty
// primary one, and an extra card or two.
struct Fixture {
    int bitpix = 16;
    long width = 376, height = 290;
    double bzero = 0, bscale = 1;
    bool extension = false;
    bool cube = false;
};

Bytes cfitsio_file(const Fixture& fx, const std::vector<double>& values)
{
    size_t size = 2880 * 10;
    void* memory = std::malloc(size);
    fitsfile* f = nullptr;
    int status = 0;
    fits_create_memfile(&f, &memory, &size, 2880 * 10, std::realloc, &status);
    if (fx.extension) {
        fits_create_img(f, 8, 0, nullptr, &status);
        fits_write_key_str(f, "ORIGIN", "elsewhere", "an extra card in the empty primary HDU", &status);
    }
    long axes[3] = {fx.width, fx.height, 2};
    fits_create_img(f, fx.bitpix, fx.cube ? 3 : 2, axes, &status);
    fits_write_key_str(f, "OBJECT", "M 42", "object", &status);
    fits_write_key_dbl(f, "CCD-TEMP", -10.5, 3, "an extra card", &status);
    if (fx.bzero != 0 || fx.bscale != 1) {
        fits_write_key_dbl(f, "BZERO", fx.bzero, -15, "", &status);
        fits_write_key_dbl(f, "BSCALE", fx.bscale, -15, "", &status);
        fits_set_bscale(f, fx.bscale, fx.bzero, &status);
    }
    std::vector<double> data = values;
    data.resize(static_cast<size_t>(fx.width * fx.height * (fx.cube ? 2 : 1)), 0.0);
    fits_write_img(f, TDOUBLE, 1, static_cast<LONGLONG>(data.size()), data.data(), &status);
    fits_flush_file(f, &status);
    long long head = 0, start = 0, end = 0;
    fits_get_hduaddrll(f, &head, &start, &end, &status);
    fits_close_file(f, &status);
    EXPECT_EQ(status, 0);
    const auto* first = static_cast<const uint8_t*>(memory);
    Bytes bytes(first, first + end);
    std::free(memory);
    return bytes;
}

std::vector<double> ramp(size_t count, double first, double step, size_t period = 1000)
{
    std::vector<double> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = first + step * static_cast<double>(i % period);
    return v;
}

class StandardFitsTest : public FilesTest {
protected:
    void SetUp() override
    {
        FilesTest::SetUp();
        side_settings().set_bool("fits_standard", true);
    }
    void set_details()
    {
        FITS_Obj = "M 42 'Orion'";
        FITS_Obs = "J\xc3\xb6rg";
        FITS_Tel = "LX200 10\"";
        FITS_Ins = "QV9";
        FITS_Src = "garden";
        FITS_Filter = "Red";
        FITS_Date = "2026-01-15";
        FITS_Time = "21:30:05";
        FITS_Millis = 250;
        FITS_Exptime = 30;
        FITS_Pixwidth = 0.0232;
        FITS_Pixheight = 0.0224;
        FITS_Focallen = 80;       // inches
        FITS_Aperture = 78.5398163397;   // square inches: a circle 10 inches across
        FITS_Imagetyp = "Dark Frame";
        FITS_His = std::string(70, 'h') + "  and more";
        FITS_Com = "clear sky";
        history_clear();
        history_append("Dark Frame Subtracted");
        history_append("Flatfield Applied");
    }
    // Every sample value 0..65535 once, then again from 0.
    void fill_all_values()
    {
        for (int i = 0; i < width1 * height1; ++i)
            image_int[i] = static_cast<uint16_t>(i * 7 % 65536);
    }
};
}

// The header, card by card, in both geometries, with and without a mount and with every detail
// or none.
TEST_F(StandardFitsTest, HeaderCarriesEveryCardWithItsType)
{
    struct Case { bool binned_frame; bool details; bool mount; };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.binned_frame) + std::to_string(c.details) + std::to_string(c.mount));
        set_frame_geometry(c.binned_frame);
        ClearFITSInfo();
        FITS_Src.clear();
        FITS_Filter.clear();
        FITS_Ins.clear();
        FITS_Pixwidth = FITS_Pixheight = 0;
        if (c.details)
            set_details();
        FITS_Pointing = c.mount ? FitsPointing{true, 83.8221, -5.3911} : FitsPointing{};
        const auto file = standard_fits_bytes(image_int, FITS_Obj, FITS_Obs, FITS_Date, FITS_Tel, FITS_Ins, FITS_Com,
                                              FITS_His, 0);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->size() % 2880, 0u);
        const auto cards = header_cards(*file);
        std::map<std::string, std::string> expected = {
            {"SIMPLE", "T"}, {"BITPIX", "16"}, {"NAXIS", "2"},
            {"NAXIS1", c.binned_frame ? "376" : "752"}, {"NAXIS2", c.binned_frame ? "290" : "580"},
            {"EXTEND", "T"}, {"BZERO", "32768"}, {"BSCALE", "1"}, {"EXPTIME", c.details ? "30." : "0."},
            {"XBINNING", c.binned_frame ? "2" : "1"}, {"YBINNING", c.binned_frame ? "2" : "1"},
            {"IMAGETYP", c.details ? "Dark Frame" : "Light Frame"}, {"SATURATE", "65535"},
            {"ROWORDER", "TOP-DOWN"}, {"SWCREATE", "Skyvane"},
        };
        if (c.details) {
            expected.insert({{"DATE-OBS", "2026-01-15T21:30:05.250"}, {"XPIXSZ", "23.2"}, {"YPIXSZ", "22.4"},
                             {"FOCALLEN", "2032."}, {"OBJECT", "M 42 'Orion'"}, {"OBSERVER", "Jorg"},
                             {"TELESCOP", "LX200 10\""}, {"INSTRUME", "QV9"}, {"ORIGIN", "garden"}, {"FILTER", "Red"}});
        }
        if (c.mount)
            expected.insert({{"RA", "83.8221"}, {"DEC", "-5.3911"}});
        for (const auto& [key, value] : expected)
            EXPECT_EQ(one(cards, key), value) << key;
        // The aperture: 254 mm across.
        if (c.details) {
            EXPECT_NEAR(std::stod(one(cards, "APTDIA")), 254.0, 0.01);
            EXPECT_NEAR(std::stod(one(cards, "APTAREA")), 78.5398163397 * 645.16, 1e-6);
        }
        std::vector<std::string> histories, comments;
        for (auto [it, end] = cards.equal_range("HISTORY"); it != end; ++it)
            histories.push_back(it->second);
        for (auto [it, end] = cards.equal_range("COMMENT"); it != end; ++it)
            comments.push_back(it->second);
        const size_t known = expected.size() + (c.details ? 2 : 0) + histories.size() + comments.size();
        EXPECT_EQ(cards.size(), known);   // no card beyond those listed
        for (const auto& [key, value] : cards)
            EXPECT_TRUE(expected.count(key) || key == "APTDIA" || key == "APTAREA" || key == "HISTORY" || key == "COMMENT")
                << key;
        if (c.details) {
            EXPECT_EQ(histories, (std::vector<std::string>{"Skyvane: Dark Frame Subtracted", "Skyvane: Flatfield Applied",
                                                          std::string(70, 'h'), "and more"}));
            EXPECT_EQ(comments, std::vector<std::string>{"clear sky"});
        } else {
            EXPECT_TRUE(histories.empty());
            EXPECT_TRUE(comments.empty());
        }
    }
}

// The program reads its own standard files back exactly: every value, both geometries, the details.
TEST_F(StandardFitsTest, OwnStandardFilesReadBackExactly)
{
    for (bool binned_frame : {true, false}) {
        SCOPED_TRACE(binned_frame);
        set_frame_geometry(binned_frame);
        set_details();
        FITS_Pointing = {true, 10.5, 41.25};
        fill_all_values();
        const std::vector<uint16_t> written(image_int, image_int + width1 * height1);
        ASSERT_EQ(SaveFITSFile("c:\\out\\std.fits", image_int, FITS_Obj, FITS_Obs, FITS_Date, FITS_Tel, FITS_Ins,
                               FITS_Com, FITS_His, 0), 0);
        set_frame_geometry(!binned_frame);
        ClearFITSInfo();
        std::fill_n(image_int, 436164, 1);
        LoadZRFile("c:\\out\\std.fits");
        EXPECT_EQ(transcript().find("message"), std::string::npos) << transcript();
        ASSERT_EQ(binned, binned_frame ? 1 : 0);
        EXPECT_TRUE(std::equal(written.begin(), written.end(), image_int));
        EXPECT_EQ(FITS_Obj, "M 42 'Orion'");
        EXPECT_EQ(FITS_Obs, "Jorg");
        EXPECT_EQ(FITS_Tel, "LX200 10\"");
        EXPECT_EQ(FITS_Ins, "QV9");
        EXPECT_EQ(FITS_Src, "garden");
        EXPECT_EQ(FITS_Filter, "Red");
        EXPECT_EQ(FITS_Date, "2026-01-15");
        EXPECT_EQ(FITS_Time, "21:30:05");
        EXPECT_EQ(FITS_Millis, 250);
        EXPECT_EQ(FITS_Exptime, 30);
        EXPECT_NEAR(FITS_Pixwidth, 0.0232, 1e-12);
        EXPECT_NEAR(FITS_Pixheight, 0.0224, 1e-12);
        EXPECT_NEAR(FITS_Focallen, 80, 1e-9);
        EXPECT_NEAR(FITS_Aperture, 78.5398163397, 1e-9);
        EXPECT_EQ(FITS_Imagetyp, "Dark Frame");
        EXPECT_TRUE(FITS_Pointing.known);
        EXPECT_NEAR(FITS_Pointing.ra_deg, 10.5, 1e-9);
        EXPECT_EQ(FITS_His, std::string(70, 'h') + "  and more");
        EXPECT_EQ(FITS_Com, "clear sky");
        EXPECT_EQ(process_info[0], "Dark Frame Subtracted");
        EXPECT_EQ(process_info[1], "Flatfield Applied");
        EXPECT_EQ(process_info[2], "");
    }
}

// With the option off every file is the fixed layout, byte for byte as before.
TEST_F(StandardFitsTest, OptionOffWritesTheFixedLayout)
{
    side_settings().set_bool("fits_standard", false);
    ASSERT_EQ(SaveFITSFile("c:\\out\\fixed.fit", image_int, "", "", "", "", "", "", "", 0), 0);
    const auto b = bytes_of("c:\\out\\fixed.fit");
    EXPECT_EQ(b.size(), 224640u);
    EXPECT_EQ(text_at(b, 35 * 80, 29), "BZERO   =   +0.0000000000E+00");
}

// Files of other programs: every BITPIX, BZERO 0 and 32768, the extension HDU, both sizes.
TEST_F(StandardFitsTest, OtherProgramsFilesOpenWithTheStatedValues)
{
    const size_t small = 376 * 290, large = 752 * 580;
    // FIRST, SECOND: samples 0 and 1; HIGH: sample 999, the end of the ramp's first period.
    struct Case { const char* name; Fixture fx; std::vector<double> values; uint16_t first, second, high; };
    const std::vector<Case> cases = {
        {"8-bit spread to 16", {8}, ramp(small, 0, 1, 256), 0, 257, 231 * 257},
        {"16-bit unsigned under BZERO 32768", {16, 376, 290, 32768, 1}, ramp(small, 0, 65), 0, 65, 64935},
        {"16-bit signed, positive", {16, 752, 580}, ramp(large, 100, 3), 100, 103, 3097},
        {"16-bit signed with negatives: stretched", {16}, ramp(small, -500, 1), 0, 66, 65535},
        {"32-bit within 0..65535", {32, 752, 580}, ramp(large, 40000, 20), 40000, 40020, 59980},
        {"32-bit beyond 65535: stretched", {32}, ramp(small, 0, 999), 0, 66, 65535},
        {"float of 0..1", {-32}, ramp(small, 0, 0.001), 0, 66, 65469},
        {"double in ADU, rounded", {-64, 752, 580}, ramp(large, 1000.4, 1), 1000, 1001, 1999},
        {"extension HDU", {16, 376, 290, 32768, 1, true}, ramp(small, 7, 0), 7, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("c:\\in\\") + std::to_string(&c - cases.data()) + ".fits";
        write_bytes(name, cfitsio_file(c.fx, c.values));
        out_.str("");
        LoadZRFile(name);
        EXPECT_EQ(transcript().find("message"), std::string::npos) << transcript();
        ASSERT_EQ(width1, c.fx.width);
        EXPECT_EQ(image_int[0], c.first);
        EXPECT_EQ(image_int[1], c.second);
        EXPECT_EQ(image_int[999], c.high);
        EXPECT_EQ(FITS_Obj, "M 42");
    }
}

// Refused: what was found and what the program opens, and nothing changed.
TEST_F(StandardFitsTest, FilesThatCannotBeTakenAreRefusedWithTheReason)
{
    const size_t small = 376 * 290;
    Bytes truncated = cfitsio_file({16}, ramp(small, 0, 1));
    truncated.resize(truncated.size() - 5000);
    Bytes garbage = cfitsio_file({16}, ramp(small, 0, 1));
    garbage.insert(garbage.end(), 3000, 'x');
    Bytes no_end = cfitsio_file({16}, ramp(small, 0, 1));
    for (size_t at = 0; at < 2880; at += 80)   // the END card gone: the header runs into the data
        if (std::memcmp(no_end.data() + at, "END     ", 8) == 0)
            std::memcpy(no_end.data() + at, "\x01\x02\x03", 3);
    const Bytes gzip = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0};
    struct Case { const char* name; Bytes bytes; const char* found; };
    const std::vector<Case> cases = {
        {"truncated", truncated, "cut short: a 376 x 290 image of BITPIX 16 needs"},
        {"wrong size", cfitsio_file({16, 100, 80}, {}), "holds a 100 x 80 image of BITPIX 16."},
        {"cube", cfitsio_file({16, 376, 290, 0, 1, false, true}, {}), "holds a cube, a 376 x 290 x 2 image"},
        {"garbage after the data", garbage, "3000 bytes of something else after its image"},
        {"damaged header", no_end, "is damaged: its header cannot be read"},
        {"gzip", gzip, "compressed (gzip)"},
    };
    set_frame_geometry(false);
    FITS_Obj = "kept";
    image_int[0] = 4242;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes("c:\\in\\bad.fits", c.bytes);
        out_.str("");
        LoadZRFile("c:\\in\\bad.fits");
        const std::string t = transcript();
        EXPECT_NE(t.find(c.found), std::string::npos) << t;
        EXPECT_NE(t.find("Skyvane opens FITS images of 752 x 580 or 376 x 290 samples"), std::string::npos) << t;
        EXPECT_EQ(width1, 752);
        EXPECT_EQ(image_int[0], 4242);
        EXPECT_EQ(FITS_Obj, "kept");
    }
}

// The partner, comparison and calibration readers take a standard file of the current geometry
// and refuse one of the other with the reason; the plane stays as it was.
TEST_F(StandardFitsTest, PartnerFilesMustHaveTheCurrentGeometry)
{
    write_bytes("c:\\in\\full.fits", cfitsio_file({16, 752, 580, 32768, 1}, ramp(752 * 580, 9, 0)));
    set_frame_geometry(true);
    trial_int[0] = 1;
    EXPECT_EQ(LoadZRTempFile("c:\\in\\full.fits"), 1);
    EXPECT_NE(transcript().find("holds a 752 x 580 image; the current image is 376 x 290"), std::string::npos)
        << transcript();
    EXPECT_EQ(trial_int[0], 1);
    set_frame_geometry(false);
    EXPECT_EQ(LoadZRTempFile("c:\\in\\full.fits"), 0);
    EXPECT_EQ(trial_int[752 * 580 - 1], 9);
}

// DATE-OBS: the user's "Time Difference to UT" wins when set; at 0 the computer's time zone.
TEST_F(StandardFitsTest, ObservationTimeFollowsTheManualDifferenceOrTheTimeZone)
{
    const char* old_tz = std::getenv("TZ");
    const std::string saved = old_tz ? old_tz : "";
    setenv("TZ", "EST5", 1);   // the computer's clock 5 hours behind UT
    tzset();
    clock_->spend(1234);
    start_exp_ms = 0;
    FITS_Diff = 0;
    stamp_exposure_start();
    const std::string by_zone = FITS_Date + " " + FITS_Time;
    FITS_Diff = 2;   // the user's own difference: local wall-clock time + 2 h
    stamp_exposure_start();
    const std::string by_hand = FITS_Date + " " + FITS_Time;
    if (old_tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // The fixture's clock starts at 1700000000 s UT: 2023-11-14 22:13:20, local 17:13:20.
    EXPECT_EQ(by_zone, "2023-11-14 22:13:21");
    EXPECT_EQ(by_hand, "2023-11-14 19:13:21");
    EXPECT_EQ(FITS_Millis, 234);
}

// The check box of the FITS details switches the option and "Continue" saves it beside the record.
TEST_F(StandardFitsTest, CheckBoxSwitchesTheOptionAndTheSettingsKeepIt)
{
    side_settings().set_bool("fits_standard", false);
    run_script("command 19\npress 9600\npress 1\n");
    EXPECT_TRUE(fits_standard_wanted());
    const std::string conf = bytes_as_text(SIDE_SETTINGS_FILE);
    EXPECT_NE(conf.find("fits_standard = 1\n"), std::string::npos) << conf;
    run_script("command 20\npress 9600\npress 2\n");   // Abort keeps a toggle, like the other boxes
    EXPECT_FALSE(fits_standard_wanted());
}
