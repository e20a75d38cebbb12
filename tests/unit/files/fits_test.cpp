/*
 * Checks FITS saving and loading through the program's globals: round trips of every 16-bit value,
 * the offset rule for 16-bit data, exact header cards, 8-bit files, refused headers, the partner
 * reader trial_load, the FITS details dialog, non-finite numbers, ASCII-only header text, dates,
 * autosave numbering, folders and time stamps, the settings record and locale independence. Cards
 * are read back by number from the raw bytes, 80 characters each. Most tests save with
 * SaveFITSFile, may edit the bytes, then load with LoadZRFile or trial_load and compare the
 * globals and planes with what was written.
 */
#include <clocale>
#include <cstring>

#include "files/autosave.h"
#include "files/file_choice.h"
#include "files/fits_file.h"
#include "files/raw_file.h"
#include "files/settings_file.h"
#include "files/settings_values.h"
#include "files_fixture.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/history.h"
#include "store/planes.h"

namespace {
// Calls QV_binned after setting binned so the geometry globals follow it; loops below size
// themselves by width1 * height1.
void set_geometry(int is_binned)
{
    binned = is_binned;
    QV_binned();
}

void fill_every_value()
{
    // Since 7 is odd, i * 7 modulo 65536 runs through every value once in any 65536 consecutive
    // indices, and i >> 16 shifts the later rounds.
    for (int i = 0; i < width1 * height1; ++i)
        image_int[i] = static_cast<uint16_t>(i * 7 + (i >> 16));   // every value 0..65535 occurs
}

// Card numbers count from 1, so card 1 is bytes 0 to 79.
std::string card(const std::vector<uint8_t>& b, int number)
{
    return std::string(b.begin() + (number - 1) * 80, b.begin() + number * 80);
}

std::string padded(std::string text)
{
    // Cards are 80 characters padded with spaces, so expected texts are padded the same way.
    text.resize(80, ' ');
    return text;
}
}

TEST_F(FilesTest, FitsRoundTripOfEveryValueInBothFormatsAndGeometries)
{
    for (int geometry : {1, 0})
        for (int sbig : {0, 1}) {
            SCOPED_TRACE("binned " + std::to_string(geometry) + " sbig " + std::to_string(sbig));
            set_geometry(geometry);
            fill_every_value();
            // written is the reference copy; seen confirms all 65536 values are in it, so each one
            // makes the round trip.
            std::vector<uint16_t> written(image_int, image_int + width1 * height1);
            std::vector<bool> seen(65536);
            for (uint16_t v : written) seen[v] = true;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 65536);
            FITS_SBIG = sbig;
            ASSERT_EQ(SaveFITSFile("c:\\t.fit", image_int, "", "", "", "", "", "", "", 0), 0);
            // The binned file is 5760 bytes of header, 2 * 376 * 290 = 218080 bytes of samples and
            // 800 bytes of padding: 224640.
            EXPECT_EQ(bytes_of("c:\\t.fit").size(), geometry ? 224640u : 878880u);
            // Load it back from the other geometry with a different image and the other SBIG state.
            set_geometry(!geometry);
            std::memset(image_int, 0, sizeof image_int);
            FITS_SBIG = !sbig;
            LoadZRFile("c:\\t.fit");
            EXPECT_EQ(binned, geometry);
            EXPECT_EQ(binned21, geometry ? 0 : 1);
            EXPECT_EQ(FITS_SBIG, sbig);
            ASSERT_EQ(width1 * height1, static_cast<int>(written.size()));
            EXPECT_TRUE(std::equal(written.begin(), written.end(), image_int));
            // The partner reader gives the same samples.
            std::memset(trial_int, 0, sizeof trial_int);
            // trial_load fills trial_int from the same file and returns 0 when it accepts it.
            EXPECT_EQ(trial_load(trial.fred2, trial.fred3, "c:\\t.fit"), 0);
            EXPECT_TRUE(std::equal(written.begin(), written.end(), trial_int));
        }
    // None of the four round trips raised a message.
    EXPECT_EQ(transcript().find("message"), std::string::npos) << transcript();
}

TEST_F(FilesTest, SixteenBitDataCarryTheOffsetUnlessUnsigned)
{
    image_int[0] = 32768;
    image_int[1] = 0;
    FITS_SBIG = 0;
    ASSERT_EQ(SaveFITSFile("c:\\a.fit", image_int, "", "", "", "", "", "", "", 0), 0);
    auto b = bytes_of("c:\\a.fit");
    // Without FITS_SBIG the samples carry the offset 32768: sample 32768 is written big-endian as
    // 0x0000 and 0 as 0x8000, with BZERO 32768 and SATURATE 32768.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 5760, b.begin() + 5764), (std::vector<uint8_t>{0, 0, 0x80, 0}));
    EXPECT_EQ(card(b, 36), padded("BZERO   =   +3.2768000000E+04"));
    EXPECT_EQ(card(b, 40), padded("SATURATE=                32768"));
    FITS_SBIG = 1;
    ASSERT_EQ(SaveFITSFile("c:\\a.fit", image_int, "", "", "", "", "", "", "", 0), 0);
    b = bytes_of("c:\\a.fit");
    // With FITS_SBIG set the raw value is written: 32768 as 0x8000 and 0 as 0x0000, with BZERO 0
    // and SATURATE 65535.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 5760, b.begin() + 5764), (std::vector<uint8_t>{0x80, 0, 0, 0}));
    EXPECT_EQ(card(b, 36), padded("BZERO   =   +0.0000000000E+00"));
    EXPECT_EQ(card(b, 40), padded("SATURATE=                65535"));
    // The last 800 bytes, after the samples, are zero padding.
    EXPECT_TRUE(std::all_of(b.end() - 800, b.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(FilesTest, FitsHeaderCardsAreExact)
{
    // The apostrophe checks that quotes go out as they are and, on reading, end the text.
    FITS_Src = "obs'y";
    FITS_Time = "01:02:03";
    FITS_Pixwidth = 0.0232;
    FITS_Pixheight = 0.0224;
    FITS_Exptime = 12.5;
    FITS_Focallen = 80;
    FITS_Aperture = 0;
    FITS_Filter = "None";
    history_clear();
    history_append("Dark Frame Subtracted");
    // 67 characters is the longest object that fits: 11 columns of key and quote, 67 of text and
    // the closing quote make 79.
    const std::string obj67(67, 'o');
    // 69 characters of history: 68 fill one card and the last goes to the next.
    const std::string his = std::string(68, 'a') + "b";
    // The 80-character telescope text checks the cut to 68 characters.
    ASSERT_EQ(SaveFITSFile("c:\\h.fit", image_int, obj67, "Me", "2026-01-15", std::string(80, 't'), "Halvoran CCD",
                           "", his, 0), 0);
    const auto b = bytes_of("c:\\h.fit");
    EXPECT_EQ(card(b, 1), padded("SIMPLE  =                    T /"));
    EXPECT_EQ(card(b, 2).substr(28, 2), "16");
    EXPECT_EQ(card(b, 3)[29], '2');
    EXPECT_EQ(card(b, 4).substr(27, 3), "376");
    EXPECT_EQ(card(b, 5).substr(27, 3), "290");
    EXPECT_EQ(card(b, 6), padded("OBJECT  = '" + obj67 + "'"));
    EXPECT_EQ(card(b, 6)[78], '\'');   // column 79
    // Here 11 + 68 + 1 = 80, so the closing quote lands in the last column.
    EXPECT_EQ(card(b, 7), "TELESCOP= '" + std::string(68, 't') + "'");   // cut to 68, quote in column 80
    EXPECT_EQ(card(b, 9), padded("OBSERVER= 'Me'"));
    EXPECT_EQ(card(b, 10), padded("ORIGIN  = 'obs'y'"));   // quotes are not doubled
    EXPECT_EQ(card(b, 11), padded("DATE-OBS= '2026-01-15'"));
    EXPECT_EQ(card(b, 12), padded("TIME-OBS= '01:02:03'"));
    // Card 13 carries the appended processing line and card 14 an empty history card; the history
    // text passed in starts at card 28.
    EXPECT_EQ(card(b, 13), padded("HISTORY = 'Dark Frame Subtracted'"));
    EXPECT_EQ(card(b, 14), padded("HISTORY = ''"));
    EXPECT_EQ(card(b, 28), "HISTORY = '" + std::string(68, 'a') + "'");
    EXPECT_EQ(card(b, 29), "HISTORY = 'b" + std::string(67, ' ') + "'");
    EXPECT_EQ(card(b, 31), "HISTORY = '" + std::string(68, ' ') + "'");
    EXPECT_EQ(card(b, 32), "COMMENT = '" + std::string(68, ' ') + "'");
    // Numbers are written in exponent form with ten decimals; BSCALE is always 1 here.
    EXPECT_EQ(card(b, 37), padded("BSCALE  =   +1.0000000000E+00"));
    EXPECT_EQ(card(b, 38), padded("PIXWIDTH=    2.3200000000E-02"));
    EXPECT_EQ(card(b, 39), padded("PIXHEIGH=    2.2400000000E-02"));
    EXPECT_EQ(card(b, 41), padded("EXPTIME =    1.2500000000E+01"));
    EXPECT_EQ(card(b, 42), padded("FOCALLEN=    8.0000000000E+01"));
    EXPECT_EQ(card(b, 43), padded("APERTURE=    0.0000000000E+00"));
    EXPECT_EQ(card(b, 44), padded("FILTER  = 'None'"));
    EXPECT_EQ(card(b, 45), padded("END"));
    // Cards 46 to 72 are blank, filling the header to 72 * 80 = 5760 bytes, two blocks of 2880.
    for (int k = 46; k <= 72; ++k)
        EXPECT_EQ(card(b, k), std::string(80, ' '));

    // Read back: texts end at their first quote; history comes back as 255 characters.
    LoadZRFile("c:\\h.fit");
    // The 67-character object comes back whole, while "obs'y" ends at its quote as "obs".
    EXPECT_EQ(FITS_Obj, obj67);
    EXPECT_EQ(FITS_Src, "obs");
    // The 69 history characters come back padded with spaces to 255.
    EXPECT_EQ(FITS_His, his + std::string(255 - 69, ' '));
    EXPECT_EQ(FITS_Com, std::string(255, ' '));
    // process_info[0] receives the text of the first history card.
    EXPECT_EQ(process_info[0], "Dark Frame Subtracted");
    EXPECT_EQ(FITS_Exptime, 12.5);
    EXPECT_DOUBLE_EQ(FITS_Pixwidth, 0.0232);
    EXPECT_EQ(FITS_Focallen, 80);
    EXPECT_EQ(FITS_Date, "2026-01-15");
    EXPECT_EQ(FITS_Time, "01:02:03");
}

TEST_F(FilesTest, NegativeAndLargeNumbersReadBackWhole)
{
    FITS_Exptime = -12.5;
    // 1.5e120 only fits a card in exponent form; both values must read back exactly.
    FITS_Focallen = 1.5e120;
    ASSERT_EQ(SaveFITSFile("c:\\n.fit", image_int, "", "", "", "", "", "", "", 0), 0);
    FITS_Exptime = FITS_Focallen = 0;
    LoadZRFile("c:\\n.fit");
    EXPECT_EQ(FITS_Exptime, -12.5);
    EXPECT_EQ(FITS_Focallen, 1.5e120);
}

TEST_F(FilesTest, EightBitFitsIsPaddedToBlocks)
{
    for (int geometry : {1, 0}) {
        set_geometry(geometry);
        image_int[0] = 0xABCD;
        FITS_SBIG = 0;
        ASSERT_EQ(SaveFITSFile("c:\\e.fit", image_int, "", "", "", "", "", "", "", 1), 0);
        const auto b = bytes_of("c:\\e.fit");
        // One byte per sample: 5760 + 109040 = 114800, rounded up to 40 blocks of 2880 gives
        // 115200; the full frame's 5760 + 436160 rounds up to 443520.
        EXPECT_EQ(b.size(), geometry ? 115200u : 443520u);
        EXPECT_EQ(card(b, 2), padded("BITPIX  =                    8 /"));
        EXPECT_EQ(card(b, 36), padded("BZERO   =   +0.0000000000E+00"));   // bytes carry no offset
        // The byte kept is the sample's high byte, 0xAB of 0xABCD.
        EXPECT_EQ(b[5760], 0xAB);
    }
}

TEST_F(FilesTest, ForeignOrDamagedFitsChangesNothing)
{
    set_geometry(1);
    // good is the binned reference file; each case overwrites text at a 1-based card and column of
    // a copy.
    ASSERT_EQ(SaveFITSFile("c:\\g.fit", image_int, "obj", "", "", "", "", "", "", 0), 0);
    const auto good = bytes_of("c:\\g.fit");
    struct Case { int card; int column; const char* text; const char* message; };
    // The edits change the bit depth, the axis count, the height and the width; 752 is the full
    // frame's width but disagrees with this file's length.
    const Case cases[] = {
        {2, 29, " 8", "Unable to load FITS file, File was not saved by this program"},
        {3, 30, "3", "Unable to load FITS file, File was not saved by this program"},
        {5, 28, "291", "Unable to load FITS file, File was not saved by this program"},
        {4, 28, "752", "Unable to load FITS file, File was not saved by this program"},   // disagrees with the length
    };
    // The state before each load is the full frame with other samples, object and history, so any
    // partial load would show.
    set_geometry(0);
    fill_every_value();
    FITS_Obj = "kept";
    history_clear();
    history_append("kept line");
    std::vector<uint16_t> before(image_int, image_int + PLANE_SAMPLES);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto b = good;
        // Card and column are 1-based, hence the two subtractions.
        std::memcpy(b.data() + (c.card - 1) * 80 + c.column - 1, c.text, std::strlen(c.text));
        write_bytes("c:\\bad.fit", b);
        // Emptying out_ clears the transcript so each case finds only its own message.
        out_.str("");
        LoadZRFile("c:\\bad.fit");
        EXPECT_NE(transcript().find(std::string("message \"Skyvane\" \"") + c.message + "\""), std::string::npos)
            << transcript();
        EXPECT_EQ(binned, 0);
        EXPECT_EQ(FITS_Obj, "kept");
        EXPECT_EQ(process_info[0], "kept line");
        EXPECT_TRUE(std::equal(before.begin(), before.end(), image_int));
        // The partner reader refuses the header as well (in the binned geometry it expects).
        set_geometry(1);
        // trial_load returns 12 for a refused header; it runs in the binned geometry it expects,
        // then the full frame and the plane are restored for the next case.
        EXPECT_EQ(trial_load(trial.fred2, trial.fred3, "c:\\bad.fit"), 12);
        set_geometry(0);
        std::copy(before.begin(), before.end(), image_int);
    }
}

TEST_F(FilesTest, PartnerFitsWithOrWithoutOffset)
{
    set_geometry(1);
    image_int[0] = 5;
    image_int[1] = 40000;
    for (int sbig : {0, 1}) {
        FITS_SBIG = sbig;
        ASSERT_EQ(SaveFITSFile("c:\\p.fit", image_int, "", "", "", "", "", "", "", 0), 0);
        auto b = bytes_of("c:\\p.fit");
        // Read with the other card 36: the raw big-endian values get 32768 added, or not.
        const std::string other = sbig ? "BZERO   =   +3.2768000000E+04" : "BZERO   =   +0.0000000000E+00";
        std::copy(other.begin(), other.end(), b.begin() + 35 * 80);
        write_bytes("c:\\p2.fit", b);
        ASSERT_EQ(trial_load(trial.fred2, trial.fred3, "c:\\p2.fit"), 0);
        EXPECT_EQ(trial_int[0], static_cast<uint16_t>(5 + 32768));
        EXPECT_EQ(trial_int[1], static_cast<uint16_t>(40000 + 32768));
    }
}

TEST_F(FilesTest, FitsDetailsDialog)
{
    // 12 lies outside the -11 to 11 range checked below, so the field starts at 0 and one line up
    // gives -1.
    FITS_Diff = 12;   // out of range: shown as 0
    FITS_Focallen = 80;
    run_script(R"(command CmViewFITSText
show 112
scroll 111 lineup
show 112
type 101 "Orion"
type 113 "abc"
type 116 "2.5"
type 106 "line one\nline two"
press 117
press 1
)");
    EXPECT_NE(transcript().find("field 112 \"0\"\nfield 112 \"-1\""), std::string::npos) << transcript();
    EXPECT_EQ(FITS_Diff, -1);
    EXPECT_EQ(FITS_Obj, "Orion");
    // "abc" in 113 is no number, so FITS_Focallen keeps 80, while 116 takes 2.5 into FITS_Exptime.
    EXPECT_EQ(FITS_Focallen, 80);   // not a number: the previous value stays
    EXPECT_EQ(FITS_Exptime, 2.5);
    // The newline typed into the comment comes back as a space.
    EXPECT_EQ(FITS_Com, "line one line two");
    // Pressing 117 flips FITS_SBIG: here it ends at 0, and the second run flips it to 1 even
    // though it ends with Abort.
    EXPECT_EQ(FITS_SBIG, 0);

    // The hour offset stops at -11 and +11; Abort reads nothing back but keeps the toggles.
    std::string script = "command CmViewFITSText\n";
    // Fifteen line ups stop at -11 and thirty line downs at 11.
    for (int k = 0; k < 15; ++k) script += "scroll 111 lineup\n";
    script += "show 112\n";
    for (int k = 0; k < 30; ++k) script += "scroll 111 linedown\n";
    script += "show 112\ntype 101 \"lost\"\npress 117\npress 2\n";
    out_.str("");
    run_script(script);
    EXPECT_NE(transcript().find("field 112 \"-11\"\nfield 112 \"11\""), std::string::npos) << transcript();
    EXPECT_EQ(FITS_Obj, "Orion");
    EXPECT_EQ(FITS_Diff, -1);
    EXPECT_EQ(FITS_SBIG, 1);
}

// A number no FITS card can carry is refused like text that is no number: typed into the dialog
// or found in a card of a file, the value in effect stays.
TEST_F(FilesTest, NonFiniteNumbersAreRefusedLikeUnparsableOnes)
{
    // Overflowing exponents, NaN and infinity spellings and plain text are all refused by the
    // number fields 113, 114 and 116.
    for (const char* bad : {"1e400", "-1e999", "nan", "NaN(1)", "inf", "-inf", "Infinity", "abc"}) {
        SCOPED_TRACE(bad);
        FITS_Focallen = 80;
        FITS_Aperture = 12;
        FITS_Exptime = 30;
        const std::string typed = std::string("\"") + bad + "\"";
        run_script("command CmViewFITSText\ntype 113 " + typed + "\ntype 114 " + typed + "\ntype 116 " + typed +
                   "\npress 1\n");
        EXPECT_EQ(FITS_Focallen, 80);
        EXPECT_EQ(FITS_Aperture, 12);
        EXPECT_EQ(FITS_Exptime, 30);
    }
    // 1e300 is finite, so it is accepted.
    run_script("command CmViewFITSText\ntype 116 \"1e300\"\npress 1\n");
    EXPECT_EQ(FITS_Exptime, 1e300);

    FITS_Exptime = 4;
    ASSERT_EQ(SaveFITSFile("c:\\n.fit", image_int, "", "", "", "", "", "", "", 0), 0);
    auto b = bytes_of("c:\\n.fit");
    const std::string nan_card = padded("EXPTIME =              NAN");
    // Card 41 is the EXPTIME card; its value is replaced with NAN.
    std::copy(nan_card.begin(), nan_card.end(), b.begin() + 40 * 80);
    write_bytes("c:\\n.fit", b);
    LoadZRFile("c:\\n.fit");
    // Loading leaves the file as it was and treats the card as carrying no number.
    EXPECT_EQ(card(bytes_of("c:\\n.fit"), 41), nan_card);
    EXPECT_EQ(FITS_Exptime, 0.0);   // as for any card without a number
}

// The header holds printable ASCII only: accented letters become their plain letters, other
// characters '?'; the dialog cuts texts by characters, never inside one.
TEST_F(FilesTest, HeaderTextsArePrintableAsciiAndCutByCharacters)
{
    std::string accents;
    for (int k = 0; k < 70; ++k)
        accents += "\xc3\xa9";   // é
    // A history whose 68th character is a two-byte one and which carries a character of no
    // Latin letter (the degree sign) and a control character.
    const std::string history = std::string(67, 'h') + "\xc3\x9f" + "x \xc2\xb0\x01y";
    // Fields 102, 101 and 107 take the observer, object and history before the file is chosen.
    run_script("command CmFITSSave\ntype 102 \"J\xc3\xb6rg M\xc3\xbcller\"\ntype 101 \"" + accents +
               "\"\ntype 107 \"" + history + "\"\npress 1\nchoose \"c:\\\\x\\\\u.fit\"\n");
    // The globals keep the UTF-8 text; only what goes into the file is reduced to ASCII.
    EXPECT_EQ(FITS_Obs, "J\xc3\xb6rg M\xc3\xbcller");
    EXPECT_EQ(FITS_Obj, accents.substr(0, 2 * 67));

    const auto b = bytes_of("c:\\x\\u.fit");
    ASSERT_EQ(b.size(), 224640u);
    // Every byte of the two header blocks is printable ASCII.
    for (size_t i = 0; i < 5760; ++i)
        ASSERT_TRUE(b[i] >= 0x20 && b[i] <= 0x7e) << "header byte " << i;
    // ö and ü become o and u, and each é becomes e.
    EXPECT_EQ(card(b, 9), padded("OBSERVER= 'Jorg Muller'"));
    EXPECT_EQ(card(b, 6), padded("OBJECT  = '" + std::string(67, 'e') + "'"));
    // The 68th history character, ß, becomes two letters s: one closes card 28, the other opens
    // card 29, where the degree sign becomes '?'.
    EXPECT_EQ(card(b, 28), "HISTORY = '" + std::string(67, 'h') + "s'");
    EXPECT_EQ(card(b, 29), "HISTORY = 'sx ? y" + std::string(62, ' ') + "'");

    // The settings record carries the same cards.
    ASSERT_EQ(SaveINIFile(), 0);
    const auto record = bytes_of(INI_FILE);
    // The record's cards start at byte 36, 80 bytes each, so the OBSERVER card at 276 lies three
    // cards after the OBJECT card: 36 + 3 * 80.
    EXPECT_EQ(text_at(record, 276, 80), padded("OBSERVER= 'Jorg Muller'"));
    // Bytes 36 to 1155 are 14 cards of 80.
    for (size_t i = 36; i < 1156; ++i)
        ASSERT_TRUE(record[i] >= 0x20 && record[i] <= 0x7e) << "record byte " << i;
}

TEST_F(FilesTest, SaveAsFitsFillsTodaysDateAndKeepsATypedOne)
{
    // The virtual clock starts at 1700000000 (2023-11-14 in most zones): take the date it shows.
    const std::tm today = clock_->local_time();
    char expected[64];
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    run_script("command CmFITSSave\nshow 103\npress 1\nchoose \"c:\\\\x\\\\A.FIT\"\n");
    // Before anything is typed, field 103 shows the clock's date, and that date goes into card 11.
    EXPECT_NE(transcript().find(std::string("field 103 \"") + expected + "\""), std::string::npos) << transcript();
    EXPECT_EQ(card(bytes_of("c:\\x\\a.fit"), 11), padded(std::string("DATE-OBS= '") + expected + "'"));
    // Saving through this dialog leaves the filter index at 2.
    EXPECT_EQ(Filter_Index, 2);
    // A typed date is kept, and the name without an extension gets .fit.
    run_script("command CmFITSSave\ntype 103 \"1999-12-31\"\npress 1\nchoose \"c:\\\\x\\\\b\"\n");
    EXPECT_EQ(card(bytes_of("c:\\x\\b.fit"), 11), padded("DATE-OBS= '1999-12-31'"));
}

TEST_F(FilesTest, AutosaveNumbersWrapAndNeverOverwrite)
{
    // The first autosave writes IMG1.FIT and stores 1 in the first byte of the settings file.
    EXPECT_EQ(auto_save(image_int), 0);
    EXPECT_TRUE(exists("c:\\AUTOSAVE\\IMG1.FIT"));
    EXPECT_EQ(auto_save_num, 1);
    EXPECT_EQ(bytes_of(INI_FILE)[0], 1);   // the settings keep the number
    // The number is raised before saving, so 65529 gives IMG65530.
    auto_save_num = 65529;
    EXPECT_EQ(auto_save(image_int), 0);
    EXPECT_TRUE(exists("c:\\AUTOSAVE\\IMG65530.FIT"));
    // IMG1's bytes are kept to show below that the next save does not rewrite it.
    const auto first = bytes_of("c:\\AUTOSAVE\\IMG1.FIT");
    EXPECT_EQ(auto_save(image_int), 0);   // 1 exists: moves on to 2
    EXPECT_EQ(auto_save_num, 2);
    EXPECT_TRUE(exists("c:\\AUTOSAVE\\IMG2.FIT"));
    EXPECT_EQ(bytes_of("c:\\AUTOSAVE\\IMG1.FIT"), first);

    // A failed write uses up its number, reports 49 through Quick Save, and saves no settings.
    files_.inject({"IMG3", true});
    run_script("command CmSaveAsFits\n");
    EXPECT_NE(transcript().find("\"Unable to create file, check disk space\""), std::string::npos);
    EXPECT_EQ(auto_save_num, 3);
    EXPECT_EQ(bytes_of(INI_FILE)[0], 2);
}

TEST_F(FilesTest, AutosaveGoesIntoTheSubFolder)
{
    // Both the folder name and its full path are set for the save to use.
    auto_save_subdir = "n1";
    auto_save_dir = "c:\\AUTOSAVE\\n1";
    EXPECT_EQ(auto_save(image_int), 0);
    EXPECT_TRUE(exists("c:\\AUTOSAVE\\n1\\IMG1.FIT"));
}

TEST_F(FilesTest, AutosaveStampsTheMiddleOfTheExposureInUniversalTime)
{
    struct Case { int diff; std::time_t start, end; const char* date; const char* time; };
    // Calendar times are UT seconds; 1768512600 is 2026-01-15 21:30:00 UT.
    const Case cases[] = {
        {0, 1768512600, 1768512600 + 61, "2026-01-15", "21:30:30"},     // half a second truncated
        {5, 1768512600 + 3600 * 3, 1768512600 + 3600 * 3 + 20, "2026-01-16", "00:30:10"},
    };
    // The stamp is the start plus half the exposure: 61 / 2 truncates to 30 seconds, giving
    // 21:30:30; three hours later the start is 00:30:00 of the next day, plus 20 / 2 gives
    // 00:30:10, whatever FITS_Diff is.
    for (const auto& c : cases) {
        FITS_Diff = c.diff;
        start_exp = c.start;
        end_exp = c.end;
        ASSERT_EQ(auto_save(image_int), 0);
        EXPECT_EQ(FITS_Date, c.date);
        EXPECT_EQ(FITS_Time, c.time);
        // start_exp is left as given, and tz_rule records "TZ=GMT" followed by the hour offset.
        EXPECT_EQ(start_exp, c.start);
        EXPECT_EQ(tz_rule, "TZ=GMT" + std::to_string(c.diff));
    }
    // The clock's local wall time plus FITS_Diff hours is UT.
    FITS_Diff = -3;
    std::tm local = clock_->local_time();
    // timegm reads the local wall time as if it were UT; with FITS_Diff -3, a local 12:00 gives
    // 09:00 UT.
    EXPECT_EQ(calendar_now(), timegm(&local) - 3 * 3600);
}

TEST_F(FilesTest, AutosaveTextsAreEditedIntoTheSettingsFile)
{
    // Setting eightbit lets the dialog show it cleared in field 108.
    eightbit = 1;
    run_script("command CmEditFITSText\nshow 108\ntype 101 \"NGC 7000\"\ntype 104 \"8in SCT\"\npress 1\n");
    EXPECT_NE(transcript().find("field 108 \"0\""), std::string::npos);   // cleared before the dialog
    auto b = bytes_of(INI_FILE);
    // The edited OBJECT and TELESCOP cards land at bytes 36 and 116 of the settings file, the
    // first two cards of its record.
    EXPECT_EQ(text_at(b, 36, 20), "OBJECT  = 'NGC 7000'");
    EXPECT_EQ(text_at(b, 116, 19), "TELESCOP= '8in SCT'");

    // A settings file that cannot be written after "Continue" is reported.
    files_.inject({"Skyvane.INI", true});
    out_.str("");
    run_script("command CmEditFITSText\npress 1\n");
    EXPECT_NE(transcript().find("\"Unable to save INI file, please check disk space\""), std::string::npos) << transcript();
}

TEST_F(FilesTest, NumbersStayInTheCLocaleUnderADecimalCommaLocale)
{
    // The locale is saved so it can be restored; setlocale may return null, and then C is used.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    FITS_Exptime = 2.5;
    const int result = SaveFITSFile("c:\\l.fit", image_int, "", "", "", "", "", "", "", 0);
    FITS_Exptime = 0;
    LoadZRFile("c:\\l.fit");
    // The locale is put back before any assertion, so a failing one cannot leave the decimal-comma
    // locale for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(result, 0);
    // Under de_DE the card still shows a decimal point, and reading it back gives 2.5.
    EXPECT_EQ(card(bytes_of("c:\\l.fit"), 41), padded("EXPTIME =    2.5000000000E+00"));
    EXPECT_EQ(FITS_Exptime, 2.5);
}
