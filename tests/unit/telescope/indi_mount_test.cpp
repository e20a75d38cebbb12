// The mount and focuser on a real indiserver with its simulators, the program's clock following
// real time: guide pulses move the simulator by its guide rate, moves stop on release, GoTo ends
// where asked, and a server that dies ends guiding with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

#include "files/settings_file.h"
#include "files/settings_values.h"
#include "platform/device_server.h"
#include "platform/program_inbox.h"
#include "platform/side_settings.h"
#include "support/fixture.h"
#include "support/indi_server.h"
#include "telescope/focuser.h"
#include "telescope/indi_focuser.h"
#include "telescope/indi_mount.h"
#include "telescope/sky_positions.h"
#include "telescope/telescope_protocol.h"

namespace {
constexpr double SIDEREAL_ARCSEC_PER_S = 15.041067;
constexpr const char* MOUNT = IndiServerProcess::MOUNT;

class IndiMountTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        clock_->set_realtime();
        std::string error;
        ASSERT_TRUE(server_.start(error)) << error;
        telescope = 'i';
        ASSERT_EQ(SaveINIFile(INI_FILE), 0);
        side_settings().set_string("indi_server", server_.address());
        side_settings().set_string("indi_mount", MOUNT);
        side_settings().set_string("indi_focuser", IndiServerProcess::FOCUSER);
        ASSERT_TRUE(save_side_settings());
    }
    void TearDown() override
    {
        indi_close();
        server_.stop();
        ProgramTest::TearDown();
    }

    DeviceServer& link() { return *services().device_server; }
    // Takes the server's reports for MS of real time.
    void pass_ms(int ms)
    {
        clock_->wait_until(clock_->ticks() + ms, [] { run_posted_work(); return true; });
    }
    // The pointing once the simulator has reported it again (it reports on a 250 ms poll, and
    // only a pointing that changed; one that stays is taken after a second).
    IndiPointing fresh_pointing()
    {
        const uint64_t seen = link().reports(MOUNT, "EQUATORIAL_EOD_COORD");
        clock_->wait_until(clock_->ticks() + 1000, [&] {
            run_posted_work();
            return link().reports(MOUNT, "EQUATORIAL_EOD_COORD") == seen;
        });
        return *indi_pointing();
    }
    // Puts the simulator at RA, DEC at once (a sync), tracking.
    void sync_to(double ra, double dec)
    {
        link().send_switches(MOUNT, "TELESCOPE_TRACK_STATE", {{"TRACK_ON", true}, {"TRACK_OFF", false}});
        link().send_switches(MOUNT, "ON_COORD_SET", {{"TRACK", false}, {"SLEW", false}, {"SYNC", true}});
        link().send_numbers(MOUNT, "EQUATORIAL_EOD_COORD", {{"RA", ra}, {"DEC", dec}});
        fresh_pointing();
        pass_ms(300);
    }

    IndiServerProcess server_;
};

TEST_F(IndiMountTest, PulsesMoveTheSimulatorByItsGuideRate)
{
    comm_check(false);
    ASSERT_EQ(comfound, 1) << transcript();
    const auto rate = indi_guide_rate();
    ASSERT_TRUE(rate);
    sync_to(3.0, 20.0);
    // The change on the sky after each 1000 ms pulse: along its axis by the rate times a second
    // (which way round depends on the side of the pier), nothing across it.
    struct Case {
        char letter;
        bool dec_axis;
    };
    std::map<char, double> moved;
    for (const Case c : {Case{'n', true}, Case{'s', true}, Case{'w', false}, Case{'e', false}}) {
        SCOPED_TRACE(c.letter);
        run_posted_work();
        const IndiPointing before = *indi_pointing();
        slewdir = c.letter;
        slew_time = 1000;
        drive_slew();
        ASSERT_EQ(comfound, 1) << indi_error();
        const IndiPointing after = fresh_pointing();
        const double dec = (after.dec_degrees - before.dec_degrees) * 3600;
        const double ra = (after.ra_hours - before.ra_hours) * 15 * 3600 * std::cos(20.0 * M_PI / 180);
        const double expected = (c.dec_axis ? rate->second : rate->first) * SIDEREAL_ARCSEC_PER_S;
        moved[c.letter] = c.dec_axis ? dec : ra;
        EXPECT_NEAR(std::abs(moved[c.letter]), expected, expected * 0.15) << "dec " << dec << "\" ra " << ra << "\"";
        EXPECT_NEAR(c.dec_axis ? ra : dec, 0, expected * 0.15);
    }
    EXPECT_LT(moved['n'] * moved['s'], 0);
    EXPECT_LT(moved['e'] * moved['w'], 0);
}
}

namespace {
TEST_F(IndiMountTest, ManualMovesAtEachSpeedMoveTheSimulatorAndStopOnRelease)
{
    comm_check(false);
    ASSERT_EQ(comfound, 1) << transcript();
    sync_to(3.0, 20.0);
    double last_speed = 0;
    for (const char* speed : {"#:RG#", "#:RC#", "#:RM#", "#:RS#"}) {
        SCOPED_TRACE(speed);
        tele_speed = speed;
        move_direction = "#:Mn#";
        run_posted_work();
        const IndiPointing before = *indi_pointing();
        start_move();
        pass_ms(600);
        stop_move();
        const IndiPointing released = fresh_pointing();
        pass_ms(500);
        const IndiPointing later = fresh_pointing();
        const double moved = std::abs(released.dec_degrees - before.dec_degrees);
        EXPECT_GT(moved, last_speed) << "each speed moves farther than the one before";
        EXPECT_NEAR(later.dec_degrees, released.dec_degrees, 1e-6) << "still moving after the release";
        last_speed = moved;
    }
}

TEST_F(IndiMountTest, AHeldFocuserMoveGoesOnUntilReleasedAtEitherSpeed)
{
    comm_check(false);   // the settings name the focuser: it takes the place of the LX200's
    ASSERT_EQ(comfound, 1) << transcript();
    Focuser& focuser = active_focuser();
    // The driver may report its position a moment after the connection.
    clock_->wait_until(clock_->ticks() + 5000, [&] { return !focuser.position(); });
    ASSERT_TRUE(focuser.position());
    // Holds the button for MS and returns how far the focuser went; the simulator answers each
    // step at once, so after the release it goes on by the step under way at most.
    const auto hold = [&](FocusDirection direction, FocusSpeed speed, int ms) {
        const int step = FOCUS_STEPS_PER_BEAT[speed == FocusSpeed::Fast ? 0 : 1];
        const int before = *focuser.position();
        EXPECT_TRUE(focuser.start(direction, speed));
        pass_ms(ms);
        focuser.stop();
        const int released = *focuser.position();
        pass_ms(500);
        const int after = *focuser.position();
        pass_ms(500);
        EXPECT_LE(std::abs(after - released), step) << "went on after the release";
        EXPECT_EQ(*focuser.position(), after) << "still moving a second after the release";
        return after - before;
    };
    struct Hold {
        FocusSpeed speed;
        int steps_per_second;
    };
    std::map<FocusSpeed, int> long_hold;
    for (const Hold h : {Hold{FocusSpeed::Slow, 100}, Hold{FocusSpeed::Fast, 1000}}) {
        SCOPED_TRACE(h.steps_per_second);
        const int brief = std::abs(hold(FocusDirection::In, h.speed, 300));
        const int longer = std::abs(hold(FocusDirection::In, h.speed, 1500));
        EXPECT_GT(longer, brief * 2);
        EXPECT_NEAR(longer, h.steps_per_second * 1.5, h.steps_per_second * 0.5);
        long_hold[h.speed] = longer;
    }
    std::printf("focuser held 1.5 s: %d steps slow, %d fast\n", long_hold[FocusSpeed::Slow],
                long_hold[FocusSpeed::Fast]);
    EXPECT_GT(long_hold[FocusSpeed::Fast], 5 * long_hold[FocusSpeed::Slow]);
    // Out goes the other way; the dialog's arrow (start_focus, stop_focus) holds it as well.
    const int in = hold(FocusDirection::In, FocusSpeed::Fast, 300);
    const int before = *focuser.position();
    focus_speed = "#:FF#";
    focus_direction = "#:F-#";
    start_focus();
    pass_ms(300);
    stop_focus();
    pass_ms(500);
    const int out = *focuser.position() - before;
    EXPECT_LT(in * out, 0);
    EXPECT_NEAR(std::abs(out), std::abs(in), 2 * FOCUS_STEPS_PER_BEAT[0]);
}
}

namespace {
double arcmin_between(double ra1, double dec1, double ra2, double dec2)
{
    const double r = M_PI / 180;
    const double c = std::sin(dec1 * r) * std::sin(dec2 * r) + std::cos(dec1 * r) * std::cos(dec2 * r) * std::cos((ra1 - ra2) * 15 * r);
    return std::acos(std::min(1.0, c)) / r * 60;
}

TEST_F(IndiMountTest, GoToATypedPositionAndAPlanetEndsThereOfDate)
{
    comm_check(false);
    ASSERT_EQ(comfound, 1) << transcript();
    const auto now_jd = [&] {
        std::tm local = clock_->local_time();
        return julian_day(std::mktime(&local));
    };
    const auto slew_done = [&] {
        pass_ms(300);
        clock_->wait_until(clock_->ticks() + 15000, [&] {
            run_posted_work();
            return link().state(MOUNT, "EQUATORIAL_EOD_COORD") == PropertyState::Busy;
        });
        return fresh_pointing();
    };
    // 5h 35m +22 01' (J2000), from a sync a degree away.
    const SkyPosition typed = precessed_to({5 + 35 / 60.0, 22 + 1 / 60.0}, now_jd());
    sync_to(typed.ra_hours + 0.05, typed.dec_degrees - 1);
    EXPECT_EQ(move_to_coord(5, 35, 22, 1), '0') << indi_error();
    IndiPointing at = slew_done();
    EXPECT_LT(arcmin_between(at.ra_hours, at.dec_degrees, typed.ra_hours, typed.dec_degrees), 1.0);

    const SkyPosition jupiter = *planet_position(905, now_jd());
    sync_to(jupiter.ra_hours - 0.05, jupiter.dec_degrees + 1);
    EXPECT_EQ(move_telescope('s', 905), '0') << indi_error();
    at = slew_done();
    EXPECT_LT(arcmin_between(at.ra_hours, at.dec_degrees, jupiter.ra_hours, jupiter.dec_degrees), 1.0);
    EXPECT_EQ(move_error.substr(0, 9), "Jupiter\r\n");   // "Info from Scope"
}

TEST_F(IndiMountTest, GoToAMessierOrNgcObjectEndsAtItsPositionOfDate)
{
    comm_check(false);
    ASSERT_EQ(comfound, 1) << transcript();
    std::tm local = clock_->local_time();
    const double jd = julian_day(std::mktime(&local));
    // M31 and NGC 6720 (M57) as published (J2000), precessed here on their own.
    struct Case {
        char type;
        short number;
        SkyPosition j2000;
        std::string name;
    } cases[] = {
        {'m', 31, {0 + 42 / 60.0 + 44.3 / 3600, 41 + 16 / 60.0 + 9 / 3600.0}, "M31"},
        {'c', 6720, {18 + 53 / 60.0 + 35.1 / 3600, 33 + 1 / 60.0 + 45 / 3600.0}, "NGC 6720"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SkyPosition of_date = precessed_to(c.j2000, jd);
        sync_to(of_date.ra_hours + 0.05, of_date.dec_degrees - 1);
        EXPECT_EQ(move_telescope(c.type, c.number), '0') << indi_error();
        pass_ms(300);
        clock_->wait_until(clock_->ticks() + 15000, [&] {
            run_posted_work();
            return link().state(MOUNT, "EQUATORIAL_EOD_COORD") == PropertyState::Busy;
        });
        const IndiPointing at = fresh_pointing();
        EXPECT_LT(arcmin_between(at.ra_hours, at.dec_degrees, of_date.ra_hours, of_date.dec_degrees), 1.0);
        EXPECT_EQ(move_error.substr(0, c.name.size() + 2), c.name + "\r\n");   // "Info from Scope"
    }
    // M102 is no object of its own: nothing moves, and the reply says why.
    EXPECT_EQ(move_telescope('m', 102), '1');
    EXPECT_EQ(move_error, "M102 is not in the catalogue");
    EXPECT_EQ(comfound, 1);
}
}

namespace {
TEST_F(IndiMountTest, NoServerOrAMissingDeviceIsNamedAndTheMountStaysClosed)
{
    struct Case {
        std::string server, mount, message;
    } cases[] = {
        {"127.0.0.1:1", MOUNT, "No INDI server answers at 127.0.0.1:1"},
        {server_.address(), "EQMod Mount",
         "The INDI server at " + server_.address() +
             " has no device \"EQMod Mount\" (it offers \"Focuser Simulator\", \"Telescope Simulator\")"},
        {"127.0.0.1:port", MOUNT, "The INDI server address \"127.0.0.1:port\" is not host:port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server + " " + c.mount);
        side_settings().set_string("indi_server", c.server);
        side_settings().set_string("indi_mount", c.mount);
        ASSERT_TRUE(save_side_settings());
        indi_close();
        comfound = 0;
        out_.str("");
        comm_check(false);
        EXPECT_EQ(comfound, 0);
        EXPECT_EQ(telescope, 'i');   // the choice stays for the next try
        std::string quoted;   // as the transcript writes it
        for (char ch : c.message)
            quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        EXPECT_NE(transcript().find("message \"Skyvane\" \"" + quoted + "\""), std::string::npos) << transcript();
    }
}
}

namespace {
// The transcript's line of the message box with TEXT.
std::string message_line(const std::string& text)
{
    std::string quoted;
    for (char ch : text)
        quoted += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    return "message \"Skyvane\" \"" + quoted + "\"";
}

TEST_F(IndiMountTest, ADriverThatHangsIsNamedWithItsPropertyAndTheNextCommandWorksAgain)
{
    comm_check(false);
    ASSERT_EQ(comfound, 1) << transcript();
    Focuser& focuser = active_focuser();
    clock_->wait_until(clock_->ticks() + 5000, [&] { return !focuser.position(); });
    ASSERT_TRUE(focuser.position());
    const std::string mount_driver = "indi_simulator_telescope", focuser_driver = "indi_simulator_focus";
    // Each action meets its driver stopped (the server answering still): a pulse, a GoTo and a
    // held focuser move.
    struct Case {
        std::string driver, device, property;
        std::function<void()> act;
    } cases[] = {
        {mount_driver, MOUNT, "TELESCOPE_TIMED_GUIDE_NS", [] { slewdir = 'n'; slew_time = 500; drive_slew(); }},
        {mount_driver, MOUNT, "EQUATORIAL_EOD_COORD", [] { move_to_coord(5, 35, 22, 1); }},
        {focuser_driver, IndiServerProcess::FOCUSER, "REL_FOCUS_POSITION",
         [&] { ASSERT_TRUE(focuser.start(FocusDirection::Out, FocusSpeed::Fast)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        comm_check(false);   // connected afresh after the case before
        ASSERT_EQ(comfound, 1) << transcript();
        const int focuser_before = *focuser.position();
        ASSERT_TRUE(server_.signal_driver(c.driver, SIGSTOP));
        out_.str("");
        const int64_t start = clock_->ticks();
        c.act();
        const std::string expected =
            message_line("The INDI device \"" + c.device + "\" did not answer " + c.property + " within 3 s");
        clock_->wait_until(start + 6000, [&] {
            run_posted_work();
            return transcript().find(expected) == std::string::npos;
        });
        const int64_t took = clock_->ticks() - start;
        EXPECT_NE(transcript().find(expected), std::string::npos) << transcript();
        EXPECT_GE(took, 3000);
        EXPECT_LT(took, 5000);
        // Guiding and training end on it; the next command connects afresh.
        EXPECT_TRUE(mount_lost());
        if (c.driver == mount_driver) {
            EXPECT_EQ(comfound, 0);
        }

        // Going on, the driver answers what it was sent, and nothing more follows: the held move
        // sent no step after the one unanswered.
        ASSERT_TRUE(server_.signal_driver(c.driver, SIGCONT));
        pass_ms(1500);
        EXPECT_LE(std::abs(*focuser.position() - focuser_before), FOCUS_STEPS_PER_BEAT[0]);
    }
    // The next command connects again and pulses.
    comm_check(false);
    ASSERT_EQ(comfound, 1) << transcript();
    slewdir = 's';
    slew_time = 200;
    drive_slew();
    EXPECT_EQ(comfound, 1) << indi_error();
    EXPECT_FALSE(mount_lost());
}
}
