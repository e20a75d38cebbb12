// The default simulated night (seed 1), measured from the simulator's truth log: unguided, the
// sky drifts far enough that guiding matters; trained and guided with the LX200, the star stays
// within reach of the floor the seeing sets, which no guider can beat: each guide frame sees the
// star displaced by the seeing, and every correction of it moves the mount by as much.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "camera/sequence_state.h"
#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "guiding/guide_log.h"
#include "sky_run.h"

namespace {
class DefaultNightTest : public SkyRun {
protected:
    // The user's settings: an LX200, 1-second training pulses, star mask 8, 1-second guide frames
    // shown without stretch; and a pick on a bright star, as a user picks it by eye (the default
    // night's stars are sharp: their neighbours in a binned picture hold little of the peak).
    void settings()
    {
        neighbour_percent_ = 5;
        guiding_settings('l', 1);
    }

    // Spread of the true offset about its mean, sampled every second from FROM_MS to TO_MS.
    TruthStats spread(double from_ms, double to_ms) const
    {
        const auto rows = truth();
        double n = 0, mx = 0, my = 0, sx = 0, sy = 0;
        for (double t = from_ms; t <= to_ms; t += 1000.0) {
            const TruthRow r = at(rows, t);
            ++n;
            mx += r.x;
            my += r.y;
            sx += r.x * r.x;
            sy += r.y * r.y;
        }
        TruthStats s;
        s.samples = static_cast<int>(n);
        if (n > 0) {
            mx /= n;
            my /= n;
            s.rms_x = std::sqrt(std::max(0.0, sx / n - mx * mx));
            s.rms_y = std::sqrt(std::max(0.0, sy / n - my * my));
        }
        return s;
    }
};

TEST_F(DefaultNightTest, DriftsUnguidedAndGuidingHoldsTheStarNearTheSeeingFloor)
{
    // The default night, focused first (it starts out of focus for the focusing demo).
    start("mount.focus_start = 0\n");
    settings();

    picture_and_pick();
    run_script("command CmTrainGuide");
    int sx = 0, sy = 0, bx = 0, by = 0;
    ASSERT_TRUE(training_message(sx, sy, bx, by)) << transcript();

    picture_and_pick();
    camera().record_commands(true);
    const double t0 = log_time_ms();
    run_script("at 1200000 key\ncommand CmStartGuide");
    const double t1 = log_time_ms();
    const int guide_frames = guide_frames_read();
    // The first half minute settles the Dec backlash and the reference.
    const TruthStats about_reference = stats(t0 + 2000, t0 + 30000, t1);
    const TruthStats guided = spread(t0 + 30000, t1);
    // Then ten minutes without guiding.
    const double u0 = log_time_ms();
    run_script("wait 600000\ncommand CmCheckBinnedFrame");   // the picture brings the truth log up to date
    const TruthStats unguided = stats(u0, u0, u0 + 600000);
    // The seeing's rms in a 1-s guide frame: the key's value in pixels, half of it in field rows.
    const double floor_x = 0.2, floor_y = 0.1;
    std::printf("default night: unguided %.1f px in 10 min; training slewx %d slewy %d backlashx %d backlashy %d;\n"
                "guided 20 min: rms x %.3f px, y %.3f rows (%.2f and %.2f times the seeing's %.2f and %.2f);\n"
                "from the reference: rms x %.3f, y %.3f, max %.3f\n",
                unguided.max_dist, sx, sy, bx, by, guided.rms_x, guided.rms_y, guided.rms_x / floor_x,
                guided.rms_y / floor_y, floor_x, floor_y, about_reference.rms_x, about_reference.rms_y,
                about_reference.max_dist);
    EXPECT_GE(unguided.max_dist, 10.0);
    // The simulated mount guides at 2 px/s in RA and 1 row/s in Dec with 1.5 rows of Dec backlash.
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 1);
    EXPECT_LE(guided.rms_x, 1.3 * floor_x);
    EXPECT_LE(guided.rms_y, 1.3 * floor_y);
    EXPECT_GT(guided.samples, 1000);
    // The guide log has a row for every guide frame after the reference frame.
    std::ifstream log(guide_log_path());
    std::string line;
    int rows = 0;
    bool in_guiding = false;
    while (std::getline(log, line)) {
        in_guiding = in_guiding || line.rfind("Guiding Begins at ", 0) == 0;
        rows += in_guiding &&
                (line.find(",\"Mount\",") != std::string::npos || line.find(",\"DROP\",") != std::string::npos);
    }
    EXPECT_EQ(rows, guide_frames - 1);
}
}
