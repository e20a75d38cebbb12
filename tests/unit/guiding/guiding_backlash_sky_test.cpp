// Backlash compensation on the simulated sky: a Dec axis with 3 rows of slack whose drift reverses
// every 5 minutes, guided with the trained backlash and with the backlash set to 0. The
// compensation must lower the Dec error after each reversal without raising its RMS.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "camera/sequence_state.h"
#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "sky_run.h"

namespace {
const char* const DEC_BACKLASH_SKY =
    "seeing_fwhm = 3\n"
    "mount.guide_rate_x = 2\n"
    "mount.guide_rate_y = 4\n"
    "mount.backlash_y = 3\n"
    "mount.drift_x = 0.05\n"
    "mount.drift_y = 0.025\n"
    "mount.drift_y_reverse = 300\n";

struct DecFigures {
    int trained_backlash = 0;
    double rms_y = 0, rms_x = 0;
    double peak_y = 0;   // the largest Dec error in the minute after a reversal
};

double mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double a : v)
        sum += a;
    return v.empty() ? 0 : sum / v.size();
}

// The RMS about the mean.
double spread(const std::vector<double>& v)
{
    const double m = mean(v);
    double sum = 0;
    for (double a : v)
        sum += (a - m) * (a - m);
    return v.empty() ? 0 : std::sqrt(sum / v.size());
}

class BacklashSkyTest : public SkyRun {
protected:
    // Trains on the sky, keeps the trained backlash (or sets both to 0), guides for 20 minutes
    // and measures the error from the truth log.
    DecFigures guide_through_reversals(bool compensate)
    {
        start(STILL_SKY + DEC_BACKLASH_SKY);
        guiding_settings('l', 1);
        picture_and_pick();
        run_script("command CmTrainGuide");
        DecFigures f;
        int sx = 0, sy = 0, bx = 0;
        EXPECT_TRUE(training_message(sx, sy, bx, f.trained_backlash)) << transcript();
        if (!compensate) {
            backlashx = backlashy = 0;   // as typed into "RA Backlash" and "Dec Backlash"
            save_settings();
        }
        picture_and_pick();
        const double t0 = log_time_ms();
        run_script("at 1200000 key\ncommand CmStartGuide");
        const double t1 = log_time_ms();
        // Errors from where the guider holds the star: its mean true position while guiding.
        const auto rows = truth();
        std::vector<double> times, x, y;
        for (double t = t0 + 2000; t <= t1; t += 1000) {
            times.push_back(t / 1000.0);
            x.push_back(at(rows, t).x);
            y.push_back(at(rows, t).y);
        }
        f.rms_x = spread(x);
        f.rms_y = spread(y);
        const double mean_y = mean(y);
        for (size_t i = 0; i < y.size(); ++i)
            // The drift turns at every multiple of 300 s of the mount's clock (the log's too).
            if (times[i] > 299 && std::fmod(times[i], 300.0) < 60)
                f.peak_y = std::max(f.peak_y, std::fabs(y[i] - mean_y));
        return f;
    }
};

TEST_F(BacklashSkyTest, TrainedDecBacklashLowersTheErrorAfterEachReversal)
{
    const DecFigures on = guide_through_reversals(true);
    // A second program on the same sky: the first one's devices go with its clock.
    TearDown();
    devices_ = DeviceSet{};
    const DecFigures off = guide_through_reversals(false);
    std::printf("Dec backlash %d: compensated rms %.3f peak %.3f (x %.3f); backlash 0: rms %.3f peak %.3f (x %.3f)\n",
                on.trained_backlash, on.rms_y, on.peak_y, on.rms_x, off.rms_y, off.peak_y, off.rms_x);
    EXPECT_NEAR(on.trained_backlash, 3, 1);
    EXPECT_LT(on.peak_y, off.peak_y * 0.8);
    EXPECT_LE(on.rms_y, off.rms_y);
}
}
