// A guide star hidden by clouds on the simulated sky: a short cloud passes without a word, one of
// a minute gets a beep and a status line in "Guiding Info" and guiding picks the star up again,
// one that does not pass ends guiding with the lost-star message and "Guiding Terminated" (and a
// self-guided exposure with the sequencer's message).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <vector>

#include "guiding/info_dialog.h"
#include "camera/sequence_state.h"
#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "guiding/guide_watch.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "guiding/guide_log.h"
#include "sky_run.h"
#include "store/flags.h"

namespace {
// The drifting sky of the other guiding runs: guide rate 2 px/s, RA drift 3 px/min with a
// periodic error, Dec drift 1.5 rows/min.
const std::string DRIFTING_SKY =
    "seeing_fwhm = 3\nmount.guide_rate_x = 2\nmount.guide_rate_y = 2\nmount.drift_x = 0.05\n"
    "mount.drift_y = 0.025\nmount.pe_amplitude = 2\nmount.pe_period = 480\n";

// A beep or a message box, when it came and what the guiding window's status line said then.
struct Seen {
    double t_ms;
    std::string what;     // "beep" or the message text
    std::string status;   // the status line, or "(no window)"
};

class Watch {
public:
    explicit Watch(std::function<double()> now) : now_(std::move(now)) {}
    void record(const std::string& what)
    {
        const TInfoDialog* info = guiding_info_window();
        seen.push_back({now_(), what, info ? info->GetText(TInfoDialog::FIELD_STATUS) : "(no window)"});
    }
    std::vector<Seen> seen;

private:
    std::function<double()> now_;
};

class WatchedDesktop : public Desktop {
public:
    WatchedDesktop(Desktop& inner, Watch& watch) : inner_(inner), watch_(watch) {}
    void set_cursor(CursorShape shape) override { inner_.set_cursor(shape); }
    CursorShape cursor() const override { return inner_.cursor(); }
    void beep() override
    {
        watch_.record("beep");
        inner_.beep();
    }
    ScreenPoint pointer() const override { return inner_.pointer(); }
    void move_pointer(ScreenPoint p) override { inner_.move_pointer(p); }
    bool show_help(const std::string& index_file) override { return inner_.show_help(index_file); }

private:
    Desktop& inner_;
    Watch& watch_;
};

class WatchedBoxes : public MessageBoxes {
public:
    WatchedBoxes(MessageBoxes& inner, Watch& watch) : inner_(inner), watch_(watch) {}
    BoxAnswer show(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon) override
    {
        watch_.record(text);
        return inner_.show(caption, text, buttons, icon);
    }

private:
    MessageBoxes& inner_;
    Watch& watch_;
};

class LostStarTest : public SkyRun {
protected:
    // A sky whose cloud starts at START s and lasts LENGTH s; LX200 or control box, 1-s frames,
    // trained, the star picked, and every beep and message watched from then on.
    void prepare(double start_s, double length_s, char interface)
    {
        char cloud[128];
        std::snprintf(cloud, sizeof cloud, "sky.cloud_start = %g\nsky.cloud_length = %g\nsky.cloud_transparency = 0\n",
                      start_s, length_s);
        start(STILL_SKY + DRIFTING_SKY + cloud);
        guiding_settings(interface, 2);
        picture_and_pick();
        run_script("command CmTrainGuide");
        picture_and_pick();
        on_session_ = [this](Services& s) {
            watched_desktop_ = std::make_unique<WatchedDesktop>(*s.desktop, watch_);
            watched_boxes_ = std::make_unique<WatchedBoxes>(*s.boxes, watch_);
            s.desktop = watched_desktop_.get();
            s.boxes = watched_boxes_.get();
        };
    }
    // Guides until a key at MINUTES (or until guiding ends by itself); returns when it started.
    double guide(int minutes)
    {
        const double start = log_time_ms();
        run_script("at " + std::to_string(minutes * 60000) + " key\ncommand CmStartGuide");
        return start;
    }
    std::vector<Seen> beeps_between(double from_ms, double to_ms) const
    {
        std::vector<Seen> out;
        for (const Seen& s : watch_.seen)
            if (s.what == "beep" && s.t_ms > from_ms && s.t_ms < to_ms)
                out.push_back(s);
        return out;
    }
    std::vector<Seen> messages() const
    {
        std::vector<Seen> out;
        for (const Seen& s : watch_.seen)
            if (s.what != "beep")
                out.push_back(s);
        return out;
    }
    // Starts and ends of moves (truth-log rows off the whole second) between two times.
    int moves_between(double from_ms, double to_ms) const
    {
        int count = 0;
        for (const TruthRow& r : truth())
            count += std::fmod(r.t_ms, 1000.0) != 0.0 && r.t_ms > from_ms && r.t_ms < to_ms;
        return count;
    }

    static std::string log_text()
    {
        std::ifstream in(guide_log_path());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    Watch watch_{[this] { return log_time_ms(); }};
    std::unique_ptr<WatchedDesktop> watched_desktop_;
    std::unique_ptr<WatchedBoxes> watched_boxes_;
};

TEST_F(LostStarTest, ACloudThatDoesNotPassEndsGuidingWithTheLostStarMessages)
{
    prepare(120, 1e6, 'l');
    const double t0 = guide(20);
    const double t_end = log_time_ms();
    ASSERT_LT(t0, 110000.0);
    std::printf("guiding %.1f s to %.1f s; cloud from 120 s\n", t0 / 1000, t_end / 1000);
    // About a minute of cloud, not the 20 minutes until the key.
    EXPECT_GT(t_end, 180000.0);
    EXPECT_LT(t_end, 185000.0);
    // Once the frames are wholly in the cloud: one beep, about 10 s into it, with the status line
    // saying why, and no pulse.
    const auto beeps = beeps_between(123000, t_end);
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_GT(beeps[0].t_ms, 130000.0);
    EXPECT_LT(beeps[0].t_ms, 135000.0);
    EXPECT_EQ(beeps[0].status.rfind("Guide star missing for 1", 0), 0u) << beeps[0].status;
    EXPECT_EQ(moves_between(123000, t_end), 0);
    // Message 50 with the lost star, then 51; the window still says how long it has been gone.
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].what, star_lost_text());
    EXPECT_EQ(shown[0].status.rfind("Guide star missing for 5", 0), 0u) << shown[0].status;
    EXPECT_EQ(shown[1].what, "Guiding Terminated");
    EXPECT_NE(log_text().find("\nINFO: Sorry. Guide star lost.  No star in the guide frames for 60 seconds"),
              std::string::npos)
        << log_text();
    EXPECT_NE(transcript().find("message \"Skyvane\" \"Sorry. Guide star lost.\\n\\nNo star in the guide frames for 60 "
                                "seconds"),
              std::string::npos)
        << transcript();
    EXPECT_EQ(guiding + tracking, 0);
}

TEST_F(LostStarTest, AMinuteOfCloudIsReportedAndGuidingPicksTheStarUpAgain)
{
    prepare(300, 60, 'b');
    const double t0 = guide(20);
    const double t_end = log_time_ms();
    ASSERT_LT(t0, 280000.0);
    const TruthStats after = stats(t0 + 2000, 370000, t_end);
    std::printf("60-s cloud: guided %.0f s; afterwards rms %.3f %.3f max %.3f\n", (t_end - t0) / 1000, after.rms_x,
                after.rms_y, after.max_dist);
    EXPECT_GT(t_end - t0, 1190000.0);   // until the key
    const auto beeps = beeps_between(303000, 360000);
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0].status.rfind("Guide star missing for 1", 0), 0u) << beeps[0].status;
    EXPECT_EQ(moves_between(303000, 359000), 0);
    // Only "Guiding Terminated" at the key, with the window telling of the star's return.
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].what, "Guiding Terminated");
    int away_s = 0;
    EXPECT_EQ(std::sscanf(shown[0].status.c_str(), "Guide star back after %d s", &away_s), 1) << shown[0].status;
    EXPECT_GE(away_s, 55);
    EXPECT_LE(away_s, 62);
    // The guide log tells the same, on lines of their own among the frames.
    const std::string log = log_text();
    EXPECT_TRUE(std::regex_search(log, std::regex("\nINFO: Guide star missing for 1\\d s - no corrections\n")));
    EXPECT_NE(log.find("\nINFO: " + shown[0].status + "\n"), std::string::npos) << log;
    EXPECT_LT(after.rms_x, 0.25);
    EXPECT_LT(after.rms_y, 0.25);
    EXPECT_LT(after.max_dist, 1.0);
}

TEST_F(LostStarTest, SelfGuidingGivesUpOnACloudThatDoesNotPassAndEndsTheExposure)
{
    prepare(120, 1e6, 'b');
    const double t0 = log_time_ms();
    // Self-guiding with the 1-second exposure as guide frames, then a 5-minute binned exposure.
    std::string script = "command ZR_Control\npress 135\npress 705\n";
    for (int i = 0; i < 4; ++i)
        script += "scroll 104 linedown\n";
    run_script(script + "press 1\n");
    const double t_end = log_time_ms();
    std::printf("self-guided from %.1f s, ended at %.1f s; cloud from 120 s\n", t0 / 1000, t_end / 1000);
    ASSERT_LT(t0, 110000.0);
    const auto beeps = beeps_between(123000, 185000);
    ASSERT_FALSE(beeps.empty());
    EXPECT_EQ(beeps[0].status.rfind("Guide star missing for 1", 0), 0u) << beeps[0].status;
    // The lost star, then the sequencer's message 57 (an empty box) that ends the exposure.
    const auto shown = messages();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].what, star_lost_text());
    EXPECT_GT(shown[0].t_ms, 180000.0);
    EXPECT_LT(shown[0].t_ms, 185000.0);
    EXPECT_EQ(shown[1].what, "");
    EXPECT_EQ(selfguiding + guiding, 0);
    EXPECT_LT(t_end, 200000.0);   // not the whole 5 minutes
}
}
