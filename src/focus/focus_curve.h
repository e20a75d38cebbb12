// The focus curve: star size against focuser position, fitted with a hyperbola
// (size^2 = a (x - best)^2 + c, a parabola in size squared), outliers left out one by one.
// Pure: the points in, the fit out.
#pragma once
#include <vector>

struct FocusPoint {
    double position = 0;   // focuser position, counted steps
    double size = 0;       // half-flux radius, pixels
};

enum class CurveStatus {
    Fitted,
    TooFewPoints,     // fewer than MIN_CURVE_POINTS usable points
    NoMinimum,        // the curve opens downwards or is flat
    MinimumOutside,   // the minimum lies outside the positions measured (or at their end)
    PoorFit,          // the points scatter too far from the curve
};

constexpr int MIN_CURVE_POINTS = 5;
// The least share of the sizes' variance the curve must explain.
constexpr double MIN_CURVE_QUALITY = 0.8;

struct CurveFit {
    CurveStatus status = CurveStatus::TooFewPoints;
    double best_position = 0;   // the curve's minimum
    double best_size = 0;       // the size there
    double curvature = 0;       // size^2 = curvature (x - best_position)^2 + best_size^2
    double quality = 0;         // 1 - residual variance / variance of the sizes kept (R^2)
    std::vector<bool> kept;     // per point: used in the fit (false: an outlier)
};

CurveFit fit_focus_curve(const std::vector<FocusPoint>& points);

const char* curve_status_text(CurveStatus status);
