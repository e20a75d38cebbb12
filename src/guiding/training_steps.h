// Guide training as a step function, without program state: the eight pulses of a run, and the
// mount's rates and backlash from the star's positions recorded after them.
#pragma once
#include <array>

// The letters sent for north, south, east and west (the settings, swapped or not).
struct DirectionLetters {
    char n, s, e, w;
};

struct TrainingPulse {
    char letter;
    int ms;
};
// The pulses of a run with pulses of T seconds, each less the hysteresis of its axis (HYSTX,
// HYSTY in units of 100 ms): north, north, south, south, east, east, west, west.
std::array<TrainingPulse, 8> training_pulses(int T, int hystx, int hysty, const DirectionLetters& letters);

struct StarPosition {
    int x = 0, y = 0;
};
// The star's guide-frame position before the first pulse and after each of the eight, in whole
// pixels.
using TrainingRecord = std::array<StarPosition, 9>;

// The positions the results are read from: x[1..5] and y[1..5] (index 0 unused). y1 is the start,
// y2 to y5 follow the Dec pulses; x1 is the position after the last Dec pulse, x2 to x5 follow the
// RA pulses.
struct TrainingPositions {
    int x[6] = {};
    int y[6] = {};
};
TrainingPositions training_positions(const TrainingRecord& record);

struct TrainingResults {
    int slewx = 0, slewy = 0, backlashx = 0, backlashy = 0;
};
// The rates and backlash of the positions for training pulses of T seconds, in integer
// arithmetic with truncating division: RA as the average of both directions, Dec as the larger.
TrainingResults training_results(const TrainingPositions& p, int T);
// The same, straight from the record of a run.
TrainingResults training_results(const TrainingRecord& record, int T);
