#include "star_size.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {
constexpr double GAUSS_FWHM_PER_SIGMA = 2.3548200450309493;   // 2 sqrt(2 ln 2)
// The HFR's growth curve places each pixel's light at SUB x SUB points across the pixel.
constexpr int SUB = 4;
// Samples at or above this share of the peak describe the core the FWHM is fitted to.
constexpr double CORE_SHARE = 0.2;
// The centroid weighs the light above this share of the peak.
constexpr double CENTROID_SHARE = 0.25;

struct Clipped {
    int x0, y0, x1, y1;
    bool clipped;
};

Clipped clip(const PlaneView& plane, const StarBox& b)
{
    Clipped c{std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, plane.width - 1), std::min(b.y1, plane.height - 1),
              false};
    c.clipped = c.x0 != b.x0 || c.y0 != b.y0 || c.x1 != b.x1 || c.y1 != b.y1;
    return c;
}

// The radius inside which the light of the box reaches HALF, from the light of every pixel spread
// over SUB x SUB points.
double half_flux_radius(const PlaneView& plane, const Clipped& c, double background, double cx, double cy,
                        double row_scale, double half)
{
    std::vector<std::pair<double, double>> points;   // radius squared, light
    points.reserve(static_cast<size_t>((c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1) * SUB * SUB));
    for (int y = c.y0; y <= c.y1; ++y)
        for (int x = c.x0; x <= c.x1; ++x) {
            const double share = (plane.at(x, y) - background) / (SUB * SUB);
            for (int j = 0; j < SUB; ++j)
                for (int i = 0; i < SUB; ++i) {
                    const double dx = x - 0.5 + (i + 0.5) / SUB - cx;
                    const double dy = (y - 0.5 + (j + 0.5) / SUB - cy) * row_scale;
                    points.emplace_back(dx * dx + dy * dy, share);
                }
        }
    std::sort(points.begin(), points.end());
    double sum = 0, last_r = 0;
    for (const auto& [r2, light] : points) {
        const double r = std::sqrt(r2);
        if (sum + light >= half && light > 0)
            return last_r + (r - last_r) * (half - sum) / light;
        sum += light;
        last_r = r;
    }
    return last_r;
}

// The FWHM of a Gaussian fitted to the core: ln(excess) against r^2, each sample weighted by its
// excess squared (the log of a faint sample is the noisy one), within REACH of the centroid (a
// neighbour in the box is not the star's core). Saturated samples are left out;
// the pixel's own width (a variance of 1/12) is taken off. 0 when the core has no slope.
double core_fwhm(const PlaneView& plane, const Clipped& c, double background, double cx, double cy, double row_scale,
                 double peak, double reach)
{
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int y = c.y0; y <= c.y1; ++y)
        for (int x = c.x0; x <= c.x1; ++x) {
            const uint16_t v = plane.at(x, y);
            const double e = v - background;
            if (v >= STAR_SATURATION || e < CORE_SHARE * peak || e <= 0)
                continue;
            const double dy = (y - cy) * row_scale;
            const double r2 = (x - cx) * (x - cx) + dy * dy;
            if (r2 > reach * reach)
                continue;
            const double w = e * e, l = std::log(e);
            sw += w;
            sx += w * r2;
            sy += w * l;
            sxx += w * r2 * r2;
            sxy += w * r2 * l;
        }
    const double det = sw * sxx - sx * sx;
    if (sw <= 0 || det <= 0)
        return 0;
    const double slope = (sw * sxy - sx * sy) / det;
    if (slope >= 0)
        return 0;
    const double variance = std::max(-1.0 / (2.0 * slope) - 1.0 / 12.0, 0.0);
    return GAUSS_FWHM_PER_SIGMA * std::sqrt(variance);
}
}

StarSize measure_star_size(const PlaneView& plane, StarBox box, double background, double row_scale)
{
    StarSize s;
    const Clipped c = clip(plane, box);
    if (c.x0 > c.x1 || c.y0 > c.y1) {
        s.status = StarSizeStatus::EmptyBox;
        return s;
    }
    s.clipped = c.clipped;
    double brightest = 0;
    for (int y = c.y0; y <= c.y1; ++y)
        for (int x = c.x0; x <= c.x1; ++x) {
            const uint16_t v = plane.at(x, y);
            const double e = v - background;
            s.flux += e;
            brightest = std::max(brightest, e);
            s.saturated = s.saturated || v >= STAR_SATURATION;
        }
    if (brightest <= 0 || s.flux <= 0)
        return s;
    // The centroid of the light above a share of the peak: the noise of a large box and the
    // faint neighbours in it do not pull it off the star.
    double weight = 0, wx = 0, wy = 0;
    for (int y = c.y0; y <= c.y1; ++y)
        for (int x = c.x0; x <= c.x1; ++x) {
            const double w = plane.at(x, y) - background - CENTROID_SHARE * brightest;
            if (w > 0) {
                weight += w;
                wx += w * x;
                wy += w * y;
            }
        }
    if (weight <= 0)
        return s;
    s.status = StarSizeStatus::Measured;
    s.peak = brightest;
    s.x = wx / weight;
    s.y = wy / weight;
    s.hfr = half_flux_radius(plane, c, background, s.x, s.y, row_scale, s.flux / 2);
    s.fwhm = core_fwhm(plane, c, background, s.x, s.y, row_scale, brightest, 2.5 * s.hfr + 1.5);
    return s;
}

bool find_focus_star(const PlaneView& plane, double background, int margin, double min_excess, int& x, int& y)
{
    margin = std::max(margin, 1);
    double best = min_excess;
    bool found = false;
    for (int cy = margin; cy < plane.height - margin; ++cy)
        for (int cx = margin; cx < plane.width - margin; ++cx) {
            const uint16_t middle = plane.at(cx, cy);
            double sum = 0, centre = middle - background;
            bool saturated = false, peak = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const uint16_t v = plane.at(cx + dx, cy + dy);
                    saturated = saturated || v >= STAR_SATURATION;
                    peak = peak && v <= middle;
                    sum += v - background;
                }
            // A star's peak, not the wing of a saturated star; and a hot pixel holds nearly all
            // the light of its 3 x 3, where a star shares it.
            if (saturated || !peak || sum <= best || centre > 0.7 * sum)
                continue;
            best = sum;
            x = cx;
            y = cy;
            found = true;
        }
    return found;
}

double plane_median(const PlaneView& plane)
{
    std::vector<uint16_t> all(plane.samples, plane.samples + static_cast<size_t>(plane.width) * plane.height);
    if (all.empty())
        return 0;
    std::nth_element(all.begin(), all.begin() + all.size() / 2, all.end());
    return all[all.size() / 2];
}
