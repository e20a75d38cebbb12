// Guide pulses measured on the simulator's truth log: a training pulse moves the star for as long
// as it was asked to, on the LX200 and through the control box at 300 baud (where the first pulse
// follows the box's exercise bytes still on the line).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "camera/sequence_state.h"
#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "sky_run.h"

namespace {
// A guide rate of 2 px/s on both axes (on a still sky: no drift, no backlash).
const char* const PULSE_SKY = "seeing_fwhm = 3\nmount.guide_rate_x = 2\nmount.guide_rate_y = 2\n";

struct Move {
    double start_ms, end_ms, distance;
};

// The moves of the truth log: on a still sky the star only moves between the rows a move's start
// and end write (the rows off the whole second), which come in pairs.
std::vector<Move> moves(const std::vector<TruthRow>& rows)
{
    std::vector<TruthRow> edges;
    for (const TruthRow& r : rows)
        if (std::fmod(r.t_ms, 1000.0) != 0.0)
            edges.push_back(r);
    std::vector<Move> out;
    for (size_t i = 0; i + 1 < edges.size(); i += 2)
        out.push_back({edges[i].t_ms, edges[i + 1].t_ms,
                       std::hypot(edges[i + 1].x - edges[i].x, edges[i + 1].y - edges[i].y)});
    return out;
}

// The interface: 'b' the control box, 'l' the LX200.
class GuidePulseSkyTest : public SkyRun, public testing::WithParamInterface<char> {};

TEST_P(GuidePulseSkyTest, EveryOneSecondTrainingPulseMovesTheStarOneSecondAtTheGuideRate)
{
    const char interface = GetParam();
    start(STILL_SKY + PULSE_SKY);
    telescope = interface;
    slewdefault = 1;
    hystx = hysty = 0;
    star_mask = 8;
    exp_range = 's';
    exp_value = 1;
    focus_stretch = 16;
    save_settings();
    picture_and_pick();
    run_script("command CmTrainGuide");
    int sx = 0, sy = 0, bx = 0, by = 0;
    ASSERT_TRUE(training_message(sx, sy, bx, by)) << transcript();   // the training ran through
    const std::vector<Move> all = moves(truth());
    ASSERT_GE(all.size(), 8u);
    // The last eight moves are the training's n, n, s, s, e, e, w, w.
    for (size_t i = all.size() - 8; i < all.size(); ++i) {
        const Move& m = all[i];
        std::printf("%c pulse %zu: %.1f ms, %.3f px\n", interface, i, m.end_ms - m.start_ms, m.distance);
        EXPECT_NEAR(m.end_ms - m.start_ms, 1000.0, 20.0) << "pulse " << i;
        EXPECT_NEAR(m.distance, 2.0, 0.04) << "pulse " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Interfaces, GuidePulseSkyTest, testing::Values('b', 'l'),
                         [](const testing::TestParamInfo<char>& param_info) {
                             return std::string(param_info.param == 'b' ? "ControlBox" : "Lx200");
                         });
}
