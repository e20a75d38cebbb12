// The simulated night stilled: the default simulator drifts, has periodic error and Dec
// backlash, jitters with the seeing, shows another star field at every pointing and starts with
// the focuser away from focus. Tests that
// measure against a still sky (or set some of these motions themselves) start from these keys;
// a later line of a configuration overrides an earlier one.
#pragma once
#include <string>

#include "sim/mount_model.h"

inline const std::string STILL_SKY =
    "mount.drift_x = 0\n"
    "mount.drift_y = 0\n"
    "mount.pe_amplitude = 0\n"
    "mount.pe_amplitude2 = 0\n"
    "mount.backlash_y = 0\n"
    "seeing_jitter = 0\n"
    "sky.tile_degrees = 0\n"
    "mount.focus_start = 0\n"
    "mount.focus_backlash = 0\n";

// The mount of a still sky, for tests that build the mount model themselves.
inline MountParams still_mount()
{
    MountParams p;
    p.drift_x = p.drift_y = 0;
    p.pe_amplitude = p.pe_amplitude2 = 0;
    p.backlash_y = 0;
    p.focus_start = 0;
    p.focus_backlash = 0;
    return p;
}
