#include <cstring>
#include <limits>

#include "app/application.h"
#include "commands/command_ids.h"
#include "commands/commands.h"
#include "files/settings_file.h"
#include "files/settings_values.h"
#include "files_fixture.h"
#include "platform/side_settings.h"
#include "store/flags.h"

namespace {
// The record of a first start, built field by field from the layout.
std::vector<uint8_t> first_start_record()
{
    std::vector<uint8_t> b;
    auto i16 = [&](int v) { b.push_back(static_cast<uint8_t>(v & 0xff)); b.push_back(static_cast<uint8_t>((v >> 8) & 0xff)); };
    auto text = [&](const std::string& t) { b.insert(b.end(), t.begin(), t.end()); };
    auto card = [&](std::string t) { t.resize(80, ' '); text(t); };
    i16(0); i16(0); text("n"); i16(0); i16(8); i16(1); i16(1); i16(1); text("l"); text("1");
    i16(2); i16(2); i16(0); i16(0); text("0"); text("n"); text("1"); i16(0); i16(0); text("nsew");
    card("OBJECT  = ''");
    card("TELESCOP= ''");
    card("INSTRUME= 'Halvoran CCD'");
    card("OBSERVER= ''");
    card("ORIGIN  = ''");
    for (int k = 0; k < 4; ++k) card("HISTORY = '" + std::string(68, ' ') + "'");
    for (int k = 0; k < 4; ++k) card("COMMENT = '" + std::string(68, ' ') + "'");
    card("FILTER  = 'None'");
    for (int k = 0; k < 16; ++k) b.push_back(0);   // aperture and focal length 0.0
    text("ynynnn");
    b.push_back(0);
    b.resize(1258, ' ');
    return b;
}
}

TEST_F(FilesTest, FirstStartCreatesTheFolderAndWritesTheDefaultRecord)
{
    // start_program ran in SetUp on an empty root.
    const auto b = bytes_of(INI_FILE);
    ASSERT_EQ(b.size(), 1258u);
    EXPECT_EQ(b, first_start_record());
    EXPECT_EQ(text_at(b, 32, 4), "nsew");
    EXPECT_EQ(b[26], 'n');
    EXPECT_EQ(text_at(b, 196, 80), "INSTRUME= 'Halvoran CCD'" + std::string(56, ' '));
}

TEST_F(FilesTest, SettingsRoundTripThroughTheFile)
{
    auto_save_num = 65530; FITS_Diff = -11; star_mask = 13; slewcom = '2'; slewdefault = 2;
    default_back = 'g'; focus_delay = 0; slewx = 7; slewy = 300; backlashx = 20; backlashy = 3;
    ignore_small = 1; telescope = 'b'; disable_interrupts = 0; hystx = 5; hysty = 19;
    dir::n = 's'; dir::s = 'n'; dir::e = 'w'; dir::w = 'e';
    FITS_Obj = "M42 'Orion'"; FITS_Tel = "LX200"; FITS_Ins = "QV9"; FITS_Obs = "me"; FITS_Src = "garden";
    FITS_His = std::string(100, 'h'); FITS_Com = "c"; FITS_Filter = "Red";
    FITS_Aperture = 12.5; FITS_Focallen = -80.25; FITS_SBIG = 0; apply_correction = 0; Losmandy_pause = 1;
    gotcontrolbox = 1; Debug_Mode = 1; auto_save_subdir = "night1";
    ASSERT_EQ(SaveINIFile(), 0);
    EXPECT_EQ(tz_rule, "TZ=GMT-11");
    reset_settings_values();
    ASSERT_EQ(LoadINIFile(), 0);
    EXPECT_EQ(auto_save_num, 65530); EXPECT_EQ(FITS_Diff, -11); EXPECT_EQ(star_mask, 13);
    EXPECT_EQ(slewcom, '2'); EXPECT_EQ(slewdefault, 2); EXPECT_EQ(default_back, 'g');
    EXPECT_EQ(back_r, 90); EXPECT_EQ(focus_delay, 0); EXPECT_EQ(slewx, 7); EXPECT_EQ(slewy, 300);
    EXPECT_EQ(backlashx, 20); EXPECT_EQ(backlashy, 3); EXPECT_EQ(ignore_small, 1); EXPECT_EQ(telescope, 'b');
    EXPECT_EQ(disable_interrupts, 0); EXPECT_EQ(hystx, 5); EXPECT_EQ(hysty, 19);
    EXPECT_EQ(std::string({dir::n, dir::s, dir::e, dir::w}), "snwe");
    EXPECT_EQ(FITS_Obj, "M42 ");   // a text ends at its first apostrophe
    EXPECT_EQ(FITS_Tel, "LX200"); EXPECT_EQ(FITS_Ins, "QV9"); EXPECT_EQ(FITS_Src, "garden");
    EXPECT_EQ(FITS_His, std::string(100, 'h') + std::string(155, ' '));
    EXPECT_EQ(FITS_Com, "c" + std::string(254, ' '));
    EXPECT_EQ(FITS_Filter, "Red"); EXPECT_EQ(FITS_Aperture, 12.5); EXPECT_EQ(FITS_Focallen, -80.25);
    EXPECT_EQ(FITS_SBIG, 0); EXPECT_EQ(apply_correction, 0); EXPECT_EQ(Losmandy_pause, 1);
    EXPECT_EQ(gotcontrolbox, 1); EXPECT_EQ(Debug_Mode, 1);
    EXPECT_EQ(auto_save_subdir, "night1"); EXPECT_EQ(auto_save_dir, "c:\\AUTOSAVE\\night1");
}

TEST_F(FilesTest, LongHistoryIsCutIntoCardsOf68)
{
    FITS_His = std::string(68, 'a') + "bc";
    ASSERT_EQ(SaveINIFile(), 0);
    const auto b = bytes_of(INI_FILE);
    EXPECT_EQ(text_at(b, 436, 80), "HISTORY = '" + std::string(68, 'a') + "'");
    EXPECT_EQ(text_at(b, 516, 80), "HISTORY = 'bc" + std::string(66, ' ') + "'");
    ASSERT_EQ(LoadINIFile(), 0);
    EXPECT_EQ(FITS_His, std::string(68, 'a') + "bc" + std::string(185, ' '));
}

// Long-text cards of a damaged record without their closing apostrophe carry 69 characters each;
// the text keeps the 255 the four cards hold when written, so it saves and loads back unchanged.
TEST_F(FilesTest, LongTextCardsWithoutTheirApostropheReadAsMuchAsTheCardsHold)
{
    auto record = bytes_of(INI_FILE);
    for (size_t card = 0; card < 4; ++card)
        for (size_t column = 11; column < 80; ++column)
            record[436 + 80 * card + column] = static_cast<uint8_t>('a' + card);
    write_bytes(INI_FILE, record);
    ASSERT_EQ(LoadINIFile(), 0);
    const std::string expected = std::string(69, 'a') + std::string(69, 'b') + std::string(69, 'c') + std::string(48, 'd');
    EXPECT_EQ(FITS_His, expected);
    ASSERT_EQ(SaveINIFile(), 0);
    const auto saved = bytes_of(INI_FILE);
    ASSERT_EQ(LoadINIFile(), 0);
    EXPECT_EQ(FITS_His, expected);
    ASSERT_EQ(SaveINIFile(), 0);
    EXPECT_EQ(bytes_of(INI_FILE), saved);
}

// A bad field keeps the value in effect; the fields after it are still read; the file is rewritten.
TEST_F(FilesTest, BadFieldsKeepTheirPreviousValueAndTheFileIsRewritten)
{
    struct Case { size_t offset; uint8_t value; const char* what; };
    const Case cases[] = {
        {26, 'x', "telescope"}, {21, 21, "backlashx"}, {25, '7', "ignore_small"},
        {27, 'y', "disable_interrupts"}, {28, 25, "hystx"}, {34, 'q', "e letter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_settings_values();
        telescope = 'l'; backlashx = 4; ignore_small = 1; disable_interrupts = 1; hystx = 2; dir::e = 'w'; dir::w = 'e';
        FITS_Obj = "old";
        ASSERT_EQ(SaveINIFile(), 0);
        auto b = bytes_of(INI_FILE);
        b[c.offset] = c.value;
        const std::string later = "OBJECT  = 'new'";
        std::copy(later.begin(), later.end(), b.begin() + 36);
        write_bytes(INI_FILE, b);
        telescope = 'b'; backlashx = 9; ignore_small = 0; disable_interrupts = 0; hystx = 3; dir::e = 'e'; dir::w = 'w';
        EXPECT_EQ(LoadINIFile(), 0);
        EXPECT_EQ(FITS_Obj, "new");   // read past the bad field
        const auto rewritten = bytes_of(INI_FILE);
        EXPECT_NE(rewritten[c.offset], c.value);
        if (std::string(c.what) == "telescope") {
            EXPECT_EQ(telescope, 'b');
            EXPECT_EQ(rewritten[26], 'b');
        }
        if (std::string(c.what) == "backlashx") {
            EXPECT_EQ(backlashx, 9);
        }
        if (std::string(c.what) == "hystx") {
            EXPECT_EQ(hystx, 3);
        }
        if (std::string(c.what) == "e letter") {
            EXPECT_EQ(std::string({dir::e, dir::w}), "ew");
        }
    }
}

// A file whose fast_par letter is neither 'y' nor 'n' is no settings record: the reading stops
// there, nothing after it is taken, and the caller reports it and writes the values in effect.
TEST_F(FilesTest, BadFastParStopsTheReadingAndTheDialogReportsIt)
{
    FITS_Obj = "old";
    telescope = 'l';
    auto_save_subdir = "night1";
    ASSERT_EQ(SaveINIFile(), 0);
    auto b = bytes_of(INI_FILE);
    b[2] = 3;      // FITS_Diff, before the bad letter
    b[4] = 0x8c;   // fast_par
    b[26] = 'b';   // telescope
    const std::string later = "OBJECT  = 'binary junk'";
    std::copy(later.begin(), later.end(), b.begin() + 36);
    std::fill(b.begin() + 1178, b.end(), 0xff);   // sub-folder
    write_bytes(INI_FILE, b);
    FITS_Diff = 0;

    EXPECT_EQ(LoadINIFile(), 2);
    EXPECT_EQ(FITS_Diff, 3);
    EXPECT_EQ(fast_par, 'n');
    EXPECT_EQ(telescope, 'l');
    EXPECT_EQ(FITS_Obj, "old");
    EXPECT_EQ(auto_save_subdir, "night1");
    EXPECT_EQ(bytes_of(INI_FILE), b);   // the loader itself writes nothing

    out_.str("");
    run_script("command CmINI\npress 2\n");
    const std::string t = transcript();
    const auto box = t.find("message \"Skyvane\" \"Failed to read fast_par value\"");
    const auto message20 = t.find("message \"Skyvane\" \"Unable to load INI file, please delete and try again\"");
    ASSERT_NE(box, std::string::npos) << t;
    ASSERT_NE(message20, std::string::npos) << t;
    EXPECT_LT(box, message20);
    const auto rewritten = bytes_of(INI_FILE);
    EXPECT_EQ(rewritten[4], 'n');
    EXPECT_EQ(text_at(rewritten, 36, 80).substr(0, 16), "OBJECT  = 'old' ");
    EXPECT_EQ(text_at(rewritten, 1178, 7), std::string("night1\0", 7));
}

// The aperture and focal length are raw doubles in the record; one that is not a finite number
// (a damaged file) keeps the value in effect, as a FITS card could not carry it.
TEST_F(FilesTest, NonFiniteApertureOrFocalLengthKeepsThePreviousValue)
{
    FITS_Aperture = 12.5;
    FITS_Focallen = 80;
    ASSERT_EQ(SaveINIFile(), 0);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        auto b = bytes_of(INI_FILE);
        std::memcpy(b.data() + 1156, &bad, 8);
        std::memcpy(b.data() + 1164, &bad, 8);
        write_bytes(INI_FILE, b);
        EXPECT_EQ(LoadINIFile(), 0);
        EXPECT_EQ(FITS_Aperture, 12.5);
        EXPECT_EQ(FITS_Focallen, 80);
    }
}

TEST_F(FilesTest, OutOfSetValuesReadAsTheirSafeDefaults)
{
    ASSERT_EQ(SaveINIFile(), 0);
    auto b = bytes_of(INI_FILE);
    b[7] = 5;     // star_mask
    b[13] = 3;    // slewdefault
    b[17] = 0;    // slewx
    b[11] = 7;    // slewcom: anything but 1 is COM2
    std::fill(b.begin() + 1178, b.end(), 'd');   // sub-folder without a zero byte
    write_bytes(INI_FILE, b);
    ASSERT_EQ(LoadINIFile(), 0);
    EXPECT_EQ(star_mask, 15);
    EXPECT_EQ(slewdefault, 4);
    EXPECT_EQ(slewx, 1);
    EXPECT_EQ(slewcom, '2');
    EXPECT_EQ(auto_save_subdir, std::string(79, 'd'));
    EXPECT_EQ(auto_save_dir, "c:\\AUTOSAVE\\" + std::string(79, 'd'));
}

TEST_F(FilesTest, ShortFileTakesTheFieldsBeforeTheCut)
{
    FITS_Diff = 5;
    telescope = 'l';
    ASSERT_EQ(SaveINIFile(), 0);
    auto b = bytes_of(INI_FILE);
    b.resize(28);   // ends after disable_interrupts
    write_bytes(INI_FILE, b);
    FITS_Diff = 0;
    telescope = 'n';
    hystx = 7;
    EXPECT_EQ(LoadINIFile(), 2);
    EXPECT_EQ(FITS_Diff, 5);
    EXPECT_EQ(telescope, 'l');
    EXPECT_EQ(hystx, 7);
}

TEST_F(FilesTest, FailedSaveKeepsTheOldFile)
{
    const auto before = bytes_of(INI_FILE);
    files_.inject({"Skyvane.INI", false, 100, false});
    FITS_Obj = "changed";
    EXPECT_EQ(SaveINIFile(), 3);
    EXPECT_EQ(bytes_of(INI_FILE), before);
    files_.inject({"Skyvane.INI", true});
    EXPECT_EQ(SaveINIFile(), 3);
    EXPECT_EQ(bytes_of(INI_FILE), before);
}

TEST_F(FilesTest, StartUpPlacesTheTelescopeButtonFromTheSettings)
{
    EXPECT_FALSE(frame_->telescope_button());
    EXPECT_FALSE(command_state(cmd::CmTrainGuide).enabled);
    telescope = 'l';
    ASSERT_EQ(SaveINIFile(), 0);
    start_program();
    EXPECT_EQ(telescope, 'l');
    EXPECT_TRUE(frame_->telescope_button());
    EXPECT_TRUE(command_state(cmd::CmTrainGuide).enabled);
    EXPECT_TRUE(command_state(cmd::CmControl).enabled);
}

TEST_F(FilesTest, DefaultsDialogClampsNumbersAndUpdatesTheButton)
{
    run_script(R"(command CmINI
type 17136 "25"
type 17116 "0"
type 17114 "-3"
type 17137 "abc"
press 17118
show 17136
show 17116
show 17114
show 17137
press 17127
press 17102
type 17147 "night2"
press 17148
press 1
)");
    EXPECT_EQ(hystx, 20);
    EXPECT_EQ(slewx, 1);
    EXPECT_EQ(backlashx, 0);
    EXPECT_EQ(hysty, 0);
    EXPECT_EQ(telescope, 'l');
    EXPECT_EQ(std::string({dir::n, dir::s}), "sn");
    EXPECT_EQ(auto_save_dir, "c:\\AUTOSAVE\\night2");
    EXPECT_TRUE(frame_->telescope_button());
    const std::string t = transcript();
    EXPECT_NE(t.find("field 17136 \"20\"\nfield 17116 \"1\"\nfield 17114 \"0\"\nfield 17137 \"0\""), std::string::npos) << t;
    auto b = bytes_of(INI_FILE);
    EXPECT_EQ(b[26], 'l');
    EXPECT_EQ(b[28], 20);

    // "None" saved removes the button; Cancel keeps the change in memory but not in the file.
    run_script("command CmINI\npress 17129\npress 1\n");
    EXPECT_FALSE(frame_->telescope_button());
    run_script("command CmINI\npress 17128\npress 2\n");
    EXPECT_EQ(telescope, 'b');
    EXPECT_EQ(bytes_of(INI_FILE)[26], 'n');
}

TEST_F(FilesTest, NumbersTypedAndSavedDirectlyAreNotTaken)
{
    run_script("command CmINI\ntype 17116 \"9\"\npress 1\n");
    EXPECT_EQ(slewx, 2);
}

TEST_F(FilesTest, DefaultsDialogReportsAnUnreadableSettingsFile)
{
    auto b = bytes_of(INI_FILE);
    b.resize(10);
    write_bytes(INI_FILE, b);
    run_script("command CmINI\npress 2\n");
    EXPECT_NE(transcript().find("message \"Skyvane\" \"Unable to load INI file, please delete and try again\""),
              std::string::npos);
    EXPECT_EQ(bytes_of(INI_FILE).size(), 1258u);   // rewritten from the values
}

// The side file beside the record: read wherever the record is read, written whenever it is
// written, with the lines the program does not know kept in their place.
TEST_F(FilesTest, SideSettingsTravelWithTheRecordAndKeepForeignLines)
{
    const std::string text = bytes_as_text(SIDE_SETTINGS_FILE);
    EXPECT_EQ(text.substr(0, 10), "# Skyvane ");   // the first start wrote a file that says what it is

    std::string by_hand = "# my notes\nindi.port = 7624\nfits_standard = yes\n";
    write_bytes(SIDE_SETTINGS_FILE, {by_hand.begin(), by_hand.end()});
    run_script("command 121\npress 1\n");   // the defaults dialog loads, then saves its own keys
    EXPECT_TRUE(side_settings().get_bool("fits_standard", false));
    const std::string indi_keys = "indi_server = localhost:7624\nindi_mount = \nindi_focuser = \n";
    EXPECT_EQ(bytes_as_text(SIDE_SETTINGS_FILE), by_hand + indi_keys);

    side_settings().set_bool("fits_standard", false);
    ASSERT_EQ(SaveINIFile(), 0);
    EXPECT_EQ(bytes_as_text(SIDE_SETTINGS_FILE), "# my notes\nindi.port = 7624\nfits_standard = 0\n" + indi_keys);

    // A record rewritten for a bad field keeps the side file's lines too.
    by_hand = "fits_standard = 1\nunknown = kept\n";
    write_bytes(SIDE_SETTINGS_FILE, {by_hand.begin(), by_hand.end()});
    auto b = bytes_of(INI_FILE);
    b[26] = 'x';
    write_bytes(INI_FILE, b);
    EXPECT_EQ(LoadINIFile(), 0);
    EXPECT_EQ(bytes_of(INI_FILE)[26], 'n');
    EXPECT_EQ(bytes_as_text(SIDE_SETTINGS_FILE), by_hand);
}

TEST_F(FilesTest, SideSettingsFileThatCannotBeTakenChangesNothing)
{
    side_settings().set_bool("fits_standard", true);
    ASSERT_EQ(SaveINIFile(), 0);
    const std::string saved = bytes_as_text(SIDE_SETTINGS_FILE);

    // Too large: not read at all; the value in effect stays.
    std::string huge = "fits_standard = 0\n" + std::string(SIDE_SETTINGS_LIMIT, '#');
    write_bytes(SIDE_SETTINGS_FILE, {huge.begin(), huge.end()});
    EXPECT_EQ(LoadINIFile(), 0);
    EXPECT_TRUE(side_settings().get_bool("fits_standard", false));

    // A failed write keeps the previous file and is reported like a failed record.
    write_bytes(SIDE_SETTINGS_FILE, {saved.begin(), saved.end()});
    side_settings().set_bool("fits_standard", false);
    files_.inject({"Skyvane.conf", false, 5, false});
    EXPECT_EQ(SaveINIFile(), 3);
    files_.inject({});
    EXPECT_EQ(bytes_as_text(SIDE_SETTINGS_FILE), saved);
}
