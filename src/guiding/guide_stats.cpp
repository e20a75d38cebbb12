/*
 * Computes guiding error statistics either incrementally from running sums or in two passes over a
 * span. It also turns pixel figures into arcseconds from a fixed guide pixel size and the focal
 * length, with no program state involved.
 */
#include "guide_stats.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double GUIDE_PIXEL_WIDTH_MM = 0.0116;
constexpr double GUIDE_PIXEL_HEIGHT_MM = 0.0224;
constexpr double ARCSEC_PER_RADIAN = 206264.806;
constexpr double MM_PER_INCH = 25.4;

// Spread about the mean from the sums of N values and of their squares.
double spread(double sum, double sum_squares, int n)
{
    const double mean = sum / n;
    // The variance is the mean of the squares minus the square of the mean; the clamp keeps
    // rounding from giving a negative root.
    return std::sqrt(std::max(0.0, sum_squares / n - mean * mean));
}
}

void RunningGuideStats::add(const GuideError& e)
{
    ++n_;
    sum_x_ += e.dx;
    sum_y_ += e.dy;
    sum_xx_ += e.dx * e.dx;
    sum_yy_ += e.dy * e.dy;
    // Peaks are absolute values, so an error of -3 counts as 3.
    peak_x_ = std::max(peak_x_, std::fabs(e.dx));
    peak_y_ = std::max(peak_y_, std::fabs(e.dy));
}

GuideStats RunningGuideStats::stats() const
{
    GuideStats s;
    s.frames = n_;
    // With no frames every figure stays 0, so nothing is divided by zero.
    if (n_ == 0)
        return s;
    s.rms_x = spread(sum_x_, sum_xx_, n_);
    s.rms_y = spread(sum_y_, sum_yy_, n_);
    s.rms_total = std::hypot(s.rms_x, s.rms_y);
    s.peak_x = peak_x_;
    s.peak_y = peak_y_;
    return s;
}

GuideStats guide_stats(std::span<const GuideError> errors)
{
    // Two passes over a span: the mean first, so large offsets lose no precision.
    GuideStats s;
    s.frames = static_cast<int>(errors.size());
    if (errors.empty())
        return s;
    double mx = 0, my = 0;
    for (const GuideError& e : errors) {
        mx += e.dx;
        my += e.dy;
        s.peak_x = std::max(s.peak_x, std::fabs(e.dx));
        s.peak_y = std::max(s.peak_y, std::fabs(e.dy));
    }
    mx /= s.frames;
    my /= s.frames;
    double vx = 0, vy = 0;
    for (const GuideError& e : errors) {
        vx += (e.dx - mx) * (e.dx - mx);
        vy += (e.dy - my) * (e.dy - my);
    }
    s.rms_x = std::sqrt(vx / s.frames);
    s.rms_y = std::sqrt(vy / s.frames);
    s.rms_total = std::hypot(s.rms_x, s.rms_y);
    return s;
}

PixelScale guide_pixel_scale(double focal_length_inches)
{
    PixelScale scale;
    // Zero, negative, NaN and infinite focal lengths all leave the scale unknown. Example: 20 in
    // is 508 mm, giving 0.0116/508 x 206264.8, about 4.71 arcsec/px in x and 9.10 in y.
    if (!(focal_length_inches > 0) || !std::isfinite(focal_length_inches))
        return scale;
    const double focal_mm = focal_length_inches * MM_PER_INCH;
    scale.known = true;
    scale.x = GUIDE_PIXEL_WIDTH_MM / focal_mm * ARCSEC_PER_RADIAN;
    scale.y = GUIDE_PIXEL_HEIGHT_MM / focal_mm * ARCSEC_PER_RADIAN;
    return scale;
}

GuideStats in_arcseconds(const GuideStats& stats, const PixelScale& scale)
{
    GuideStats s = stats;
    s.rms_x *= scale.x;
    s.rms_y *= scale.y;
    // The total is rebuilt from the scaled axes because x and y use different scales.
    s.rms_total = std::hypot(s.rms_x, s.rms_y);
    s.peak_x *= scale.x;
    s.peak_y *= scale.y;
    return s;
}
