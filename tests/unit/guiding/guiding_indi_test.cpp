// Guiding through a mount on a real indiserver, the program's clock following real time: the
// server killed mid-guiding ends guiding with a message naming it, within seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <thread>

#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "platform/message_box.h"
#include "platform/side_settings.h"
#include "sky_run.h"
#include "support/indi_server.h"
#include "platform/device_server.h"
#include "platform/program_inbox.h"
#include "telescope/indi_mount.h"
#include "telescope/telescope_protocol.h"

namespace {
using RealTime = std::chrono::steady_clock;

// The message boxes of a session, each noted with the real time it appeared.
class TimedBoxes : public MessageBoxes {
public:
    TimedBoxes(MessageBoxes& inner, std::vector<std::pair<std::string, RealTime::time_point>>& seen)
        : inner_(inner), seen_(seen) {}
    BoxAnswer show(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon) override
    {
        seen_.push_back({text, RealTime::now()});
        return inner_.show(caption, text, buttons, icon);
    }

private:
    MessageBoxes& inner_;
    std::vector<std::pair<std::string, RealTime::time_point>>& seen_;
};

class GuidingIndiTest : public SkyRun {
protected:
    // The program on a sky with the simulator keys CONFIG, in real time, its mount on a server of
    // its own; a second's guide frames and the star mask of 8.
    void start_on_server(const std::string& config)
    {
        start(config);
        clock_->set_realtime();
        std::string error;
        ASSERT_TRUE(server_.start(error)) << error;
        telescope = 'i';
        star_mask = 8;
        exp_range = 's';
        exp_value = 1;
        side_settings().set_string("indi_server", server_.address());
        side_settings().set_string("indi_mount", IndiServerProcess::MOUNT);
        ASSERT_TRUE(save_side_settings());
    }
    // The message boxes of the sessions from here on are noted with their time.
    void time_the_boxes()
    {
        on_session_ = [this](Services& s) {
            timed_ = std::make_unique<TimedBoxes>(*s.boxes, boxes_seen_);
            s.boxes = timed_.get();
        };
    }
    // After a fault: the next command connects and pulses, without a new start.
    void next_command_connects_and_pulses()
    {
        comm_check(false);
        ASSERT_EQ(comfound, 1) << transcript();
        slewdir = 'n';
        slew_time = 200;
        drive_slew();
        EXPECT_EQ(comfound, 1) << indi_error();
        EXPECT_FALSE(mount_lost());
    }

    IndiServerProcess server_;
    std::vector<std::pair<std::string, RealTime::time_point>> boxes_seen_;
    std::unique_ptr<TimedBoxes> timed_;
};
}

TEST_F(GuidingIndiTest, AServerKilledMidGuidingEndsGuidingWithAMessage)
{
    ASSERT_NO_FATAL_FAILURE(start_on_server(STILL_SKY + "seeing_fwhm = 3\nmount.drift_x = 0.05\n"));
    slewx = slewy = 2;
    save_settings();
    picture_and_pick();

    time_the_boxes();
    RealTime::time_point killed;
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        killed = RealTime::now();
        server_.kill_now();
    });
    // The key at 60 s would end a run that ignored the dead server.
    run_script("at 60000 key\ncommand CmStartGuide");
    killer.join();
    ASSERT_GE(boxes_seen_.size(), 2u) << transcript();
    const auto& [gone, when] = boxes_seen_[boxes_seen_.size() - 2];
    EXPECT_EQ(gone, "The INDI server at " + server_.address() + " stopped answering");
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(when - killed).count(), 5000);
    EXPECT_EQ(boxes_seen_.back().first, "Guiding Terminated");
    EXPECT_EQ(guiding, 0);

    // A server again later.
    std::string error;
    ASSERT_TRUE(server_.start(error)) << error;
    side_settings().set_string("indi_server", server_.address());
    ASSERT_TRUE(save_side_settings());
    ASSERT_NO_FATAL_FAILURE(next_command_connects_and_pulses());
}

TEST_F(GuidingIndiTest, AMountDriverThatHangsMidGuidingEndsGuidingWithAMessageNamingItsProperty)
{
    // A drift that needs a correction on every frame, so a pulse soon meets the stopped driver.
    ASSERT_NO_FATAL_FAILURE(start_on_server(STILL_SKY + "seeing_fwhm = 3\nmount.drift_x = 0.5\n"));
    slewx = slewy = 2;
    save_settings();
    picture_and_pick();

    time_the_boxes();
    RealTime::time_point stopped;
    bool driver_stopped = false;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        stopped = RealTime::now();
        driver_stopped = server_.signal_driver("indi_simulator_telescope", SIGSTOP);
    });
    run_script("at 60000 key\ncommand CmStartGuide");
    stopper.join();
    ASSERT_TRUE(driver_stopped);
    ASSERT_GE(boxes_seen_.size(), 2u) << transcript();
    const auto& [hung, when] = boxes_seen_[boxes_seen_.size() - 2];
    const std::string named = "The INDI device \"" + std::string(IndiServerProcess::MOUNT) + "\" did not answer TELESCOPE_TIMED_GUIDE_";
    EXPECT_EQ(hung.substr(0, named.size()), named) << hung;
    EXPECT_EQ(hung.substr(hung.size() - 11), " within 3 s") << hung;
    const auto after_ms = std::chrono::duration_cast<std::chrono::milliseconds>(when - stopped).count();
    std::printf("hung driver named %lld ms after it stopped\n", static_cast<long long>(after_ms));
    // The answer waited for (3 s) after the next pulse, which follows within a frame or two.
    EXPECT_LT(after_ms, 6000);
    EXPECT_EQ(boxes_seen_.back().first, "Guiding Terminated");
    EXPECT_EQ(guiding, 0);
    EXPECT_EQ(comfound, 0);

    // The driver going on again.
    ASSERT_TRUE(server_.signal_driver("indi_simulator_telescope", SIGCONT));
    ASSERT_NO_FATAL_FAILURE(next_command_connects_and_pulses());
}

namespace {
// 8.6 um pixels at 1900 mm: 0.934 arc seconds a pixel.
const char* const FOLLOWING_SKY = "seeing_fwhm = 3\nsky.follow_indi = 1\nsky.focal_length_mm = 1900\nsky.pixel_size_um = 8.6\n";
constexpr double ARCSEC_PER_PIXEL = 206.264806 * 8.6 / 1900;
}

TEST_F(GuidingIndiTest, TrainingOnTheIndiSimulatorMeasuresItsGuideRateAtThePlateScale)
{
    ASSERT_NO_FATAL_FAILURE(start_on_server(STILL_SKY + FOLLOWING_SKY));
    slewdefault = 1;
    save_settings();
    comm_check(false);
    ASSERT_EQ(comfound, 1) << transcript();
    // Tracking, a little off the equator.
    DeviceServer& link = *services().device_server;
    link.send_switches(IndiServerProcess::MOUNT, "TELESCOPE_TRACK_STATE", {{"TRACK_ON", true}, {"TRACK_OFF", false}});
    link.send_switches(IndiServerProcess::MOUNT, "ON_COORD_SET", {{"TRACK", false}, {"SLEW", false}, {"SYNC", true}});
    link.send_numbers(IndiServerProcess::MOUNT, "EQUATORIAL_EOD_COORD", {{"RA", 3.0}, {"DEC", 10.0}});
    clock_->wait_until(clock_->ticks() + 1000, [] { run_posted_work(); return true; });
    const auto rate = indi_guide_rate();
    ASSERT_TRUE(rate);

    picture_and_pick();
    run_script("command CmTrainGuide");
    ASSERT_NE(transcript().find("slewx ="), std::string::npos) << transcript();
    // Pixels a second on the frame's columns (the RA axis's rate on the sky at Dec 10), field
    // rows (two pixels) a second down it.
    const double x_rate = rate->first * 15.041067 * std::cos(10 * M_PI / 180) / ARCSEC_PER_PIXEL;
    const double y_rate = rate->second * 15.041067 / ARCSEC_PER_PIXEL / 2;
    EXPECT_NEAR(slewx, x_rate, x_rate * 0.1);
    EXPECT_NEAR(slewy, y_rate, y_rate * 0.1);
}

TEST_F(GuidingIndiTest, GuidingHoldsTheStarOnTheIndiSimulatorAgainstADrift)
{
    ASSERT_NO_FATAL_FAILURE(start_on_server(STILL_SKY + FOLLOWING_SKY));
    slewx = 8;   // the guide rate at this plate scale, as trained above
    slewy = 4;
    save_settings();
    comm_check(false);
    ASSERT_EQ(comfound, 1) << transcript();
    // Tracking a little fast in RA and creeping in Dec: 0.3 and 0.2 arc seconds a second.
    DeviceServer& link = *services().device_server;
    const char* mount = IndiServerProcess::MOUNT;
    // An hour west of the meridian (the simulator starts at the pole on the meridian): there its
    // pulses move the star as the simulated mount's do, whatever the time of day.
    const double lst = indi_pointing()->ra_hours;
    link.send_switches(mount, "ON_COORD_SET", {{"TRACK", false}, {"SLEW", false}, {"SYNC", true}});
    link.send_numbers(mount, "EQUATORIAL_EOD_COORD", {{"RA", std::fmod(lst + 23, 24)}, {"DEC", 10.0}});
    link.send_switches(mount, "TELESCOPE_TRACK_STATE", {{"TRACK_ON", true}, {"TRACK_OFF", false}});
    link.send_switches(mount, "TELESCOPE_TRACK_MODE",
                       {{"TRACK_SIDEREAL", false}, {"TRACK_SOLAR", false}, {"TRACK_LUNAR", false}, {"TRACK_CUSTOM", true}});
    link.send_numbers(mount, "TELESCOPE_TRACK_RATE", {{"TRACK_RATE_RA", 15.041067 + 0.3}, {"TRACK_RATE_DE", 0.2}});
    picture_and_pick();
    run_posted_work();
    const IndiPointing start_at = *indi_pointing();

    // The star's offset on the sky from where guiding began, at every stop poll.
    double sum_sq = 0, worst = 0;
    int samples = 0;
    std::unique_ptr<PollWatch> watch;
    on_session_ = [&](Services& s) {
        watch = std::make_unique<PollWatch>(*s.pump, [&] {
            const auto at = indi_pointing();
            if (!at)
                return;
            const double east = (at->ra_hours - start_at.ra_hours) * 15 * 3600 * std::cos(10 * M_PI / 180);
            const double north = (at->dec_degrees - start_at.dec_degrees) * 3600;
            const double d2 = east * east + north * north;
            sum_sq += d2;
            worst = std::max(worst, std::sqrt(d2));
            ++samples;
        });
        s.pump = watch.get();
    };
    run_script("at 25000 key\ncommand CmStartGuide");
    on_session_ = nullptr;
    ASSERT_GT(samples, 0);
    const double rms = std::sqrt(sum_sq / samples);
    std::printf("guiding on INDI: rms %.2f\" worst %.2f\" over %d polls\n", rms, worst, samples);
    // Unguided the drift would reach 9 arc seconds (some 10 pixels) in the 25 s.
    EXPECT_LT(rms, 2.0);
    EXPECT_LT(worst, 4.0);
}
