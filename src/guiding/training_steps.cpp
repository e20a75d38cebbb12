/*
 * Guide training as pure functions: the eight pulses of a run, then the mount's rates and backlash
 * from the star positions recorded after them. training_positions picks the used entries out of
 * the nine-entry record, training_results computes on them, and the record overload chains the
 * two.
 */
#include "training_steps.h"

#include <algorithm>
#include <cstdlib>

std::array<TrainingPulse, 8> training_pulses(int T, int hystx, int hysty, const DirectionLetters& letters)
{
    // Example: T=2 and hysty=3 give 2000 - 300 = 1700 ms for each Dec pulse.
    const int dec_ms = T * 1000 - hysty * 100;
    const int ra_ms = T * 1000 - hystx * 100;
    return {{{letters.n, dec_ms}, {letters.n, dec_ms}, {letters.s, dec_ms}, {letters.s, dec_ms},
             {letters.e, ra_ms}, {letters.e, ra_ms}, {letters.w, ra_ms}, {letters.w, ra_ms}}};
}

TrainingPositions training_positions(const TrainingRecord& record)
{
    TrainingPositions p;
    // record[0] is the start and record[1..4] follow the Dec pulses, so y[1..5] come from
    // record[0..4] and x[1..5] from record[4..8].
    for (int i = 1; i <= 5; ++i) {
        p.y[i] = record[i - 1].y;
        p.x[i] = record[i + 3].x;
    }
    return p;
}

TrainingResults training_results(const TrainingPositions& p, int T)
{
    TrainingResults r;
    // A T of zero or less is treated as 1, so none of the divisions below can divide by zero.
    const int t = T > 0 ? T : 1;
    r.slewx = (std::abs(p.x[2] - p.x[3]) + std::abs(p.x[4] - p.x[5])) / (2 * t);
    r.backlashx = (std::abs(p.x[1] - p.x[5]) + std::abs(p.x[2] - p.x[4])) / (2 * t);
    r.slewy = std::max(std::abs(p.y[2] - p.y[3]), std::abs(p.y[4] - p.y[5])) / t;
    r.backlashy = std::max(std::abs(p.y[2] - p.y[4]), std::abs(p.y[1] - p.y[5])) / t;
    return r;
}

TrainingResults training_results(const TrainingRecord& record, int T)
{
    return training_results(training_positions(record), T);
}
