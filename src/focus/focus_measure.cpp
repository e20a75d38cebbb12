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

// The background around a box: the mean of the ring of samples up to 6 columns (3 rows) outside
// it, leaving out those more than 3 x NOISE from the ring's median (stars, hot pixels), or FALLBACK
// when the ring lies off the plane. A mean, not the median: summed over a large box, the few
// tenths of an ADU between the two would count as light far from the star.
double ring_background(const PlaneView& plane, const StarBox& b, double noise, double fallback)
{
    std::vector<uint16_t> ring;
    for (int y = b.y0 - 3; y <= b.y1 + 3; ++y)
        for (int x = b.x0 - 6; x <= b.x1 + 6; ++x) {
            const bool inside = x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1;
            if (!inside && plane.contains(x, y))
                ring.push_back(plane.at(x, y));
        }
    if (ring.size() < 20)
        return fallback;
    std::nth_element(ring.begin(), ring.begin() + ring.size() / 2, ring.end());
    const double median = ring[ring.size() / 2];
    double sum = 0;
    int n = 0;
    for (uint16_t v : ring)
        if (std::fabs(v - median) <= 3 * noise) {
            sum += v;
            ++n;
        }
    return n ? sum / n : median;
}

// A copy of the frame without its hot pixels: a sample that stands above all eight neighbours by
// more than 8 x NOISE and by most of its own excess over BACKGROUND (no star is that sharp) takes
// the median of its neighbours.
std::vector<uint16_t> without_hot_pixels(const PlaneView& plane, double background, double noise)
{
    std::vector<uint16_t> out(plane.samples, plane.samples + static_cast<size_t>(plane.width) * plane.height);
    for (int y = 1; y < plane.height - 1; ++y)
        for (int x = 1; x < plane.width - 1; ++x) {
            const double v = plane.at(x, y);
            uint16_t around[8];
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy)
                        around[n++] = plane.at(x + dx, y + dy);
            const double highest = *std::max_element(around, around + 8);
            if (v - highest > 8 * noise && v - highest > 0.85 * (v - background)) {
                std::nth_element(around, around + 4, around + 8);
                out[static_cast<size_t>(y) * plane.width + x] = around[4];
            }
        }
    return out;
}

// A box of three half-flux radii and a margin around the star: it holds nearly all the light of a
// star in or out of focus, and little of its neighbours'.
StarBox box_around(double x, double y, double hfr, double row_scale)
{
    const int half = std::clamp(static_cast<int>(std::lround(3 * hfr)) + 3, 6, 30);
    const int half_rows = std::max(3, static_cast<int>(std::lround(half / row_scale)));
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    return {cx - half, cy - half_rows, cx + half, cy + half_rows};
}
}

FocusStar& focus_star()
{
    static FocusStar star;
    return star;
}

void FocusStar::follow_at(double x, double y)
{
    x_ = x;
    y_ = y;
    hfr_ = 4;
    sized_ = false;
    following_ = true;
}

StarSize FocusStar::measure(const uint16_t* frame)
{
    return measure({frame, FRAME_SIDE, FRAME_SIDE}, FOCUS_FRAME_ROW_SCALE);
}

StarSize FocusStar::measure(const PlaneView& raw, double row_scale)
{
    const double background = plane_median(raw);
    const double noise = plane_noise(raw, background);
    const std::vector<uint16_t> clean = without_hot_pixels(raw, background, noise);
    const PlaneView plane{clean.data(), raw.width, raw.height};
    if (!following_) {
        int x = 0, y = 0;
        if (!find_focus_star(plane, background, 4, 15 * noise, x, y))
            return {};
        follow_at(x, y);
    }
    // Twice: the second box is centred on the first centroid. The box is sized once, from the
    // star as first found, and kept while the star is followed: the same box for every frame
    // keeps the sizes comparable (a box that grew with the star would gather its neighbours').
    StarSize s;
    for (int pass = 0; pass < 2; ++pass) {
        const StarBox box = box_around(x_, y_, hfr_, row_scale);
        s = measure_star_size(plane, box, ring_background(plane, box, noise, background), row_scale);
        if (s.status != StarSizeStatus::Measured)
            return s;
        x_ = s.x;
        y_ = s.y;
        if (!sized_) {
            hfr_ = std::max(s.hfr, 1.0);
            sized_ = pass == 1;
        }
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
