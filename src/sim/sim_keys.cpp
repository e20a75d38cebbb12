/*
 * Holds the table of keys a simulator configuration may set, each with the inclusive range that
 * SimConfig::take accepts, and looks keys up by exact name. The table is a function-local static,
 * built on the first call and shared by every later one, so the pointers that find_sim_key returns
 * into it stay valid for the rest of the program.
 */
#include "sim_keys.h"

const std::vector<SimKey>& sim_keys()
{
    // Bounds are inclusive: take refuses only values below min or above max, so "sub_steps = 1"
    // and "mount.dec_degrees = -90" are accepted. lens_cap takes any value in [0, 1], and SkyField
    // lets light in only when it is exactly 0.
    static const std::vector<SimKey> keys = {
        // Sky and camera.
        {"star_count", 0, 1000},
        {"star_brightest", 0, 1e7},
        {"star_magnitudes", 0, 15},
        {"seeing_fwhm", 0.5, 20},
        {"best_focus", -1e5, 1e5},
        {"defocus_per_step", 0, 1},
        {"sky_background", 0, 65535},
        {"bias", 0, 65535},
        {"read_noise", 0, 1000},
        {"electrons_per_adu", 0.01, 100},
        {"dark_current", 0, 10000},
        {"hot_pixel_fraction", 0, 0.1},
        {"hot_pixel_factor_min", 0, 10000},
        {"hot_pixel_factor_max", 0, 10000},
        {"vignetting", 0, 1},
        {"field_gain_ratio", 0, 2},
        {"lens_cap", 0, 1},
        {"sub_steps", 1, 50},
        {"seeing_jitter", 0, 5},
        {"sky.tile_degrees", 0, 90},
        // The star field follows an INDI mount's reported pointing at this plate scale.
        {"sky.follow_indi", 0, 1},
        {"sky.focal_length_mm", 1, 100000},
        {"sky.pixel_size_um", 0.1, 100},
        {"transfer_binned_ms", 0, 60000},
        {"transfer_field_ms", 0, 60000},
        {"transfer_window_ms", 0, 60000},
        // Mount and control box.
        {"mount.guide_rate_x", 0, 100},
        {"mount.guide_rate_y", 0, 100},
        {"mount.centre_factor", 1, 1000},
        {"mount.find_factor", 1, 1000},
        {"mount.slew_factor", 1, 1000},
        {"mount.backlash_x", 0, 1000},
        {"mount.backlash_y", 0, 1000},
        {"mount.drift_x", -100, 100},
        {"mount.drift_y", -100, 100},
        {"mount.drift_y_reverse", 0, 1e6},
        {"mount.pe_amplitude", 0, 1000},
        {"mount.pe_period", 1, 1e6},
        {"mount.pe_amplitude2", 0, 1000},
        {"mount.flip_ew", 0, 1},
        {"mount.flip_ns", 0, 1},
        {"mount.focus_start", -1e5, 1e5},
        {"mount.focus_backlash", 0, 10000},
        {"mount.focus_fast", 0, 10000},
        {"mount.focus_slow", 0, 10000},
        {"mount.goto_rate", 0.01, 100},
        {"mount.ra_hours", 0, 24},
        {"mount.dec_degrees", -90, 90},
        {"sky.cloud_start", -1e9, 1e9},
        {"sky.cloud_length", 0, 1e9},
        {"sky.cloud_every", 0, 1e9},
        {"sky.cloud_transparency", 0, 1},
    };
    return keys;
}

const SimKey* find_sim_key(const std::string& name)
{
    // Exact, case-sensitive comparison with each name in table order; a misspelled name gives
    // nullptr, which take turns into a note.
    for (const SimKey& key : sim_keys())
        if (name == key.name)
            return &key;
    return nullptr;
}
