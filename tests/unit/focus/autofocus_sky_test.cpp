// Autofocus on the simulated sky, camera and LX200 focuser, judged by the simulator's truth log
// (the focuser's true position against best_focus, 0 here). The night is the default one, with
// its seeing and drift; the focuser starts 300 steps from focus unless a test says otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "camera/zr_readout.h"
#include "files/settings_file.h"
#include "files/settings_values.h"
#include "store/geometry.h"
#include "store/planes.h"
#include "store/flags.h"
#include "store/focus_window.h"
#include "focus/autofocus.h"
#include "focus/focus_assistant.h"
#include "focus/focus_measure.h"
#include "focus/focus_module.h"
#include "platform/services.h"
#include "sim/sky_field.h"
#include "platform/side_settings.h"
#include "support/analysis_support.h"
#include "support/fixture.h"
#include "support/picture_stars.h"
#include "platform/event_pump.h"

namespace {
// The event pump with a key pressed once, at the first poll after WHEN holds.
class KeyWhen : public EventPump {
public:
    KeyWhen(EventPump& pump, std::function<bool()> when) : pump_(pump), when_(std::move(when)) {}
    void drain(const std::function<void(PressKind)>& on_press) override
    {
        if (!pressed_ && when_()) {
            pressed_ = true;
            on_press(PressKind::Key);
        }
        pump_.drain(on_press);
    }
    bool quitting() const override { return pump_.quitting(); }
    bool pressed() const { return pressed_; }

private:
    EventPump& pump_;
    std::function<bool()> when_;
    bool pressed_ = false;
};

class AutofocusSky : public ProgramTest {
protected:
    void SetUp() override {}
    // Starts the program on the default night with the simulator keys CONFIG added, and the side
    // settings SIDE ("key = value" lines) in the settings folder.
    void start(const std::string& config, uint64_t seed = 1, const std::string& side = "")
    {
        char name[] = "/tmp/skyvane-focus-truth-XXXXXX";
        ::close(::mkstemp(name));
        log_path_ = name;
        options_.sim_log = log_path_;
        options_.seed = seed;
        sim_config_ = config.empty() ? "# the default night\n" : config;
        ProgramTest::SetUp();
        started_ = true;
        telescope = 'l';
        ASSERT_EQ(SaveINIFile(INI_FILE), 0);   // the port opens after reading the settings file
        exp_range = 's';
        exp_value = 3;
        aim_focus_window();
        if (!side.empty()) {
            ASSERT_TRUE(files_.write_all(native(SIDE_SETTINGS_FILE), side.data(), side.size()));
        }
    }
    void TearDown() override { finish(); }
    // Ends the program a case started (a table of cases starts one per case).
    void finish()
    {
        if (!started_)
            return;
        started_ = false;
        if (TFocusAssistant* w = focus_assistant())
            w->CloseWindow();
        ProgramTest::TearDown();
        // The devices go last made first: the serial library closes its ports on the simulated
        // mount before the mount goes (a table of nights starts the program again).
        while (!devices_.owned.empty())
            devices_.owned.pop_back();
        ::unlink(log_path_.c_str());
        out_.str("");
    }
    // As a user does: a picture, and the focus window centred on its brightest star.
    void aim_focus_window()
    {
        run_script("command CmCheckBinnedFrame");
        const PictureSpot star = brightest_star(70, 40, width1 - 70, height1 - 40);
        run_script("command CmFocusFrame\nlclick " + std::to_string(star.x) + " " + std::to_string(star.y));
    }
    // The focuser's true position in the last row of the truth log.
    double true_focus() const
    {
        std::ifstream in(log_path_);
        std::string line, last;
        while (std::getline(in, line))
            last = line;
        double t = 0, x = 0, y = 0, f = NAN;
        std::sscanf(last.c_str(), "%lf,%lf,%lf,%lf", &t, &x, &y, &f);
        return f;
    }
    AutofocusResult autofocus()
    {
        run_script("command CmAutofocus");
        return last_autofocus() ? *last_autofocus() : AutofocusResult{};
    }
    std::string log_path_;
    bool started_ = false;
};

TEST_F(AutofocusSky, StepsPerSecondFromTheSideSettingsCountTheFocuser)
{
    // The user says the focuser makes 20 steps a second at the slow speed (the simulated one
    // makes 10): a step of 40 is then 2 s of motion, 20 true steps.
    start("mount.focus_start = 300\nmount.focus_backlash = 0\n", 1,
          "focuser.slow_steps_per_second = 20\nautofocus.step = 40\n");
    run_script("command CmFocusAssistant");   // reads the side settings
    focus_assistant()->user_clicked(TFocusAssistant::BUTTON_IN_SLOW);
    EXPECT_EQ(focus_assistant()->GetText(TFocusAssistant::TEXT_POSITION), "Focuser position 40 (counted in steps)");
    EXPECT_NEAR(true_focus(), 320, 0.5);
}

TEST_F(AutofocusSky, APictureIsMeasuredWhileTheWindowIsOpen)
{
    start("mount.focus_start = 0\n");
    run_script("command ZR_Control\npress 1");   // "Take Photo": not measured, the window is closed
    EXPECT_TRUE(focus_history().empty());
    run_script("command CmFocusAssistant\ncommand ZR_Control\npress 1");
    ASSERT_EQ(focus_history().size(), 1u);
    const StarSize& s = focus_history().back().star;
    ASSERT_EQ(s.status, StarSizeStatus::Measured);
    EXPECT_FALSE(s.saturated);
    // A binned picture at focus: a star of about 1.2 binned pixels FWHM (2.4 sensor pixels).
    EXPECT_GT(s.fwhm, 0.8);
    EXPECT_LT(s.fwhm, 2.5);
    EXPECT_EQ(focus_assistant()->GetText(TFocusAssistant::TEXT_STAR).rfind("HFR ", 0), 0u);
}

struct FocusStart {
    const char* what;
    const char* config;
};

class AutofocusReaches : public AutofocusSky, public testing::WithParamInterface<FocusStart> {};

TEST_P(AutofocusReaches, BestFocus)
{
    start(GetParam().config);
    const AutofocusResult r = autofocus();
    EXPECT_EQ(r.end, AutofocusEnd::Focused) << r.message;
    EXPECT_NEAR(true_focus(), 0, 10);
    EXPECT_LT(r.hfr_after, 0.5 * r.hfr_before);
    EXPECT_NE(transcript().find("Autofocus done: best position"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Starts, AutofocusReaches,
                         testing::Values(FocusStart{"out300", "mount.focus_start = -300\n"},
                                         FocusStart{"in300", "mount.focus_start = 300\n"},
                                         FocusStart{"in300_backlash20",
                                                    "mount.focus_start = 300\nmount.focus_backlash = 20\n"}),
                         [](const testing::TestParamInfo<FocusStart>& p) { return std::string(p.param.what); });

TEST_F(AutofocusSky, AKeyStopsItAtOnceAndTheFocuserStaysWhereItIs)
{
    start("mount.focus_start = 300\n");
    // A key a second into the move after the fifth frame.
    std::unique_ptr<KeyWhen> key;
    int64_t fifth_ms = -1;
    on_session_ = [&](Services& s) {
        key = std::make_unique<KeyWhen>(*s.pump, [&] {
            if (fifth_ms < 0 && focus_history().size() == 5)
                fifth_ms = clock_->ticks();
            return fifth_ms >= 0 && clock_->ticks() > fifth_ms + 1000;
        });
        s.pump = key.get();
    };
    const AutofocusResult r = autofocus();
    EXPECT_TRUE(key->pressed());
    EXPECT_EQ(r.end, AutofocusEnd::Stopped);
    EXPECT_NE(r.message.find("Autofocus stopped"), std::string::npos);
    EXPECT_EQ(focus_history().size(), 5u);   // no frame after the key
    // Neither back at the start nor at focus, but where the key found it: the count agrees with
    // the truth to within the backlash.
    const double here = true_focus();
    EXPECT_GT(std::fabs(here - 300), 30);
    EXPECT_GT(std::fabs(here), 50);
    EXPECT_NEAR(here - 300, r.end_position - r.start_position, 6);
}

struct BadEnding {
    const char* what;
    const char* config;
    const char* side;
    AutofocusEnd end;
    const char* message;
};

class AutofocusReturns : public AutofocusSky, public testing::WithParamInterface<BadEnding> {};

TEST_P(AutofocusReturns, ToWhereItStarted)
{
    const BadEnding& c = GetParam();
    start(std::string(c.config) + "mount.focus_backlash = 0\n", 1, c.side);
    const AutofocusResult r = autofocus();
    EXPECT_EQ(r.end, c.end) << r.message;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_NEAR(true_focus(), 300, 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, AutofocusReturns,
                         testing::Values(
                             // A cloud covers the sky for good, a minute into the run.
                             BadEnding{"star_lost",
                                       "mount.focus_start = 300\nsky.cloud_start = 60\nsky.cloud_length = 1e6\n", "",
                                       AutofocusEnd::StarLost, "the star was lost"},
                             // Too few frames to reach focus from 300 steps away.
                             BadEnding{"no_minimum_in_range", "mount.focus_start = 300\n", "autofocus.max_frames = 7\n",
                                       AutofocusEnd::BadCurve, "no focus found"}),
                         [](const testing::TestParamInfo<BadEnding>& p) { return std::string(p.param.what); });

TEST_F(AutofocusSky, NeedsAFocuser)
{
    start("");
    telescope = 'b';   // the control box: no focuser
    ASSERT_EQ(SaveINIFile(INI_FILE), 0);
    autofocus();
    EXPECT_EQ(last_autofocus(), nullptr);
    EXPECT_NE(transcript().find("Autofocus needs a focuser"), std::string::npos);
}

TEST_F(AutofocusSky, FocusAssistantDrawsTheCurveWithItsBestPoint)
{
    start("mount.focus_start = 300\n");
    run_script("command CmFocusAssistant");
    TFocusAssistant* w = focus_assistant();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), "Focus Assistant");
    const AutofocusResult r = autofocus();
    ASSERT_EQ(r.end, AutofocusEnd::Focused) << r.message;
    EXPECT_NE(w->GetText(TFocusAssistant::TEXT_RESULT).find("focused"), std::string::npos);
    EXPECT_EQ(w->GetText(TFocusAssistant::TEXT_STAR).rfind("HFR ", 0), 0u);

    RecordingPainter p;
    w->Paint(p);
    // One dot per point of the curve, blue where the fit used it; the best marked in red.
    size_t dots = 0;
    for (const auto& f : p.fills)
        dots += f.rect.width() == 5 && f.rect.height() == 5;
    EXPECT_EQ(dots, r.curve.size());
    ASSERT_EQ(p.outlines.size(), 2u);   // the frame and the best point's marker
    EXPECT_EQ(p.outlines[1].colour, (Rgb{255, 0, 0}));
    size_t best = 0;
    for (size_t i = 0; i < r.curve.size(); ++i)
        if (r.curve[i].size < r.curve[best].size)
            best = i;
    const Rect marker = p.outlines[1].rect;
    bool marked = false;
    for (const auto& f : p.fills)
        marked = marked || (f.rect.left == marker.left + 3 && f.rect.top == marker.top + 3);
    EXPECT_TRUE(marked);
    char best_text[32];
    std::snprintf(best_text, sizeof best_text, "best %.2f", r.curve[best].size);
    bool labelled = false;
    for (const auto& t : p.texts)
        labelled = labelled || t.s == best_text;
    EXPECT_TRUE(labelled);
    // The fitted curve in green runs across the frame.
    int green = 0;
    for (const auto& l : p.lines)
        green += l.pen == Rgb{0, 160, 0};
    EXPECT_GT(green, 40);
}

TEST_F(AutofocusSky, FocusFramesFollowedAgainstTimeAndTheButtonsMoveTheFocuser)
{
    start("mount.focus_start = 300\nmount.focus_backlash = 0\n");
    run_script("command CmFocusAssistant");
    TFocusAssistant* w = focus_assistant();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetText(TFocusAssistant::TEXT_STAR), "No focus frame measured yet");
    for (int i = 0; i < 3; ++i) {
        run_script("command CmCheckFocusFrame");
        focus_frame_taken();   // as the focus loop does after each frame
    }
    ASSERT_EQ(focus_history().size(), 3u);
    EXPECT_EQ(focus_history().back().star.status, StarSizeStatus::Measured);
    RecordingPainter still;
    w->Paint(still);
    bool by_time = false;
    for (const auto& t : still.texts)
        by_time = by_time || t.s == "time (s)";
    EXPECT_TRUE(by_time);
    // "< In" moves by autofocus's step (40 counted steps, 4 s at the slow 10 steps a second).
    w->user_clicked(TFocusAssistant::BUTTON_IN_SLOW);
    EXPECT_EQ(w->GetText(TFocusAssistant::TEXT_POSITION), "Focuser position 40 (counted)");
    EXPECT_NEAR(true_focus(), 340, 0.5);
    w->user_clicked(TFocusAssistant::BUTTON_OUT_SLOW);
    w->user_clicked(TFocusAssistant::BUTTON_OUT_SLOW);
    EXPECT_EQ(w->GetText(TFocusAssistant::TEXT_POSITION), "Focuser position -40 (counted)");
    EXPECT_NEAR(true_focus(), 260, 0.5);
    run_script("command CmCheckFocusFrame");
    focus_frame_taken();
    RecordingPainter moved;
    w->Paint(moved);
    bool by_position = false;
    for (const auto& t : moved.texts)
        by_position = by_position || t.s == "focuser position";
    EXPECT_TRUE(by_position);
}

TEST_F(AutofocusSky, ThePickedStarIsMeasuredRatherThanTheBrightest)
{
    start("mount.focus_start = 0\n");
    // The focus window on the binned picture: 64 columns by 128 rows, the brightest star at its
    // centre; another star in it is picked.
    const int left = focus_x / 2, top = focus_y;
    const PictureSpot brightest = brightest_star(left + 8, top + 8, left + 56, top + 120);
    const PictureSpot other = brightest_star(left + 8, top + 8, left + 56, top + 120, brightest);
    run_script("command CmPickStar\nlclick " + std::to_string(other.x) + " " + std::to_string(other.y));
    ASSERT_EQ(picked_star, 1);
    run_script("command CmFocusAssistant");
    const auto measure_frame = [&] {
        run_script("command CmCheckFocusFrame");
        focus_frame_taken();
        return focus_history().back().star;
    };
    const StarSize picked = measure_frame();
    ASSERT_EQ(picked.status, StarSizeStatus::Measured);
    const FocusFramePoint at = focus_frame_point(pick_xcent, pick_ycent);
    EXPECT_NEAR(picked.x, at.x, 2);
    EXPECT_NEAR(picked.y, at.y, 2);
    EXPECT_EQ(measure_frame().status, StarSizeStatus::Measured);   // and followed

    // Without the pick, the brightest star of the frame: another, brighter one.
    picked_star = 0;
    focus_star().forget();
    const StarSize bright = measure_frame();
    ASSERT_EQ(bright.status, StarSizeStatus::Measured);
    EXPECT_GT(std::hypot(bright.x - picked.x, bright.y - picked.y), 6);
    EXPECT_GT(bright.flux, picked.flux);
}
}

namespace {
// The figures of the README: ten nights (seeds 1 to 10) of the default simulator, the focuser
// 300 steps from best focus on either side, with the default backlash and with 20 steps. Counts
// the runs that end within 10 steps of best focus, where the star's FWHM is within 3 % of its
// best. Prints each run with its real time (a figure, not a check).
class AutofocusFigures : public AutofocusSky, public testing::WithParamInterface<int> {};

TEST_P(AutofocusFigures, NineOfTenNightsWithinTenStepsOfFocus)
{
    const int backlash = GetParam();
    const CameraSkyParams sky;
    int good = 0, runs = 0;
    double slowest = 0;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        const int from = seed % 2 ? 300 : -300;
        start("mount.focus_start = " + std::to_string(from) + "\nmount.focus_backlash = " + std::to_string(backlash) +
                  "\n",
              seed);
        const auto t0 = std::chrono::steady_clock::now();
        const AutofocusResult r = autofocus();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double off = true_focus() - sky.best_focus;
        const double fwhm = std::hypot(sky.seeing_fwhm, sky.defocus_per_step * off);
        const bool within = r.end == AutofocusEnd::Focused && std::fabs(off) <= 10 && fwhm <= 1.03 * sky.seeing_fwhm;
        good += within;
        ++runs;
        slowest = std::max(slowest, seconds);
        std::printf("backlash %2d seed %2d start %+4d: %-9s true focus %+6.1f steps, FWHM %.3f px (best %.2f), "
                    "HFR %.2f -> %.2f, %d frames, %.2f s real\n",
                    backlash, static_cast<int>(seed), from, autofocus_end_name(r.end), off, fwhm, sky.seeing_fwhm,
                    r.hfr_before, r.hfr_after, r.frames, seconds);
        finish();
    }
    std::printf("backlash %d: %d of %d runs within 10 steps; slowest run %.2f s real\n", backlash, good, runs, slowest);
    EXPECT_GE(good, 9);
}

INSTANTIATE_TEST_SUITE_P(Backlash, AutofocusFigures, testing::Values(5, 20));
}
