/*
 * Tests the telescope protocol code by installing a SerialRecorder as the program's serial
 * service, so every serial call is recorded with its time on the fixture clock. Each test sets
 * program globals such as telescope, comfound, slewdir and slew_time, then calls one protocol
 * entry point. It then compares the recorded writes, the sequence of operation names and the time
 * gaps between calls. Failures are injected through the recorder's fail map, keyed by operation
 * name, and the fixture transcript holds the messages and beeps the code raised.
 */
#include <gtest/gtest.h>

#include "files/settings_file.h"

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "commands/messages.h"
#include "files/settings_values.h"
#include "telescope/focuser.h"
#include "telescope/telescope_protocol.h"
#include "platform/file_system.h"
#include "platform/services.h"
#include "support/serial_recorder.h"
#include "support/fixture.h"

namespace {
class ProtocolTest : public ProgramTest {
protected:
    // The base SetUp must run first because the recorder is built on clock_. The recorder must
    // also be registered in services() before any protocol call, or the code would reach a
    // different serial library.
    void SetUp() override
    {
        ProgramTest::SetUp();
        serial = std::make_unique<SerialRecorder>(*clock_);
        services().serial = serial.get();
    }
    // Times of the writes in milliseconds from the first call recorded.
    std::vector<double> write_times_ms(int64_t from_us) const
    {
        // Converts each recorded write to milliseconds after from_us; for example, a write at
        // 1,020,000 µs with from_us 1,000,000 gives 20.0.
        std::vector<double> t;
        for (const auto& c : serial->writes())
            t.push_back((c.t_us - from_us) / 1000.0);
        return t;
    }
    // The fixture owns the recorder while services() holds only its raw pointer, so the recorder
    // lives for the whole test.
    std::unique_ptr<SerialRecorder> serial;
};

TEST_F(ProtocolTest, Lx200GuidePulseSendsRateMoveAndStopOnTime)
{
    telescope = 'l';
    comfound = 1;
    slewdir = 'e';
    slew_time = 350;
    const int64_t start = clock_->now_us();
    // With LX200 selected, one pulse writes the rate command, waits 20 ms, writes the move, waits
    // slew_time, writes the stop and returns about 4 ms later.
    drive_slew();
    const auto w = serial->writes();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].data, "#:RG#");
    EXPECT_EQ(w[1].data, "#:Me#");
    EXPECT_EQ(w[2].data, "#:Qe#");
    const auto t = write_times_ms(start);
    EXPECT_NEAR(t[0], 0.0, 0.5);
    EXPECT_NEAR(t[1], 20.0, 1.0);
    EXPECT_NEAR(t[2] - t[1], 350.0, 1.0);
    // The pulse returns 4 ms after the stop.
    EXPECT_NEAR((clock_->now_us() - w[2].t_us) / 1000.0, 4.0, 1.0);
}

TEST_F(ProtocolTest, ControlBoxGuidePulseSendsSelectRunAndOff)
{
    telescope = 'b';
    comfound = 1;
    slewdir = 'e';
    slew_time = 120;
    const int64_t start = clock_->now_us();
    drive_slew();   // hands over to the control box
    // With the control box selected, the pulse writes three single bytes: select, run about 1 ms
    // later, then the NUL off byte after slew_time.
    EXPECT_EQ(serial->written(), std::string("\x01\x11\x00", 3));
    const auto t = write_times_ms(start);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[1], 1.0, 0.6);
    EXPECT_NEAR(t[2] - t[1], 120.0, 1.0);
}

TEST_F(ProtocolTest, DirectionLettersAndSwapSettings)
{
    struct Case { char dir; const char* move; const char* stop; const char* box; };
    // Each direction maps to its LX200 move and stop letters and to a control box select/run byte
    // pair, from 0x01/0x11 for east up to 0x08/0x18 for west.
    const Case cases[] = {
        {'e', "#:Me#", "#:Qe#", "\x01\x11"}, {'n', "#:Mn#", "#:Qn#", "\x02\x12"},
        {'s', "#:Ms#", "#:Qs#", "\x04\x14"}, {'w', "#:Mw#", "#:Qw#", "\x08\x18"},
    };
    comfound = 1;
    slew_time = 10;
    for (const Case& c : cases) {
        // Calls are cleared before each run so that writes() holds only the bytes of that run.
        serial->calls.clear();
        telescope = 'l';
        slewdir = c.dir;
        drive_slew();
        ASSERT_EQ(serial->writes().size(), 3u) << c.dir;
        EXPECT_EQ(serial->writes()[1].data, c.move);
        EXPECT_EQ(serial->writes()[2].data, c.stop);
        serial->calls.clear();
        telescope = 'b';
        drive_slew();
        // std::string(c.box) stops at the first NUL, so the off byte is appended separately.
        EXPECT_EQ(serial->written(), std::string(c.box) + std::string(1, '\0')) << c.dir;
    }
    // "Swap e/w direction": what the guiding code calls east goes out as the west bytes.
    std::swap(dir::e, dir::w);
    // telescope is still 'b' from the last loop pass, so the control box bytes are checked first
    // and LX200 second.
    serial->calls.clear();
    slewdir = dir::e;
    drive_slew();
    EXPECT_EQ(serial->written(), std::string("\x08\x18\x00", 3));
    serial->calls.clear();
    telescope = 'l';
    drive_slew();
    EXPECT_EQ(serial->written(), "#:RG##:Mw##:Qw#");
}

TEST_F(ProtocolTest, UnknownDirectionSendsNothingButStillPauses)
{
    telescope = 'l';
    comfound = 1;
    slewdir = 'x';
    slew_time = 500;
    const int64_t start = clock_->now_us();
    drive_slew();
    EXPECT_TRUE(serial->writes().empty());
    // An unknown letter skips both writes and the slew_time wait, so the call returns after only
    // the closing 4 ms instead of 500.
    EXPECT_NEAR((clock_->now_us() - start) / 1000.0, 4.0, 1.0);
}

TEST_F(ProtocolTest, CatalogueGoToSendsSelectionInfoAndSlew)
{
    comfound = 1;
    move_telescope('m', 31);
    const auto w = serial->writes();
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(w[0].data, "#:LM 0031#");
    // The object number is zero-padded to four digits: 31 becomes "0031", giving 10 characters
    // with the prefix and the closing '#'.
    EXPECT_EQ(w[0].data.size(), 10u);
    EXPECT_EQ(w[1].data, "#:LI#");
    EXPECT_EQ(w[2].data, "#:MS#");
    EXPECT_EQ(w[3].data, "#:LI#");   // the object's description afterwards
    EXPECT_NE(transcript().find("beep"), std::string::npos);
    serial->calls.clear();
    move_telescope('s', 905);
    EXPECT_EQ(serial->writes()[0].data, "#:LS 0905#");
    serial->calls.clear();
    move_telescope('c', 7815);
    EXPECT_EQ(serial->writes()[0].data, "#:LC 7815#");
}

TEST_F(ProtocolTest, GoToReadsResultAndReplacesTextWhenNotZero)
{
    comfound = 1;
    // A refusal: the first 33 bytes, the result '1', then the reason replaces the text.
    serial->input = std::string(33, 'a') + "1" + "Object Below Horizon#" + "trailing";
    EXPECT_EQ(move_to_coord(1, 2, 3, 4), '1');
    EXPECT_EQ(move_error, "Object Below Horizon#trailing");
    // The receive buffer is cleared before the exchange, so stale bytes cannot be read as the
    // result.
    EXPECT_NE(serial->ops().find("rxclear"), std::string::npos);
    // Accepted: '0' keeps the first text.
    serial->input = "short#0";
    EXPECT_EQ(move_to_coord(1, 2, 3, 4), '\0');   // all seven bytes went into the text
    EXPECT_EQ(move_error, "short#0");
    serial->input = std::string(33, 'b') + "0";
    // With exactly 34 bytes, the 34th is the result '0' and only the first 33 stay as the text.
    EXPECT_EQ(move_to_coord(1, 2, 3, 4), '0');
    EXPECT_EQ(move_error, std::string(33, 'b'));
    // Nothing arrived: empty text and no result byte; a failing read counts as nothing.
    serial->input.clear();
    // A failing gets is injected together with empty input, so the read yields nothing.
    serial->fail["gets"] = SIO_IOERR;
    EXPECT_EQ(move_to_coord(1, 2, 3, 4), '\0');
    EXPECT_EQ(move_error, "");
}

TEST_F(ProtocolTest, CoordinateTexts)
{
    struct Case { short h, m, d, dm; const char* ra; const char* dec; };
    const Case cases[] = {
        {5, 34, -5, 23, "#:Sr 05:34.0#", "#:Sd -05*23#"},
        {0, 0, 0, 30, "#:Sr 00:00.0#", "#:Sd +00*30#"},   // 0 degrees always "+"
        {23, 59, 89, 59, "#:Sr 23:59.0#", "#:Sd +89*59#"},
        {12, 5, -89, 59, "#:Sr 12:05.0#", "#:Sd -89*59#"},
    };
    comfound = 1;
    for (const Case& c : cases) {
        serial->calls.clear();
        move_to_coord(c.h, c.m, c.d, c.dm);
        const auto w = serial->writes();
        // Coordinates go out as RA, then Dec, then the info query before the slew. This differs
        // from the catalogue GoTo, which asks for info before and after the slew.
        ASSERT_EQ(w.size(), 4u);
        EXPECT_EQ(w[0].data, c.ra);
        // RA is zero-padded hours, minutes and a fixed ".0", so {5,34} gives "05:34.0" inside a
        // 13-character command.
        EXPECT_EQ(w[0].data.size(), 13u);
        EXPECT_EQ(w[1].data, c.dec);
        // Dec is a sign, two-digit degrees, '*' and two-digit minutes; -5,23 gives "-05*23" inside
        // 12 characters.
        EXPECT_EQ(w[1].data.size(), 12u);
        EXPECT_EQ(w[2].data, "#:LI#");
        EXPECT_EQ(w[3].data, "#:MS#");
    }
}

TEST_F(ProtocolTest, ManualMoveAndFocusCommands)
{
    comfound = 1;
    tele_speed = "#:RC#";
    move_direction = "#:Mw#";
    start_move();
    // Each command is preceded by its own receive clear on port 0.
    EXPECT_EQ(serial->ops(), "rxclear(0) puts rxclear(0) puts");
    EXPECT_EQ(serial->written(), "#:RC##:Mw#");
    serial->calls.clear();
    tele_moving = 1;
    stop_move();
    EXPECT_EQ(tele_moving, 0);
    // Stopping sends all four stop commands whatever move_direction was, and clears tele_moving.
    EXPECT_EQ(serial->written(), "#:Qn##:Qs##:Qe##:Qw#");
    serial->calls.clear();
    focus_speed = "#:FS#";
    focus_direction = "#:F-#";
    start_focus();
    EXPECT_EQ(serial->written(), "#:FS##:F-#");
    serial->calls.clear();
    tele_focussing = 1;
    stop_focus();
    // Stopping the focuser sends one quit command and clears tele_focussing.
    EXPECT_EQ(serial->written(), "#:FQ#");
    EXPECT_EQ(tele_focussing, 0);
}

// An INDI mount carries no LX200 focuser: without an INDI focuser named the arrows say so and
// send nothing (they once went round between the two focusers until the stack ran out).
TEST_F(ProtocolTest, FocusArrowsOfAnIndiMountWithoutAFocuserSayWhatIsMissing)
{
    telescope = 'i';
    comfound = 1;
    start_focus();
    stop_focus();
    EXPECT_EQ(serial->written(), "");
    EXPECT_NE(transcript().find("message \"Skyvane\" \"No INDI focuser is named in Set Program Defaults\""),
              std::string::npos)
        << transcript();
    // No focuser is active afterwards either, so connect() fails.
    EXPECT_FALSE(active_focuser().connect());
}

TEST_F(ProtocolTest, OpenSequences)
{
    slewcom = '2';
    EXPECT_EQ(drive_check(), 1);
    EXPECT_EQ(Port, 1);
    // With slewcom '2' the drive opens port 1, sets baud code 5 and sets both DTR and RTS before
    // the line parameters; Port records the port used.
    EXPECT_EQ(serial->ops(), "reset(1,1024,1024) baud(1,5) dtr(1,S) rts(1,S) parms(1,0,0,8)");
    serial->calls.clear();
    slewcom = '1';
    gotcontrolbox = 0;
    EXPECT_EQ(interface_check(), 1);
    // With slewcom '1' the interface opens port 0 at baud code 1 without touching DTR or RTS, then
    // marks both comfound and gotcontrolbox.
    EXPECT_EQ(serial->ops(), "reset(0,1024,1024) baud(0,1) parms(0,0,0,8)");
    EXPECT_EQ(comfound, 1);
    EXPECT_EQ(gotcontrolbox, 1);
}

TEST_F(ProtocolTest, FailedLx200OpenSwitchesToNoneWithMessage36Once)
{
    telescope = 'l';
    serial->fail["parms"] = SIO_NOOPEN;
    // A failed parms step makes comm_check report the error code and the open failure, then switch
    // the mount to 'n'.
    comm_check();
    EXPECT_EQ(telescope, 'n');
    EXPECT_EQ(comfound, 0);
    const std::string t = transcript();
    EXPECT_NE(t.find("message \"Skyvane\" \"ERROR -2 \""), std::string::npos) << t;
    EXPECT_NE(t.find("message \"Skyvane\" \"Open Communications Failed\""), std::string::npos);
    const auto first = t.find("Sorry. No Connection to Telescope");
    ASSERT_NE(first, std::string::npos);
    // Searching again from just past the first hit proves the no-connection message appears only
    // once.
    EXPECT_EQ(t.find("Sorry. No Connection to Telescope", first + 1), std::string::npos);
    // The guiding and telescope commands are disabled from now on.
    EXPECT_FALSE(command_state(cmd::CmControl).enabled);
    EXPECT_FALSE(command_state(cmd::CmTrainGuide).enabled);
}

TEST_F(ProtocolTest, ControlBoxOpenFailureIsNotTakenAsSuccess)
{
    telescope = 'b';
    gotcontrolbox = 0;
    ASSERT_EQ(SaveINIFile(INI_FILE), 0);   // the port check reads the settings file first
    serial->fail["reset"] = SIO_NOOPEN;
    serial->fail["baud"] = SIO_BADPORT;
    serial->fail["parms"] = SIO_BADPORT;
    // Every open step fails here, with two distinct codes, and both codes are reported. The mount
    // type stays 'b' rather than switching to 'n' as it does for LX200.
    comm_check(true);
    EXPECT_EQ(comfound, 0);
    EXPECT_EQ(gotcontrolbox, 0);
    EXPECT_EQ(telescope, 'b');
    const std::string t = transcript();
    EXPECT_NE(t.find("\"ERROR -2 \""), std::string::npos);
    EXPECT_NE(t.find("\"ERROR -1 \""), std::string::npos);
    EXPECT_NE(t.find("Open Communications Failed"), std::string::npos);
    // The next use tries again.
    serial->fail.clear();
    serial->calls.clear();
    // Because comfound stayed 0, this call opens the port again, and with the failures cleared it
    // succeeds.
    comm_check(true);
    EXPECT_EQ(comfound, 1);
    EXPECT_EQ(gotcontrolbox, 1);
}

TEST_F(ProtocolTest, CommCheckOpensOnceAndTrainingMarksTheBox)
{
    telescope = 'l';
    gotcontrolbox = 0;
    comm_check();
    EXPECT_EQ(comfound, 1);
    EXPECT_EQ(gotcontrolbox, 0);
    const size_t calls = serial->calls.size();
    // When comfound is already 1, comm_check makes no serial calls, but the true argument still
    // sets gotcontrolbox, even for an LX200 mount.
    comm_check(true);
    EXPECT_EQ(serial->calls.size(), calls);   // already open
    EXPECT_EQ(gotcontrolbox, 1);
}

TEST_F(ProtocolTest, SettingsAreLoadedBeforeTheFirstOpen)
{
    // No settings file: the first open reports the failed load and writes the values in memory
    // back as the file.
    services().files->remove(native(INI_FILE));
    ASSERT_FALSE(services().files->exists(native(INI_FILE)));
    telescope = 'l';
    slewx = 7;
    comm_check();
    // The transcript holds message 20, which reports the failed settings load.
    EXPECT_NE(transcript().find(message_text(20)), std::string::npos);
    ASSERT_TRUE(services().files->exists(native(INI_FILE)));
    // The port is open now: the next check loads nothing, so a value changed since stays.
    slewx = 9;
    comm_check();
    EXPECT_EQ(slewx, 9);
    // Reloading the file restores 7, showing the first open wrote out the in-memory value and the
    // second open did not reload it.
    ASSERT_EQ(LoadINIFile(), 0);
    EXPECT_EQ(slewx, 7);
}

TEST_F(ProtocolTest, ErrorCheckClosesThePortAndLaterBytesAreNotSent)
{
    telescope = 'b';
    comfound = 1;
    slewdir = 'n';
    slew_time = 50;
    serial->fail["putc"] = -4;
    drive_slew();
    // A negative putc result makes ErrorCheck close port 0 through done and clear comfound, so no
    // further bytes follow in this pulse.
    EXPECT_EQ(serial->ops(), "putc done(0)");
    EXPECT_EQ(comfound, 0);
    EXPECT_NE(transcript().find("\"ERROR -4 \""), std::string::npos);
    serial->calls.clear();
    drive_slew();
    CB_start_move();
    interface_CR();
    // With comfound 0, pulses, control box moves and resets all return without touching the serial
    // library.
    EXPECT_TRUE(serial->calls.empty());
    // Pass-through of good results.
    EXPECT_EQ(ErrorCheck(0), 0);
    // Zero and positive results come back unchanged.
    EXPECT_EQ(ErrorCheck(17), 17);
}

TEST_F(ProtocolTest, ControlBoxResetSequence)
{
    comfound = 1;
    const int64_t start = clock_->now_us();
    interface_CR();
    EXPECT_EQ(serial->ops(), "rxclear(0) rts(0,C) dtr(0,C) rts(0,S) dtr(0,S) putc putc putc");
    // After the line toggles, the reset writes a carriage return followed by two NUL bytes.
    EXPECT_EQ(serial->written(), std::string("\x0D\x00\x00", 3));
    const auto& c = serial->calls;
    // calls[2] clears DTR and calls[3] sets RTS again, with 200 ms between them; 300 ms separate
    // setting DTR from the first putc.
    EXPECT_NEAR((c[3].t_us - c[2].t_us) / 1000.0, 200.0, 1.0);
    EXPECT_NEAR((c[5].t_us - c[4].t_us) / 1000.0, 300.0, 1.0);
    EXPECT_GE(c[5].t_us, start);
}

TEST_F(ProtocolTest, ControlBoxManualMove)
{
    comfound = 1;
    slewdir = 's';
    CB_start_move();
    EXPECT_EQ(serial->written(), "\x04\x14");
    CB_stop_move();
    // Starting a move writes the select and run pair for slewdir, and stopping appends only the
    // NUL off byte.
    EXPECT_EQ(serial->written(), std::string("\x04\x14\x00", 3));
}
}
