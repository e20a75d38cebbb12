// "Guide Graph": a modeless window that follows training and guiding frame by frame. The error in
// x and y over the last frames with the pulses as bars on the same time axis and the frames without
// a star marked; RMS and peak over the run and over the frames shown, in pixels and, when the
// focal length is known, in arcseconds; the frame count, the star's brightness and the trained
// rates; each training pulse as it goes and a readable summary at its end. Opened by command 950
// and from "Guiding Info"; it stays open across runs until closed.
#pragma once
#include <deque>
#include <string>

#include "platform/dialog.h"

struct GuideFrame;

// The graph's colours: the x error (RA) and its pulses in blues, y (Dec) in reds, the frames
// without a star in yellow.
namespace graph_colour {
constexpr Rgb BACKGROUND{16, 16, 32};
constexpr Rgb GRID{70, 70, 90};
constexpr Rgb ZERO{140, 140, 160};
constexpr Rgb RA_LINE{80, 160, 255};
constexpr Rgb DEC_LINE{255, 90, 90};
constexpr Rgb RA_BAR{50, 100, 180};
constexpr Rgb DEC_BAR{180, 60, 60};
constexpr Rgb MISSING{255, 220, 0};
constexpr Rgb LABEL{40, 40, 40};   // on the window's own background
constexpr Rgb RA_LEGEND{20, 80, 170};
constexpr Rgb DEC_LEGEND{180, 30, 30};
constexpr Rgb MISSING_LEGEND{150, 120, 0};
}

class TGuideGraphDialog : public Dialog {
public:
    static constexpr int RESOURCE = 950;
    enum : int {
        TEXT_FRAMES = 9500,           // frame count, star brightness
        TEXT_RMS_RUN = 9501,          // RMS and peak over the run, pixels
        TEXT_RMS_SHOWN = 9502,        // over the frames shown
        TEXT_ARCSEC = 9503,           // the same in arcseconds, or how to get them
        TEXT_RATES = 9504,            // the trained rates in use
        TEXT_TRAINING = 9505,         // the training pulse in progress
        TEXT_SUMMARY = 9506,          // the last training, readable
        TEXT_SUMMARY_ARCSEC = 9507,   // the same in arcseconds, when the scale is known
        BUTTON_CLEAR = 9510,
        RADIO_SCALE_1 = 9511,   // y scale +-1, 2, 4, 8 px (9511..9514)
        RADIO_SCALE_8 = 9514,
        BUTTON_CLOSE = 9515,
    };
    // Frames the graph shows: about four minutes of 1-s guide frames.
    static constexpr int SHOWN_FRAMES = 200;
    // The plot's area in the window.
    static constexpr Rect PLOT{44, 8, 636, 248};

    TGuideGraphDialog();
    void SetupWindow() override;
    void Paint(Painter& painter) override;
    void Destroyed() override;
    // Brings the texts up to date with the record and asks for a repaint.
    void GraphUpdate();
    // Half the plot's height, in pixels of error.
    int y_scale() const { return y_scale_; }

private:
    void SetScale(int px);
    int y_scale_ = 2;
};

// Draws the plot of the last SHOWN_FRAMES of FRAMES at Y_SCALE pixels per half height (the
// window's drawing, also for the benchmark).
void draw_guide_graph(Painter& painter, const std::deque<GuideFrame>& frames, int y_scale);

// The graph window open now, or nullptr.
TGuideGraphDialog* guide_graph_window();
// Command 950: opens the graph (brings it up when open).
void CmGuideGraph();
// A new frame or training step: the open graph follows.
void refresh_guide_graph();
// A fresh program: the window's view belongs to services that are gone.
void forget_guide_graph();
