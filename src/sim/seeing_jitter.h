// The seeing's motion of the star image. The air moves the image of every star together, a new
// displacement every moment; an exposure sees the average over its moments, so the motion
// averages down with exposure as it does on a real sky. The strength is given as the rms a
// one-second exposure sees along each axis of the sensor.
#pragma once
#include <cstdint>

#include "sim/sky_motion.h"

// The shortest stretch of time the image holds still: shorter stretches all see its motion.
constexpr int64_t SEEING_MOMENT_US = 50000;

// The mean displacement of the image over [T_US, T_US + DT_US] for seeing of JITTER_1S pixels rms
// in one second: independent for every stretch, with an rms of JITTER_1S * sqrt(1 s / DT) (DT at
// least SEEING_MOMENT_US). x in pixels, y in field rows (a field row is two sensor rows).
SkyOffset seeing_offset(double jitter_1s, uint64_t seed, int64_t t_us, int64_t dt_us);
