/*
 * Fits star size against focuser position by fitting a least-squares parabola to size squared in a
 * normalised coordinate u. Outliers are then left out one at a time: each kept point is tested
 * against the fit of the others. From the final parabola it reads the minimum, the size there and
 * the curvature in real positions, then judges the status by how many points lie on each side and
 * by R². fit_squares serves both the outlier tests and the final fit, and size_at turns a parabola
 * value back into a size.
 */
#include "focus_curve.h"

#include <algorithm>
#include <cmath>

namespace {
struct Parabola {
    double a = 0, b = 0, c = 0;   // y = a u^2 + b u + c, u = (x - centre) / scale
    bool ok = false;
};

// Least squares of size^2 against position over the points kept.
Parabola fit_squares(const std::vector<FocusPoint>& pts, const std::vector<bool>& kept, double centre, double scale)
{
    // s[k] sums u^k for k = 0..4, and t sums y, u·y and u²·y, with y the size squared.
    double s[5] = {}, t[3] = {};
    for (size_t i = 0; i < pts.size(); ++i) {
        if (!kept[i])
            continue;
        const double u = (pts[i].position - centre) / scale, y = pts[i].size * pts[i].size;
        double p = 1;
        for (int k = 0; k < 5; ++k, p *= u)
            s[k] += p;
        t[0] += y;
        t[1] += u * y;
        t[2] += u * u * y;
    }
    // Normal equations [s0 s1 s2; s1 s2 s3; s2 s3 s4] (c b a) = (t0 t1 t2), by Cramer's rule.
    const auto det3 = [](double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
                         double m22) {
        return m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
    };
    const double d = det3(s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]);
    Parabola p;
    // A near-zero determinant, as when the kept points lie at fewer than three distinct positions,
    // leaves ok false.
    if (std::fabs(d) < 1e-12)
        return p;
    p.c = det3(t[0], s[1], s[2], t[1], s[2], s[3], t[2], s[3], s[4]) / d;
    p.b = det3(s[0], t[0], s[2], s[1], t[1], s[3], s[2], t[2], s[4]) / d;
    p.a = det3(s[0], s[1], t[0], s[1], s[2], t[1], s[2], s[3], t[2]) / d;
    p.ok = true;
    return p;
}

double size_at(const Parabola& p, double u)
{
    // Negative parabola values are clamped to zero before the square root.
    return std::sqrt(std::max(0.0, p.a * u * u + p.b * u + p.c));
}

double median(std::vector<double> v)
{
    // Works on a copy and takes the upper middle for even counts. The vector must not be empty,
    // which holds here because at least three of five or more points stay kept.
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}
}

CurveFit fit_focus_curve(const std::vector<FocusPoint>& points)
{
    CurveFit fit;
    // kept is filled for every point even when the fit stops early, so callers can index it per
    // point.
    fit.kept.assign(points.size(), true);
    if (static_cast<int>(points.size()) < MIN_CURVE_POINTS)
        return fit;
    double lo = points.front().position, hi = lo;
    for (const FocusPoint& p : points) {
        lo = std::min(lo, p.position);
        hi = std::max(hi, p.position);
    }
    // Centring and halving the range puts u in -1..1 and keeps u⁴ sums well scaled. For example,
    // positions 1000..1400 give centre 1200, scale 200, and 1100 becomes u = -0.5. The 1e-9 floor
    // avoids dividing by zero when all positions are equal.
    const double centre = (lo + hi) / 2, scale = std::max((hi - lo) / 2, 1e-9);
    Parabola curve = fit_squares(points, fit.kept, centre, scale);
    // Leave out the point that stands furthest from the curve of the others, while it stands
    // further than four times their typical distance (and more than 5 % of its size), keeping at
    // least three quarters of the points.
    const int most_outliers = static_cast<int>(points.size()) / 4;
    for (int dropped = 0; curve.ok && dropped < most_outliers; ++dropped) {
        size_t worst = points.size();
        double worst_ratio = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            if (!fit.kept[i])
                continue;
            std::vector<bool> others = fit.kept;
            others[i] = false;
            const Parabola without = fit_squares(points, others, centre, scale);
            if (!without.ok)
                continue;
            std::vector<double> residuals;
            for (size_t j = 0; j < points.size(); ++j)
                if (others[j])
                    residuals.push_back(
                        std::fabs(points[j].size - size_at(without, (points[j].position - centre) / scale)));
            // 1.4826 times the median absolute residual is a robust spread estimate. It is floored
            // at 0.1 % of the point's size, so a near-perfect fit does not flag tiny deviations.
            const double typical = std::max(1.4826 * median(residuals), 1e-3 * points[i].size);
            const double r = std::fabs(points[i].size - size_at(without, (points[i].position - centre) / scale));
            if (r > 4 * typical && r > 0.05 * points[i].size && r / typical > worst_ratio) {
                worst_ratio = r / typical;
                worst = i;
            }
        }
        // No point passes all three tests, so the outlier search stops early.
        if (worst == points.size())
            break;
        fit.kept[worst] = false;
        curve = fit_squares(points, fit.kept, centre, scale);
    }
    if (!curve.ok)
        return fit;
    // A parabola in size squared that opens downwards or is flat has no minimum to focus at.
    if (curve.a <= 0) {
        fit.status = CurveStatus::NoMinimum;
        return fit;
    }
    // The vertex u = -b/2a is turned back into a position. Dividing a by scale² gives the
    // curvature per real step, since u = (x - centre)/scale.
    const double u_best = -curve.b / (2 * curve.a);
    fit.best_position = centre + u_best * scale;
    fit.best_size = size_at(curve, u_best);
    fit.curvature = curve.a / (scale * scale);
    double mean = 0;
    int n = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (fit.kept[i]) {
            mean += points[i].size;
            ++n;
        }
    mean /= n;
    double residual = 0, spread = 0;
    int below = 0, above = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!fit.kept[i])
            continue;
        const double r = points[i].size - size_at(curve, (points[i].position - centre) / scale);
        residual += r * r;
        spread += (points[i].size - mean) * (points[i].size - mean);
        // Points are counted strictly on each side. Fewer than two on either side is reported as
        // MinimumOutside, which is checked before quality.
        below += points[i].position < fit.best_position;
        above += points[i].position > fit.best_position;
    }
    // If all kept sizes are equal, spread is zero and quality is 0, which fails MIN_CURVE_QUALITY.
    fit.quality = spread > 0 ? 1 - residual / spread : 0;
    if (below < 2 || above < 2)
        fit.status = CurveStatus::MinimumOutside;
    else if (fit.quality < MIN_CURVE_QUALITY)
        fit.status = CurveStatus::PoorFit;
    else
        fit.status = CurveStatus::Fitted;
    return fit;
}

const char* curve_status_text(CurveStatus status)
{
    switch (status) {
    case CurveStatus::Fitted: return "fitted";
    case CurveStatus::TooFewPoints: return "too few good frames for a curve";
    case CurveStatus::NoMinimum: return "the curve has no minimum";
    case CurveStatus::MinimumOutside: return "the curve's minimum lies outside the range measured";
    case CurveStatus::PoorFit: return "the points do not follow a focus curve";
    }
    // Reached only for a value outside the listed statuses.
    return "";
}
