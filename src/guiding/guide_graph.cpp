/*
 * Shows guiding in the Guide Graph window from the guide record. GraphUpdate rebuilds the text
 * lines from the record and the global rates and asks for a repaint. Paint then draws the record's
 * frames through draw_guide_graph at the chosen y scale. graph_window holds the one window:
 * CmGuideGraph opens or raises it, refresh_guide_graph updates it only while open, and Destroyed
 * releases it. The scale radios set y_scale_ to 1, 2, 4 or 8 pixels.
 */
#include "guide_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "files/settings_values.h"
#include "guide_record.h"
#include "guide_stats.h"
#include "windows/modeless_window.h"

namespace {
ModelessWindow<TGuideGraphDialog> graph_window;

using namespace graph_colour;
// A pulse of this length fills half the plot's height.
constexpr int FULL_BAR_MS = 1000;

// Callers with fewer values pass 0 in the unused slots, which their patterns never read; text past
// 159 characters is cut.
std::string format(const char* pattern, double a, double b, double c, double d, double e)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d, e);
    return text;
}

// With no frames it shows "no frames" instead of zero statistics.
std::string stats_text(const char* what, const GuideStats& s, const char* unit)
{
    if (s.frames == 0)
        return std::string(what) + ": no frames";
    char text[200];
    std::snprintf(text, sizeof text, "%s (%d frames): RMS x %.2f, y %.2f, total %.2f %s; peak x %.2f, y %.2f %s", what,
                  s.frames, s.rms_x, s.rms_y, s.rms_total, unit, s.peak_x, s.peak_y, unit);
    return text;
}

// The errors of the frames with a star among the last SHOWN_FRAMES.
std::vector<GuideError> shown_errors(const GuideRecord& record)
{
    std::vector<GuideError> errors;
    const auto& frames = record.frames();
    // With 250 frames, first is 50, so the last 200 are used; with fewer, all of them.
    const size_t first =
        frames.size() > TGuideGraphDialog::SHOWN_FRAMES ? frames.size() - TGuideGraphDialog::SHOWN_FRAMES : 0;
    for (size_t i = first; i < frames.size(); ++i)
        if (frames[i].star)
            errors.push_back(frames[i].error);
    return errors;
}

std::string direction_name(char letter)
{
    // Any letter other than n, s or e reads as west.
    if (letter == dir::n)
        return "north";
    if (letter == dir::s)
        return "south";
    if (letter == dir::e)
        return "east";
    return "west";
}

std::string training_text(const GuideRecord& record)
{
    const auto& moves = record.moves();
    // With no move yet, a running training shows that it is starting; anything else shows nothing.
    if (moves.empty())
        return record.running() && record.kind() == GuideRunKind::Training ? "Training: starting" : "";
    const TrainingMove& m = moves.back();
    char text[200];
    // dx and dy are the star's shift over this pulse, from (x0, y0) to (x1, y1).
    std::snprintf(text, sizeof text, "Training step %d of 8: %d ms %s, the star moved dx %+.1f dy %+.1f px", m.step,
                  m.ms, direction_name(m.letter).c_str(), m.x1 - m.x0, m.y1 - m.y0);
    return text;
}

std::string summary_text(const GuideRecord& record)
{
    if (!record.summary())
        return "";
    const TrainingSummary& s = *record.summary();
    return format("Trained: east-west %.2f px/s, north-south %.2f px/s; backlash %.1f px RA, %.1f px Dec", s.rate_x,
                  s.rate_y, s.backlash_x, s.backlash_y, 0);
}

std::string summary_arcsec_text(const GuideRecord& record)
{
    // Arcseconds need a known scale from the focal length; otherwise the line stays empty.
    const PixelScale scale = guide_pixel_scale(FITS_Focallen);
    if (!record.summary() || !scale.known)
        return "";
    const TrainingSummary& s = *record.summary();
    return format("In arcseconds: east-west %.2f \"/s, north-south %.2f \"/s; backlash %.1f \" RA, %.1f \" Dec",
                  s.rate_x * scale.x, s.rate_y * scale.y, s.backlash_x * scale.x, s.backlash_y * scale.y, 0);
}

// The y of an error of V pixels in the plot.
int plot_y(double v, int y_scale)
{
    // Maps +y_scale to the plot's top and -y_scale to its foot, clamping beyond: mid 128, half
    // 120, so v = 1 at scale 2 gives 128 - 60 = 68.
    const Rect& p = TGuideGraphDialog::PLOT;
    const int mid = (p.top + p.bottom) / 2;
    const double half = (p.bottom - p.top) / 2.0;
    const double y = mid - v / y_scale * half;
    return static_cast<int>(std::lround(std::clamp(y, static_cast<double>(p.top), static_cast<double>(p.bottom))));
}

// A pulse bar of MS milliseconds from the zero line, upwards for a positive error.
void pulse_bar(Painter& painter, int x, int width, int ms, double error, Rgb colour)
{
    if (ms <= 0)
        return;
    const Rect& p = TGuideGraphDialog::PLOT;
    const int mid = (p.top + p.bottom) / 2;
    // 500 ms gives 500 x 240 / 2 / 1000 = 60 px; pulses of 1000 ms or more stop at the half height
    // of 120.
    const int h = std::min((p.bottom - p.top) / 2, ms * (p.bottom - p.top) / 2 / FULL_BAR_MS);
    // Above the zero line for an error of 0 or more, below it for a negative error.
    const Rect bar = error >= 0 ? Rect{x, mid - h, x + width, mid} : Rect{x, mid, x + width, mid + h};
    painter.fill_rect(bar, colour);
}
}

void draw_guide_graph(Painter& painter, const std::deque<GuideFrame>& frames, int y_scale)
{
    const Rect& p = TGuideGraphDialog::PLOT;
    painter.fill_rect(p, BACKGROUND);
    // Grid at half the scale and the zero line, with their values.
    painter.set_pen(GRID);
    // Grid lines at plus and minus half the scale, e.g. at ±1 px for the ±2 px scale.
    for (double v : {-y_scale / 2.0, y_scale / 2.0})
        painter.line(p.left, plot_y(v, y_scale), p.right, plot_y(v, y_scale));
    painter.set_pen(ZERO);
    painter.line(p.left, plot_y(0, y_scale), p.right, plot_y(0, y_scale));
    painter.text(4, p.top, "+" + std::to_string(y_scale) + " px", LABEL);
    painter.text(4, plot_y(0, y_scale) - 6, "0", LABEL);
    painter.text(4, p.bottom - 12, "-" + std::to_string(y_scale) + " px", LABEL);

    // shown is at most 200; first is the index of the oldest frame shown.
    const int shown = static_cast<int>(std::min<size_t>(frames.size(), TGuideGraphDialog::SHOWN_FRAMES));
    const size_t first = frames.size() - shown;
    // The column width is fixed by 200 frames, so columns keep their place while the record is
    // still short; bars take half a column, at least 1 px.
    const double step = static_cast<double>(p.width()) / TGuideGraphDialog::SHOWN_FRAMES;
    auto x_of = [&](int i) { return p.left + static_cast<int>(i * step); };
    const int bar = std::max(1, static_cast<int>(step / 2));
    // The pulses first, behind the lines: RA in the left half of a frame's column, Dec in the right.
    for (int i = 0; i < shown; ++i) {
        const GuideFrame& f = frames[first + i];
        // The bars' side of the zero line follows the corrected error, not the measured one.
        pulse_bar(painter, x_of(i), bar, f.ra.ms, f.corrected.dx, RA_BAR);
        pulse_bar(painter, x_of(i) + bar, bar, f.dec.ms, f.corrected.dy, DEC_BAR);
    }
    // The frames without a star: a mark across the plot's foot.
    painter.set_pen(MISSING);
    for (int i = 0; i < shown; ++i)
        if (!frames[first + i].star)
            painter.line(x_of(i), p.bottom - 10, x_of(i), p.bottom);
    // The errors, joined from one frame with a star to the next.
    for (int axis = 0; axis < 2; ++axis) {
        painter.set_pen(axis == 0 ? RA_LINE : DEC_LINE);
        // last is the index of the previous frame with a star, so a line bridges the frames
        // without one.
        int last = -1;
        for (int i = 0; i < shown; ++i) {
            const GuideFrame& f = frames[first + i];
            if (!f.star)
                continue;
            const double v = axis == 0 ? f.error.dx : f.error.dy;
            if (last >= 0) {
                const GuideFrame& g = frames[first + last];
                painter.line(x_of(last), plot_y(axis == 0 ? g.error.dx : g.error.dy, y_scale), x_of(i),
                             plot_y(v, y_scale));
            } else {
                // The first frame with a star gets a single pixel, so that a lone point shows.
                painter.set_pixel(x_of(i), plot_y(v, y_scale), axis == 0 ? RA_LINE : DEC_LINE);
            }
            last = i;
        }
    }
    // The border goes on after the curves, so it stays visible over them.
    painter.set_pen(GRID);
    painter.rectangle(p);
    painter.text(p.left + 4, p.bottom + 2, "x (RA)", RA_LEGEND);
    painter.text(p.left + 64, p.bottom + 2, "y (Dec)", DEC_LEGEND);
    painter.text(p.left + 134, p.bottom + 2, "bars: pulses", LABEL);
    painter.text(p.left + 234, p.bottom + 2, "| no star", MISSING_LEGEND);
}

TGuideGraphDialog::TGuideGraphDialog()
    : Dialog(RESOURCE, "Guide Graph", 644, 476, {
          {-1, ControlKind::PaintArea, "", 0, 0, 644, 266},
          {TEXT_FRAMES, ControlKind::Static, "", 8, 270, 628, 16},
          {TEXT_RMS_RUN, ControlKind::Static, "", 8, 288, 628, 16},
          {TEXT_RMS_SHOWN, ControlKind::Static, "", 8, 306, 628, 16},
          {TEXT_ARCSEC, ControlKind::Static, "", 8, 324, 628, 16},
          {TEXT_RATES, ControlKind::Static, "", 8, 342, 628, 16},
          {TEXT_TRAINING, ControlKind::Static, "", 8, 360, 628, 16},
          {TEXT_SUMMARY, ControlKind::Static, "", 8, 378, 628, 16},
          {TEXT_SUMMARY_ARCSEC, ControlKind::Static, "", 8, 396, 628, 16},
          {-1, ControlKind::GroupBox, "Scale", 8, 416, 300, 50},
          {RADIO_SCALE_1, ControlKind::RadioButton, "±1 px", 16, 436, 66, 20, 1},
          {RADIO_SCALE_1 + 1, ControlKind::RadioButton, "±2 px", 88, 436, 66, 20, 1},
          {RADIO_SCALE_1 + 2, ControlKind::RadioButton, "±4 px", 160, 436, 66, 20, 1},
          {RADIO_SCALE_8, ControlKind::RadioButton, "±8 px", 232, 436, 66, 20, 1},
          {BUTTON_CLEAR, ControlKind::Button, "Clear", 440, 434, 90, 26},
          {BUTTON_CLOSE, ControlKind::Button, "Close", 540, 434, 90, 26},
      })
{
    // Radio i sets 1 << i pixels: 1, 2, 4, 8.
    for (int i = 0; i < 4; ++i) {
        const int px = 1 << i;
        on_click(RADIO_SCALE_1 + i, [this, px] { SetScale(px); });
    }
    // Clear empties the record and then brings the texts up to date.
    on_click(BUTTON_CLEAR, [this] {
        guide_record().clear();
        GraphUpdate();
    });
    on_click(BUTTON_CLOSE, [this] { CloseWindow(BUTTON_CLOSE); });
}

void TGuideGraphDialog::SetupWindow()
{
    // Checks the ±2 px radio, which matches the default y_scale_ of 2.
    SetCheck(RADIO_SCALE_1 + 1, 1);
    GraphUpdate();
}

void TGuideGraphDialog::SetScale(int px)
{
    y_scale_ = px;
    // Also unchecks the other radios, so exactly one shows as chosen.
    for (int i = 0; i < 4; ++i)
        SetCheck(RADIO_SCALE_1 + i, (1 << i) == px);
    // Only the plot changes, so a repaint is enough and the texts stay as they are.
    Invalidate();
}

void TGuideGraphDialog::GraphUpdate()
{
    const GuideRecord& record = guide_record();
    const RunningGuideStats& run = record.run_stats();
    // The run's statistics come kept by the record; those of the shown frames are recomputed on
    // each update.
    const std::vector<GuideError> shown = shown_errors(record);
    const GuideStats shown_stats = guide_stats(shown);
    std::string frames = "Frames: " + std::to_string(record.frames_in_run()) + " this run";
    if (const GuideFrame* f = record.last_frame()) {
        // The last frame gives its star's figures when it had a star; otherwise the reason it was
        // dropped.
        frames += f->star ? format("; star peak %.0f above the background, mass %.0f, SNR %.1f", f->peak, f->star_mass,
                                   f->snr, 0, 0)
                          : std::string("; last frame: ") + drop_reason(f->error_code);
    }
    SetText(TEXT_FRAMES, frames);
    SetText(TEXT_RMS_RUN, stats_text("Run", run.stats(), "px"));
    SetText(TEXT_RMS_SHOWN, stats_text("Shown", shown_stats, "px"));
    const PixelScale scale = guide_pixel_scale(FITS_Focallen);
    // Without a known scale, the line tells how to get arcseconds.
    SetText(TEXT_ARCSEC, scale.known ? stats_text("Run in arcseconds", in_arcseconds(run.stats(), scale), "\"") +
                                           format(" (%.2f\"/px x, %.2f\"/px y)", scale.x, scale.y, 0, 0, 0)
                                     : "Arcseconds: give the focal length in the FITS details");
    // The rates and backlash in use come from slewx, slewy, backlashx and backlashy, not from the
    // training summary.
    SetText(TEXT_RATES, format("Rates in use: %.0f px/s RA, %.0f px/s Dec; backlash %.0f px RA, %.0f px Dec", slewx,
                               slewy, backlashx, backlashy, 0));
    SetText(TEXT_TRAINING, training_text(record));
    SetText(TEXT_SUMMARY, summary_text(record));
    SetText(TEXT_SUMMARY_ARCSEC, summary_arcsec_text(record));
    Invalidate();
}

void TGuideGraphDialog::Paint(Painter& painter)
{
    draw_guide_graph(painter, guide_record().frames(), y_scale_);
}

void TGuideGraphDialog::Destroyed()
{
    graph_window.release();
}

TGuideGraphDialog* guide_graph_window()
{
    TGuideGraphDialog* w = graph_window.get();
    // A window that exists but is not open counts as none.
    return w && w->is_open() ? w : nullptr;
}

void CmGuideGraph()
{
    // An open window is raised instead of opening a second one.
    if (TGuideGraphDialog* w = guide_graph_window()) {
        w->Raise();
        return;
    }
    graph_window.open();
}

void refresh_guide_graph()
{
    if (TGuideGraphDialog* w = guide_graph_window())
        w->GraphUpdate();
}

void forget_guide_graph()
{
    graph_window.forget();
}
