// The telescope code against the installed devices: the termios library on a pseudo-terminal with
// the simulated mount or control box on its far end, as the program runs by default.
#include <gtest/gtest.h>

#include "files/settings_file.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "telescope/telescope_dialogs.h"
#include "telescope/telescope_protocol.h"
#include "platform/serial_library.h"
#include "platform/services.h"
#include "support/fixture.h"
#include "store/geometry.h"
#include "store/planes.h"
#include "support/still_sky.h"

namespace {
// Windows still open belong to the script session that ends with the test.
void close_telescope_windows()
{
    if (mt_dialog)
        mt_dialog->CloseWindow();
    if (cb_dialog)
        cb_dialog->CloseWindow();
}
}

namespace {
class SimulatedTelescopeTest : public ProgramTest {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/skyvane-truth-XXXXXX";
        const int fd = ::mkstemp(name);
        ::close(fd);
        log_path = name;
        options_.sim_log = log_path;
        sim_config_ = STILL_SKY + more_config_;
        ProgramTest::SetUp();
    }
    void TearDown() override
    {
        close_telescope_windows();
        ProgramTest::TearDown();
        ::unlink(log_path.c_str());
    }
    // The last row of the truth log: time, x, y.
    std::vector<double> last_log_row() const
    {
        std::ifstream in(log_path);
        std::string line, last;
        while (std::getline(in, line))
            last = line;
        std::vector<double> v;
        std::stringstream ss(last);
        std::string cell;
        while (std::getline(ss, cell, ','))
            v.push_back(std::stod(cell));
        return v;
    }
    std::string ask(const std::string& command)
    {
        SerialLibrary& sio = *services().serial;
        sio.SioRxClear(Port);
        sio.SioPuts(Port, command.data(), static_cast<int>(command.size()));
        clock_->spend(100);
        char buf[64];
        const int n = sio.SioGets(Port, buf, sizeof buf);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }
    std::string log_path;
    std::string more_config_;   // simulator keys over the still sky
};

// The still sky with the default night's star fields seeded by the pointing.
class TiledSkyTelescopeTest : public SimulatedTelescopeTest {
protected:
    TiledSkyTelescopeTest() { more_config_ = "sky.tile_degrees = 0.5\n"; }
};

TEST_F(SimulatedTelescopeTest, GoToM31ShowsTheScopesTextAndSlewsThePointing)
{
    telescope = 'l';
    run_script("command CmControl\ntype 101 \"31\"\npress 103");
    ASSERT_NE(mt_dialog, nullptr);
    // The first description, the result '0' and the description asked for again: the dialog shows
    // the second one whole.
    EXPECT_EQ(move_error, "M31 GALAXY MAG 3.4 SZ178.0'     #");
    EXPECT_EQ(mt_dialog->GetText(TMTDialog::TEXT_INFO), move_error);
    clock_->spend(60000);
    EXPECT_EQ(ask("#:GR#"), "00:42.7#");
    EXPECT_EQ(ask("#:GD#"), "+41*16#");
    // A GoTo to typed coordinates: the replies are still on the line when the program reads.
    mt_dialog->user_typed(TMTDialog::FIELD_RA_HR, "5");
    mt_dialog->user_typed(TMTDialog::FIELD_RA_MIN, "34");
    mt_dialog->user_typed(TMTDialog::FIELD_DEC_DEG, "-5");
    mt_dialog->user_typed(TMTDialog::FIELD_DEC_MIN, "23");
    mt_dialog->user_clicked(TMTDialog::BUTTON_GOTO_COORD);
    EXPECT_EQ(move_error, "");
    clock_->spend(60000);
    EXPECT_EQ(ask("#:GR#"), "05:34.0#");
    EXPECT_EQ(ask("#:GD#"), "-05*23#");
}

TEST_F(SimulatedTelescopeTest, GuidePulseMovesTheSkyTheCameraSees)
{
    telescope = 'l';
    comm_check();
    ASSERT_EQ(comfound, 1);
    slewdir = dir::e;
    slew_time = 1000;
    drive_slew();
    auto row = last_log_row();
    ASSERT_EQ(row.size(), 4u);   // time, x, y, the focuser's position
    EXPECT_NEAR(row[1], 2.0, 0.01);   // east: +x at the default guide rate of 2 px/s
    slewdir = dir::n;
    slew_time = 500;
    drive_slew();
    row = last_log_row();
    EXPECT_NEAR(row[2], 0.5, 0.01);   // north: +y, 1 row/s
}

TEST_F(SimulatedTelescopeTest, ControlBoxPulseOnTheSlowLine)
{
    telescope = 'b';
    ASSERT_EQ(SaveINIFile(INI_FILE), 0);   // the port check reads the settings file first
    comm_check(true);
    ASSERT_EQ(comfound, 1);
    EXPECT_EQ(gotcontrolbox, 1);
    interface_CR();
    clock_->spend(200);   // the reset's three bytes take 100 ms on the line
    slewdir = dir::w;
    slew_time = 1000;
    drive_slew();
    // The run byte leaves only once the select byte has reached the box, and the off byte takes as
    // long on the line as the run byte did: the input is on for the whole 1000 ms.
    const auto row = last_log_row();
    EXPECT_NEAR(row[1], -2.0, 0.01);
}

TEST_F(SimulatedTelescopeTest, MissingDeviceReportsAndSwitchesToNone)
{
    // What --com1 with a path that does not exist does.
    services().serial = nullptr;
    devices_.owned.clear();
    options_.com1 = "/nonexistent/ttyUSB0";
    options_.sim_log.clear();
    std::string error;
    ASSERT_TRUE(install_devices(options_, *clock_, services(), devices_, error));
    telescope = 'l';
    run_script("command CmControl");
    const std::string t = transcript();
    EXPECT_NE(t.find("message \"Skyvane\" \"ERROR -2 \""), std::string::npos) << t;
    EXPECT_NE(t.find("message \"Skyvane\" \"Open Communications Failed\""), std::string::npos);
    EXPECT_NE(t.find("message \"Skyvane\" \"Sorry. No Connection to Telescope\""), std::string::npos);
    EXPECT_EQ(t.find("open 18"), std::string::npos);
    EXPECT_EQ(telescope, 'n');
}
}

// The star field follows the pointing: a GoTo from M31 to Orion shows other stars, a GoTo back to
// M31 its stars again (the sky as tiles seeded by the pointing, the default night's).
TEST_F(TiledSkyTelescopeTest, AGoToShowsAnotherStarFieldAndGoingBackTheFirst)
{
    telescope = 'l';
    exp_range = 's';
    exp_value = 2;
    // The pixels well above the sky of a binned picture: where its stars are.
    auto star_pixels = [this] {
        run_script("command CmCheckBinnedFrame");
        std::vector<bool> bright(static_cast<size_t>(width1) * height1);
        for (int i = 0; i < width1 * height1; ++i)
            bright[i] = image_int[i] > 2000;
        return bright;
    };
    // The share of A's star pixels that are star pixels in B too.
    auto shared = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        int in_a = 0, in_both = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            in_a += a[i];
            in_both += a[i] && b[i];
        }
        return in_a ? double(in_both) / in_a : 0.0;
    };
    auto go_to = [this](const char* ra_hr, const char* ra_min, const char* dec_deg, const char* dec_min) {
        mt_dialog->user_typed(TMTDialog::FIELD_RA_HR, ra_hr);
        mt_dialog->user_typed(TMTDialog::FIELD_RA_MIN, ra_min);
        mt_dialog->user_typed(TMTDialog::FIELD_DEC_DEG, dec_deg);
        mt_dialog->user_typed(TMTDialog::FIELD_DEC_MIN, dec_min);
        mt_dialog->user_clicked(TMTDialog::BUTTON_GOTO_COORD);
        clock_->spend(60000);
    };
    run_script("command CmControl");
    ASSERT_NE(mt_dialog, nullptr);
    go_to("0", "42", "41", "16");
    const std::vector<bool> m31 = star_pixels();
    go_to("5", "34", "-5", "23");
    const std::vector<bool> orion = star_pixels();
    go_to("0", "42", "41", "16");
    const std::vector<bool> back = star_pixels();
    std::printf("star pixels: M31 %d, Orion %d, shared %.2f; back at M31 %.2f\n",
                static_cast<int>(std::count(m31.begin(), m31.end(), true)),
                static_cast<int>(std::count(orion.begin(), orion.end(), true)), shared(m31, orion), shared(m31, back));
    EXPECT_GT(std::count(m31.begin(), m31.end(), true), 20);
    EXPECT_GT(std::count(orion.begin(), orion.end(), true), 20);
    EXPECT_LT(shared(m31, orion), 0.2);
    EXPECT_GT(shared(m31, back), 0.9);
}
