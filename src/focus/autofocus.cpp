#include "autofocus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "camera/sequence_state.h"
#include "camera/usb_hid.h"
#include "camera/zr_readout.h"
#include "focus_frame_star.h"
#include "focus_measure.h"
#include "focus_settings.h"
#include "focuser_position.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "platform/side_settings.h"
#include "store/planes.h"

namespace {
AutofocusProgress progress;
std::unique_ptr<AutofocusResult> last;

// A star whose light and peak both fall below this share of the first frame's is taken as lost
// (a star coming into focus keeps its light, or at least its peak when it saturates).
constexpr double LOST_LIGHT_SHARE = 0.25;
// The curve is done once the last frames stand this much above the smallest star.
constexpr double RISE_FACTOR = 1.3;
// A first step in that shrinks the star by this share means focus lies further in.
constexpr double SHRINK_FACTOR = 0.95;

enum class Step { Ok, Stopped, Lost, Unreachable, TooManyFrames };

class AutofocusRun {
public:
    explicit AutofocusRun(std::function<void()> show) : show_(std::move(show)) {}
    AutofocusResult run();

private:
    bool goes_on();
    Step move(FocusDirection direction, double steps);
    Step move_to(double target);
    Step frame(std::optional<FocusSample>& sample);
    Step scan(FocusDirection direction, std::vector<FocusPoint>& points, bool& passed);
    static bool passed_minimum(const std::vector<FocusPoint>& points, int past);
    static std::vector<FocusPoint> around_minimum(const std::vector<FocusPoint>& points);
    AutofocusResult end(AutofocusEnd how, const std::string& message);
    AutofocusResult end_with(Step step, const char* what);
    double position() const { return focuser_position().value_or(0); }
    void phase(const char* text)
    {
        progress.phase = text;
        show_();
    }

    FocusSettings s_ = focus_settings();
    std::function<void()> show_;
    AutofocusResult r_;
    StarSize first_;   // the star in the first frame
    bool stopped_ = false;
    bool moved_in_last_ = false;   // the focuser's last move went in (its backlash taken up that way)
};

bool AutofocusRun::goes_on()
{
    services().pump->drain([this](PressKind kind) {
        if (kind == PressKind::Key || kind == PressKind::LeftButton)
            stopped_ = true;
    });
    if (services().pump->quitting())
        stopped_ = true;
    return !stopped_;
}

Step AutofocusRun::move(FocusDirection direction, double steps)
{
    const MoveResult moved = move_focuser(direction, steps, [this] { return goes_on(); });
    if (moved != MoveResult::Unreachable && steps > 0)
        moved_in_last_ = direction == FocusDirection::In;
    switch (moved) {
    case MoveResult::Done: return Step::Ok;
    case MoveResult::Stopped: return Step::Stopped;
    default: return Step::Unreachable;
    }
}

// Ends at TARGET moving in, so the focuser's backlash is taken up the same way every time: straight
// in when it moved in last and the target lies further in; else first out, the overshoot beyond
// the target, then in to it.
Step AutofocusRun::move_to(double target)
{
    // Distances counted inwards, whichever way the focuser numbers its positions.
    const double in = focuser_in_sign();
    const double inwards = (target - position()) * in;
    if (moved_in_last_ && inwards >= 0)
        return move(FocusDirection::In, inwards);
    const Step out = move(FocusDirection::Out, std::max(0.0, -inwards) + s_.overshoot);
    return out == Step::Ok ? move(FocusDirection::In, (target - position()) * in) : out;
}

Step AutofocusRun::frame(std::optional<FocusSample>& sample)
{
    if (!goes_on())
        return Step::Stopped;
    if (r_.frames >= s_.max_frames * 2 + 8)
        return Step::TooManyFrames;
    ZR_camera_read();
    ++r_.frames;
    FocusSample f;
    f.t_ms = services().clock->ticks();
    f.position = focuser_position();
    f.star = measure_focus_frame(window_int);
    record_focus_sample(f);
    const bool faded = f.star.flux < LOST_LIGHT_SHARE * first_.flux && f.star.peak < LOST_LIGHT_SHARE * first_.peak;
    if (f.star.status != StarSizeStatus::Measured || faded)
        return Step::Lost;
    if (first_.flux == 0)
        first_ = f.star;
    sample.reset();
    if (f.usable())
        sample = f;
    show_();
    return goes_on() ? Step::Ok : Step::Stopped;
}

bool AutofocusRun::passed_minimum(const std::vector<FocusPoint>& points, int past)
{
    if (points.empty())
        return false;
    const auto least = std::min_element(points.begin(), points.end(),
                                        [](const FocusPoint& a, const FocusPoint& b) { return a.size < b.size; });
    const auto after = points.end() - least - 1;
    return after >= past && points.back().size >= RISE_FACTOR * least->size;
}

// Frames and steps in DIRECTION until the star has grown again past its smallest for
// points_past frames; the frames go to POINTS.
Step AutofocusRun::scan(FocusDirection direction, std::vector<FocusPoint>& points, bool& passed)
{
    passed = passed_minimum(points, s_.points_past);
    while (!passed) {
        if (static_cast<int>(points.size()) >= s_.max_frames)
            return Step::Ok;
        if (const Step m = move(direction, s_.step); m != Step::Ok)
            return m;
        std::optional<FocusSample> f;
        if (const Step st = frame(f); st != Step::Ok)
            return st;
        if (f)
            points.push_back({position(), f->star.hfr});
        if (direction == FocusDirection::In)
            progress.curve = points;
        passed = passed_minimum(points, s_.points_past);
    }
    return Step::Ok;
}

// The points of the curve around its smallest star, as many on the side where the scan began as
// past it and one more: the arms far out, where the star outgrows its box, would pull the fit
// towards the longer arm.
std::vector<FocusPoint> AutofocusRun::around_minimum(const std::vector<FocusPoint>& points)
{
    if (points.empty())
        return points;
    const auto least = std::min_element(points.begin(), points.end(),
                                        [](const FocusPoint& a, const FocusPoint& b) { return a.size < b.size; });
    const auto after = points.end() - least - 1;
    const auto first = least - std::min(least - points.begin(), after + 1);
    return {first, points.end()};
}

AutofocusResult AutofocusRun::end(AutofocusEnd how, const std::string& message)
{
    r_.end = how;
    r_.message = message;
    r_.end_position = position();
    r_.t_ms = services().clock->ticks();
    const std::tm t = services().clock->local_time();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    r_.time_text = text;
    return r_;
}

AutofocusResult AutofocusRun::end_with(Step step, const char* what)
{
    char text[200];
    switch (step) {
    case Step::Stopped:
        std::snprintf(text, sizeof text, "Autofocus stopped; the focuser stays at %.0f", position());
        return end(AutofocusEnd::Stopped, text);
    case Step::Unreachable: return end(AutofocusEnd::NoFocuser, "Autofocus: the focuser does not answer");
    default: break;
    }
    // A lost star or a bad curve: the focuser goes back to where it started.
    const Step back = move_to(r_.start_position);
    if (step == Step::Lost)
        std::snprintf(text, sizeof text, "Autofocus: the star was lost %s; the focuser is back at %.0f", what,
                      position());
    else if (step == Step::TooManyFrames)
        std::snprintf(text, sizeof text,
                      "Autofocus: too many frames without a usable star (saturated or at the edge); the focuser is "
                      "back at %.0f",
                      position());
    else
        std::snprintf(text, sizeof text, "Autofocus: %s; the focuser is back at %.0f", what, position());
    if (back == Step::Stopped)
        return end_with(Step::Stopped, what);
    return end(step == Step::Lost ? AutofocusEnd::StarLost : AutofocusEnd::BadCurve, text);
}

AutofocusResult AutofocusRun::run()
{
    focus_star().forget();
    if (!focuser_position())
        reset_focuser_position();
    r_.start_position = position();
    phase("Autofocus: taking up the focuser's backlash");
    // The first frame: where the star is, and how large before.
    std::optional<FocusSample> f;
    if (const Step st = move_to(r_.start_position); st != Step::Ok)
        return end_with(st, "");
    phase("Autofocus: first frame");
    if (const Step st = frame(f); st != Step::Ok)
        return st == Step::Lost && r_.frames == 1 ? end(AutofocusEnd::NoStar, "Autofocus: no star in the focus frame")
                                                  : end_with(st, "in the first frame");
    std::vector<FocusPoint> points;
    if (f) {
        r_.hfr_before = f->star.hfr;
        points.push_back({position(), f->star.hfr});
    }
    // A step in: does the star shrink? Then focus lies in, and this is the curve's start.
    phase("Autofocus: which way is focus?");
    if (const Step m = move(FocusDirection::In, s_.step); m != Step::Ok)
        return end_with(m, "");
    if (const Step st = frame(f); st != Step::Ok)
        return end_with(st, "at the first step");
    if (f)
        points.push_back({position(), f->star.hfr});
    const bool focus_lies_in = points.size() == 2 && points[1].size < SHRINK_FACTOR * points[0].size;
    bool passed = false;
    if (!focus_lies_in) {
        // Focus lies out: walk out past it, then come back beyond it to start the curve there.
        phase("Autofocus: looking for focus outwards");
        std::vector<FocusPoint> outward(points.rbegin(), points.rend());
        if (const Step st = scan(FocusDirection::Out, outward, passed); st != Step::Ok)
            return end_with(st, "looking for focus");
        if (!passed)
            return end_with(Step::Ok, "no focus found within the range of the frames");
        if (const Step st = move_to(position()); st != Step::Ok)
            return end_with(st, "");
        points.clear();
        if (const Step st = frame(f); st != Step::Ok)
            return end_with(st, "at the curve's start");
        if (f)
            points.push_back({position(), f->star.hfr});
    }
    phase("Autofocus: measuring the focus curve");
    progress.curve = points;
    if (const Step st = scan(FocusDirection::In, points, passed); st != Step::Ok)
        return end_with(st, "during the focus curve");
    r_.curve = around_minimum(points);
    r_.fit = fit_focus_curve(r_.curve);
    if (!passed || r_.fit.status != CurveStatus::Fitted) {
        if (!passed && r_.fit.status == CurveStatus::Fitted)
            r_.fit.status = CurveStatus::MinimumOutside;
        return end_with(Step::Ok, curve_status_text(r_.fit.status));
    }
    phase("Autofocus: moving to the best position");
    r_.best_position = r_.fit.best_position;
    if (const Step st = move_to(r_.best_position); st != Step::Ok)
        return end_with(st, "");
    phase("Autofocus: confirming frame");
    const Step st = frame(f);
    if (st != Step::Ok)
        return end_with(st, "in the confirming frame");
    const FocusSample& confirm = focus_history().back();
    r_.hfr_after = confirm.star.hfr;
    r_.fwhm_after = confirm.star.fwhm;
    char text[240];
    std::snprintf(
        text, sizeof text,
        "Autofocus done: best position %.0f (started at %.0f), HFR %.2f -> %.2f px, FWHM %.2f px, fit quality "
        "%.3f from %d of %zu points",
        r_.best_position, r_.start_position, r_.hfr_before, r_.hfr_after, r_.fwhm_after, r_.fit.quality,
        static_cast<int>(std::count(r_.fit.kept.begin(), r_.fit.kept.end(), true)), r_.curve.size());
    return end(AutofocusEnd::Focused, text);
}

bool camera_ready()
{
    if (!got_zr) {
        usb_hid().CollectingUSBHidInfo();
        ZR_reader();
    }
    return got_zr != 0;
}
}

const AutofocusProgress& autofocus_progress()
{
    return progress;
}

AutofocusResult run_autofocus(const std::function<void()>& show)
{
    load_side_settings();
    AutofocusResult r;
    if (!active_focuser().connect()) {
        r.end = AutofocusEnd::NoFocuser;
        r.message = "Autofocus needs a focuser: choose the LX200 telescope or name an INDI focuser in the program defaults";
        return r;
    }
    if (!camera_ready()) {
        r.end = AutofocusEnd::NoCamera;
        r.message = "Sorry, No camera found on USB";
        return r;
    }
    progress = {};
    progress.running = true;
    r = AutofocusRun(show).run();
    progress.running = false;
    progress.phase = r.message;
    last = std::make_unique<AutofocusResult>(r);
    show();
    return r;
}

const AutofocusResult* last_autofocus()
{
    return last.get();
}

void reset_autofocus()
{
    progress = {};
    last.reset();
}

const char* autofocus_end_name(AutofocusEnd end)
{
    switch (end) {
    case AutofocusEnd::Focused: return "focused";
    case AutofocusEnd::Stopped: return "stopped";
    case AutofocusEnd::NoFocuser: return "no focuser";
    case AutofocusEnd::NoCamera: return "no camera";
    case AutofocusEnd::NoStar: return "no star";
    case AutofocusEnd::StarLost: return "star lost";
    case AutofocusEnd::BadCurve: return "bad curve";
    }
    return "";
}
