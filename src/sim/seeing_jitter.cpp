/*
 * Gives the mean seeing displacement over one exposure window, with rms jitter_1s/sqrt(seconds)
 * and windows shorter than SEEING_MOMENT_US counted as that long; a seed mixed from the window's
 * start and length makes each window repeatable.
 */
#include "seeing_jitter.h"

#include <algorithm>
#include <cmath>

#include "sim/sim_random.h"

SkyOffset seeing_offset(double jitter_1s, uint64_t seed, int64_t t_us, int64_t dt_us)
{
    if (jitter_1s <= 0)
        return {};
    const double seconds = std::max(dt_us, SEEING_MOMENT_US) / 1e6;
    const double rms = jitter_1s / std::sqrt(seconds);
    SimRandom random(mix_seed(seed, {0x5ee1, static_cast<uint64_t>(t_us), static_cast<uint64_t>(dt_us)}));
    SkyOffset o;
    o.x_px = rms * random.normal();
    o.y_rows = rms * random.normal() / 2;
    return o;
}
