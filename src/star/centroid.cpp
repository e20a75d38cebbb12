#include "centroid.h"

#include <array>

namespace {
constexpr int BINS = 4096;                 // samples / 16
constexpr int32_t OVEREXPOSED = 65000;

struct Window {
    int x0, y0, side;
    std::array<int32_t, (2 * MAX_CENTRE_RADIUS + 1) * (2 * MAX_CENTRE_RADIUS + 1)> vals;
    int32_t abs_max = 0;
    int32_t background_bin = 0;
};

// A work copy of the window's samples, its brightest sample and the fullest bin of its
// histogram (the lowest bin wins a tie).
void read_window(const PlaneView& plane, Window& w)
{
    std::array<int32_t, BINS> table{};
    int n = 0;
    for (int r = 0; r < w.side; ++r)
        for (int k = 0; k < w.side; ++k) {
            const int32_t s = plane.at(w.x0 + k, w.y0 + r);
            ++table[s / 16];
            w.vals[n++] = s;
            if (s > w.abs_max)
                w.abs_max = s;
        }
    int32_t best = 0;
    for (int i = 1; i < BINS; ++i)
        if (table[i] > table[best])
            best = i;
    w.background_bin = best;
}

// Background plus two percent; above bin 4015 the factor 16.32 would pass the 16-bit range.
int32_t threshold(int32_t background_bin)
{
    return background_bin < 4015 ? background_bin * 1632 / 100 : background_bin * 16;
}

void set_position(Centroid& c, double x, double y, CentrePrecision precision)
{
    if (precision == CentrePrecision::Tenths) {
        c.x = static_cast<int>(x);
        c.xdec = static_cast<int>(x * 10) - 10 * c.x;
        c.y = static_cast<int>(y);
        c.ydec = static_cast<int>(y * 10) - 10 * c.y;
    } else {
        c.x = static_cast<int>(x + 0.5);
        c.y = static_cast<int>(y + 0.5);
        c.xdec = c.ydec = 0;
    }
}
}

Centroid measure_centroid(const PlaneView& plane, int startx, int starty, int rad, CentrePrecision precision)
{
    Centroid c;
    if (rad < 0 || rad > MAX_CENTRE_RADIUS) {
        c.status = CentroidStatus::BadRadius;
        return c;
    }
    Window w{startx - rad, starty - rad, 2 * rad + 1, {}};
    if (w.x0 < 0 || w.y0 < 0 || startx + rad + 1 > plane.width || starty + rad + 1 > plane.height) {
        c.status = CentroidStatus::OutsidePlane;
        return c;
    }
    read_window(plane, w);
    c.background_bin = w.background_bin;
    const int32_t thresh = threshold(w.background_bin);
    if (w.abs_max <= thresh) {
        c.status = w.abs_max > OVEREXPOSED ? CentroidStatus::Overexposed : CentroidStatus::NothingFound;
        return c;
    }

    // The excess over the threshold, stretched to the 16-bit range, and its mean.
    const int n = w.side * w.side;
    const int32_t mult = 65535 / (w.abs_max - thresh);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        w.vals[i] = w.vals[i] > thresh ? (w.vals[i] - thresh) * mult : 0;
        sum += w.vals[i];
    }
    const int64_t mean = sum / n;
    // The weighted sums start at 1, not 0 (this biases a result by at most a tenth of a pixel).
    int64_t val = 1, xval = 1, yval = 1;
    for (int r = 0; r < w.side; ++r)
        for (int k = 0; k < w.side; ++k) {
            const int64_t d = w.vals[r * w.side + k] - mean;
            if (d > 0) {
                val += d;
                xval += d * k;
                yval += d * r;
            }
        }
    if (val == 1)
        return c;   // no sample above the window's mean: a flat window has no centre
    set_position(c, static_cast<double>(xval) / static_cast<double>(val),
                 static_cast<double>(yval) / static_cast<double>(val), precision);
    c.x += w.x0;
    c.y += w.y0;
    c.status = CentroidStatus::Measured;
    return c;
}
