#include "focus_measure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "store/plane_view.h"

namespace {
constexpr int FRAME_SIDE = 128;
std::vector<FocusSample> history;

// The plane's noise: the median absolute deviation from BACKGROUND, as a Gaussian's rms.
double plane_noise(const PlaneView& plane, double background)
{
    std::vector<double> dev(static_cast<size_t>(plane.width) * plane.height);
    for (size_t i = 0; i < dev.size(); ++i)
        dev[i] = std::fabs(plane.samples[i] - background);
    std::nth_element(dev.begin(), dev.begin() + dev.size() / 2, dev.end());
    return std::max(1.0, 1.4826 * dev[dev.size() / 2]);
}

StarBox box_around(double x, double y, double width)
{
    const int half = std::clamp(static_cast<int>(std::lround(2.5 * width)) + 4, 6, 40);
    const int half_rows = std::max(3, static_cast<int>(std::lround(half / FOCUS_FRAME_ROW_SCALE)));
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    return {cx - half, cy - half_rows, cx + half, cy + half_rows};
}
}

FocusStar& focus_star()
{
    static FocusStar star;
    return star;
}

StarSize FocusStar::measure(const uint16_t* frame)
{
    const PlaneView plane{frame, FRAME_SIDE, FRAME_SIDE};
    const double background = plane_median(plane);
    if (!following_) {
        int x = 0, y = 0;
        if (!find_focus_star(plane, background, 4, 15 * plane_noise(plane, background), x, y))
            return {};
        x_ = x;
        y_ = y;
        width_ = 4;
        following_ = true;
    }
    // Twice: the second box is centred on the first centroid and sized by the first width.
    StarSize s;
    for (int pass = 0; pass < 2; ++pass) {
        s = measure_star_size(plane, box_around(x_, y_, width_), background, FOCUS_FRAME_ROW_SCALE);
        if (s.status != StarSizeStatus::Measured)
            return s;
        x_ = s.x;
        y_ = s.y;
        width_ = std::max({s.fwhm, 2 * s.hfr, 1.0});
    }
    return s;
}

const std::vector<FocusSample>& focus_history()
{
    return history;
}

void record_focus_sample(const FocusSample& sample)
{
    if (history.size() >= FOCUS_HISTORY_SIZE)
        history.erase(history.begin());
    history.push_back(sample);
}

void clear_focus_history()
{
    history.clear();
}
