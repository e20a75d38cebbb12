// Statistics of guiding errors, without program state: the RMS of each axis and of both (about
// the mean, so a steady offset from the reference is not counted as scatter), and the peak, over
// the whole run (added up frame by frame) or over any span of frames; and the guide frame's pixel
// scale in arcseconds when the focal length is known.
#pragma once
#include <span>

// One measured guide frame: the error in x and y, guide-frame pixels.
struct GuideError {
    double dx = 0, dy = 0;
};

struct GuideStats {
    int frames = 0;
    double rms_x = 0, rms_y = 0, rms_total = 0;   // rms_total = sqrt(rms_x^2 + rms_y^2)
    double peak_x = 0, peak_y = 0;                // the largest |dx| and |dy|
};

// The statistics of ERRORS (nothing counted for an empty span).
GuideStats guide_stats(std::span<const GuideError> errors);

// The same, one frame at a time, for a run of any length.
class RunningGuideStats {
public:
    void add(const GuideError& e);
    void clear() { *this = {}; }
    GuideStats stats() const;

private:
    int n_ = 0;
    double sum_x_ = 0, sum_y_ = 0, sum_xx_ = 0, sum_yy_ = 0, peak_x_ = 0, peak_y_ = 0;
};

// Arcseconds per guide-frame pixel. A guide frame's column is a sensor column (11.6 um) and its
// row a field row of two sensor rows (22.4 um); the focal length is kept in inches.
struct PixelScale {
    bool known = false;    // a focal length above 0 was given
    double x = 0, y = 0;   // arcseconds per pixel along x and y
};
PixelScale guide_pixel_scale(double focal_length_inches);
// STATS in arcseconds: every figure scaled by its axis (the total from the scaled axes).
GuideStats in_arcseconds(const GuideStats& stats, const PixelScale& scale);
