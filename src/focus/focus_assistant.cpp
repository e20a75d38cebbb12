/*
 * Runs the Focus Assistant as a single modeless window held in `window` and feeds it from the
 * focus history, the focuser and the autofocus state. ShowValues sets the four texts and
 * invalidates the window, so Paint asks curve_points which points to draw: autofocus's live curve,
 * the last autofocus curve with its fit, or the recent frames. The in and out buttons move the
 * focuser directly, while the Autofocus button only dispatches the autofocus command.
 * open_focus_assistant refreshes and raises the window if it is already open and opens it
 * otherwise.
 */
#include "focus_assistant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "autofocus.h"
#include "commands/command_ids.h"
#include "commands/commands.h"
#include "files/fits_file.h"
#include "files/settings_values.h"
#include "focus_measure.h"
#include "focus_settings.h"
#include "focuser_position.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "windows/modeless_window.h"

namespace {
// The one Focus Assistant window; focus_assistant() returns what it holds.
ModelessWindow<TFocusAssistant> window;

constexpr Rgb BLACK{0, 0, 0}, GREY{128, 128, 128}, BLUE{0, 0, 255}, RED{255, 0, 0}, GREEN{0, 160, 0},
    WHITE{255, 255, 255}, PALE{200, 200, 200};
// Seconds a click on a fast button runs the focuser.
constexpr int FAST_NUDGE_MS = 1000;

// The points the curve shows: autofocus's while it runs or once it has run, else the recent
// frames against the focuser's position when it moved among them, or against time.
struct CurvePoints {
    std::vector<FocusPoint> points;
    bool by_position = false;
    const CurveFit* fit = nullptr;
};

CurvePoints curve_points()
{
    CurvePoints c;
    const AutofocusProgress& p = autofocus_progress();
    const AutofocusResult* last = last_autofocus();
    if (p.running) {
        // While autofocus runs, its live points are drawn against position with no fit.
        c.points = p.curve;
        c.by_position = true;
        return c;
    }
    const auto& history = focus_history();
    // A frame taken after the last autofocus ended means the user has gone on focusing, so the
    // recent frames are shown instead of that run's curve.
    const bool after_last = last && !history.empty() && history.back().t_ms > last->t_ms;
    if (last && !last->curve.empty() && !after_last) {
        c.points = last->curve;
        c.by_position = true;
        // Only a fit with Fitted status is drawn, so a failed run shows its points without a
        // curve.
        if (last->fit.status == CurveStatus::Fitted)
            c.fit = &last->fit;
        return c;
    }
    // The frames of the last 60 shown; against position when the focuser moved among them.
    const size_t first = history.size() > 60 ? history.size() - 60 : 0;
    // These start out inverted, so if no frame has a position, hi - lo stays negative and the
    // curve falls back to time.
    double lo = 1e300, hi = -1e300;
    bool positions = true;
    for (size_t i = first; i < history.size(); ++i) {
        if (!history[i].position)
            positions = false;
        else {
            lo = std::min(lo, *history[i].position);
            hi = std::max(hi, *history[i].position);
        }
    }
    // Position is used only when every frame in the window has one and they span at least one
    // step. If the focuser never moved, the frames are drawn against time instead.
    c.by_position = positions && hi - lo >= 1;
    for (size_t i = first; i < history.size(); ++i)
        if (history[i].usable())
            c.points.push_back({c.by_position ? *history[i].position : history[i].t_ms / 1000.0, history[i].star.hfr});
    return c;
}

std::string number(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Arcseconds per pixel, when the pixel size and the focal length are known.
double arcsec_per_pixel()
{
    // Gives 0 when either value is unknown, and star_text then leaves out the arcsecond figure.
    // For example, 5.4 and 1000 give 206.265 * 5.4 / 1000 ≈ 1.11.
    return FITS_Pixwidth > 0 && FITS_Focallen > 0 ? 206.265 * FITS_Pixwidth / FITS_Focallen : 0;
}

std::string star_text()
{
    const auto& history = focus_history();
    if (history.empty())
        return "No focus frame measured yet";
    const StarSize& s = history.back().star;
    if (s.status != StarSizeStatus::Measured)
        return "No star in the focus frame";
    std::string text = "HFR " + number("%.2f", s.hfr) + " px  FWHM " + number("%.2f", s.fwhm) + " px";
    if (const double scale = arcsec_per_pixel(); scale > 0)
        text += " (" + number("%.1f", s.fwhm * scale) + "\")";
    text += "  peak " + number("%.0f", s.peak);
    if (s.saturated)
        text += "  SATURATED";
    if (s.clipped)
        text += "  at the edge";
    return text;
}

std::string position_text()
{
    const auto p = focuser_position();
    std::string text = "Focuser position " + (p ? number("%.0f", *p) : std::string("unknown"));
    if (!active_focuser().position())
        text += focus_settings().slow_steps_per_second == 10 ? " (counted)" : " (counted in steps)";
    return text;
}

std::string result_text()
{
    const AutofocusResult* r = last_autofocus();
    if (!r)
        return "No autofocus yet";
    // The position and the HFR before and after are added only for a run that ended Focused.
    return "Last autofocus at " + r->time_text + ": " + autofocus_end_name(r->end) +
           (r->end == AutofocusEnd::Focused
                ? ", position " + number("%.0f", r->best_position) + ", HFR " + number("%.2f", r->hfr_before) +
                      " -> " + number("%.2f", r->hfr_after)
                : std::string());
}

int map(double v, double lo, double hi, int a, int b)
{
    // Maps v linearly from lo..hi onto a..b and rounds. A reversed a..b, as py uses, makes larger
    // values go up. For example, v = 5 on 0..10 onto 46..384 gives 46 + 169 = 215. When hi <= lo,
    // as with a single point, it gives the middle of a..b.
    return hi > lo ? a + static_cast<int>(std::lround((v - lo) / (hi - lo) * (b - a))) : (a + b) / 2;
}
}

TFocusAssistant::TFocusAssistant()
    : Dialog(RESOURCE, "Focus Assistant", 520, 330, {
          {-1, ControlKind::PaintArea, "", 0, 0, 400, 215},
          {TEXT_STAR, ControlKind::Static, "", 10, 218, 500, 18},
          {TEXT_POSITION, ControlKind::Static, "", 10, 238, 300, 18},
          {TEXT_PROGRESS, ControlKind::Static, "", 10, 258, 500, 36},
          {TEXT_RESULT, ControlKind::Static, "", 10, 296, 380, 18},
          {BUTTON_IN_FAST, ControlKind::Button, "<< In", 410, 10, 100, 26},
          {BUTTON_IN_SLOW, ControlKind::Button, "< In", 410, 40, 100, 26},
          {BUTTON_OUT_SLOW, ControlKind::Button, "Out >", 410, 70, 100, 26},
          {BUTTON_OUT_FAST, ControlKind::Button, "Out >>", 410, 100, 100, 26},
          {BUTTON_AUTOFOCUS, ControlKind::Button, "Autofocus", 410, 140, 100, 26},
          {BUTTON_CLEAR, ControlKind::Button, "Clear Curve", 410, 170, 100, 26},
          {BUTTON_CLOSE, ControlKind::DefaultButton, "Close", 410, 292, 100, 26},
      })
{
    on_click(BUTTON_IN_FAST, [this] { Nudge(true, true); });
    on_click(BUTTON_IN_SLOW, [this] { Nudge(true, false); });
    on_click(BUTTON_OUT_SLOW, [this] { Nudge(false, false); });
    on_click(BUTTON_OUT_FAST, [this] { Nudge(false, true); });
    // Autofocus goes through the command dispatcher, so it runs the same way as command 952.
    on_click(BUTTON_AUTOFOCUS, [] { dispatch_command(cmd::CmAutofocus); });
    on_click(BUTTON_CLEAR, [this] {
        // Once the history is empty, curve_points no longer counts a newer frame, so the last
        // autofocus curve, if any, comes back on the curve.
        clear_focus_history();
        ShowValues();
    });
    on_click(BUTTON_CLOSE, [this] { CloseWindow(); });
}

void TFocusAssistant::SetupWindow()
{
    ShowValues();
}

void TFocusAssistant::Destroyed()
{
    window.release();
}

void TFocusAssistant::ShowValues()
{
    SetText(TEXT_STAR, star_text());
    SetText(TEXT_POSITION, position_text());
    const AutofocusProgress& p = autofocus_progress();
    SetText(TEXT_PROGRESS, p.phase);
    SetText(TEXT_RESULT, result_text());
    // Invalidating makes Paint run again and rebuild the curve from the current state.
    Invalidate();
}

// A slow click moves the focuser by autofocus's step; a fast one runs it for a second.
void TFocusAssistant::Nudge(bool in, bool fast)
{
    // Clicks are ignored while a long operation runs.
    if (long_operation_running())
        return;
    // When no focuser connects, the reason goes into the progress text and nothing moves.
    if (!active_focuser().connect()) {
        SetText(TEXT_PROGRESS, "No focuser: choose the LX200 telescope or name an INDI focuser in the program defaults");
        return;
    }
    const FocusDirection direction = in ? FocusDirection::In : FocusDirection::Out;
    if (fast) {
        // The fast speed runs for FAST_NUDGE_MS on the program's clock and is stopped only if the
        // run started.
        if (start_focuser_run(direction, FocusSpeed::Fast)) {
            services().clock->wait_ms(FAST_NUDGE_MS);
            stop_focuser_run();
        }
    } else {
        // A slow click moves by the same step as autofocus uses between its frames.
        move_focuser(direction, focus_settings().step, [] { return true; });
    }
    ShowValues();
}

void TFocusAssistant::Paint(Painter& painter)
{
    const CurvePoints c = curve_points();
    painter.fill_rect({CURVE_LEFT, CURVE_TOP, CURVE_RIGHT, CURVE_BOTTOM}, WHITE);
    painter.set_pen(GREY);
    painter.rectangle({CURVE_LEFT, CURVE_TOP, CURVE_RIGHT, CURVE_BOTTOM});
    painter.text(2, CURVE_TOP, "HFR", BLACK);
    painter.text(CURVE_LEFT, CURVE_BOTTOM + 4, c.by_position ? "focuser position" : "time (s)", BLACK);
    if (c.points.empty())
        return;
    // y_hi starts at 0, so the HFR axis always begins at zero.
    double x_lo = 1e300, x_hi = -1e300, y_hi = 0;
    size_t best = 0;
    for (size_t i = 0; i < c.points.size(); ++i) {
        x_lo = std::min(x_lo, c.points[i].position);
        x_hi = std::max(x_hi, c.points[i].position);
        y_hi = std::max(y_hi, c.points[i].size);
        if (c.points[i].size < c.points[best].size)
            best = i;
    }
    // Leaves 10 % headroom above the largest size. The label below divides it back out to show the
    // true maximum.
    y_hi *= 1.1;
    const auto px = [&](double x) { return map(x, x_lo, x_hi, CURVE_LEFT + 6, CURVE_RIGHT - 6); };
    const auto py = [&](double y) { return map(y, 0, y_hi, CURVE_BOTTOM - 4, CURVE_TOP + 4); };
    painter.text(2, py(y_hi / 1.1), number("%.1f", y_hi / 1.1), BLACK);
    painter.text(CURVE_LEFT, CURVE_BOTTOM + 16, number("%.0f", x_lo), BLACK);
    painter.text(CURVE_RIGHT - 40, CURVE_BOTTOM + 16, number("%.0f", x_hi), BLACK);
    // The fitted curve.
    if (c.fit) {
        painter.set_pen(GREEN);
        int last_x = -1, last_y = 0;
        // Samples the fit every 4 screen pixels across the inner area, which has 6 px margins, and
        // turns each sample back into a focuser position.
        for (int sx = CURVE_LEFT + 6; sx <= CURVE_RIGHT - 6; sx += 4) {
            const double x = x_lo + (x_hi - x_lo) * (sx - CURVE_LEFT - 6) / double(CURVE_RIGHT - CURVE_LEFT - 12);
            const double dx = x - c.fit->best_position;
            // Evaluates the hyperbola size = sqrt(best_size² + curvature·dx²) that fit_focus_curve
            // describes.
            const int sy = py(std::sqrt(c.fit->best_size * c.fit->best_size + c.fit->curvature * dx * dx));
            // Sizes above y_hi map above CURVE_TOP, and any segment with an end there is skipped
            // so the curve does not run out of the frame.
            if (last_x >= 0 && sy >= CURVE_TOP && last_y >= CURVE_TOP)
                painter.line(last_x, last_y, sx, sy);
            last_x = sx;
            last_y = sy;
        }
        painter.set_pen(PALE);
        const int bx = px(c.fit->best_position);
        painter.line(bx, CURVE_TOP + 1, bx, CURVE_BOTTOM - 1);
    }
    for (size_t i = 0; i < c.points.size(); ++i) {
        const int x = px(c.points[i].position), y = py(c.points[i].size);
        // kept lines up with c.points because a fit is set only together with the same autofocus
        // curve it was made from. Left-out points are drawn grey.
        const bool left_out = c.fit && !c.fit->kept[i];
        painter.fill_rect({x - 2, y - 2, x + 3, y + 3}, left_out ? GREY : BLUE);
    }
    // The best so far, marked in red with its value.
    const int bx = px(c.points[best].position), by = py(c.points[best].size);
    painter.set_pen(RED);
    painter.rectangle({bx - 5, by - 5, bx + 6, by + 6});
    painter.text(bx + 8, by - 6, "best " + number("%.2f", c.points[best].size), RED);
}

TFocusAssistant* focus_assistant()
{
    return window.get();
}

void open_focus_assistant()
{
    // An open window is refreshed and raised rather than opened a second time.
    if (window) {
        window->ShowValues();
        window->Raise();
        return;
    }
    window.open();
}

void forget_focus_assistant()
{
    window.forget();
}
