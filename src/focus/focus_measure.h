// The star of the focus frames: found in the first frame (the picked star, else the brightest
// unsaturated star), hot pixels left out, followed from frame to frame in a box sized when it was found, and measured (HFR, FWHM, peak). The
// samples measured are kept with their time and the focuser's position for the focus curve.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "star/star_size.h"
#include "store/plane_view.h"

// Focus and guide frames read every other sensor row.
constexpr double FOCUS_FRAME_ROW_SCALE = 2.0;

struct FocusSample {
    int64_t t_ms = 0;
    std::optional<double> position;   // the focuser's, when known
    StarSize star;
    bool usable() const { return star.status == StarSizeStatus::Measured && !star.saturated && !star.clipped; }
};

class FocusStar {
public:
    // Measures the star in a 128 x 128 focus frame: the one followed, or the brightest when none
    // is followed yet. An empty result (status NoStar) when there is no star.
    StarSize measure(const uint16_t* frame);
    // The same on any plane whose rows are ROW_SCALE pixels tall (a picture: 1).
    StarSize measure(const PlaneView& plane, double row_scale);
    // Follows the star at (X, Y) of the frame from the next measurement on (the picked star).
    void follow_at(double x, double y);
    void forget() { following_ = false; }
    bool following() const { return following_; }

private:
    bool following_ = false;
    double x_ = 0, y_ = 0;
    double hfr_ = 4;       // the half-flux radius the box is sized by
    bool sized_ = false;   // the box has its size for as long as the star is followed
};

// The star the focus window and autofocus follow.
FocusStar& focus_star();

// The focus frames measured, oldest first (the last FOCUS_HISTORY_SIZE).
constexpr size_t FOCUS_HISTORY_SIZE = 400;
const std::vector<FocusSample>& focus_history();
void record_focus_sample(const FocusSample& sample);
void clear_focus_history();
