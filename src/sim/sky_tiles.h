// The sky as a grid of star fields. The pointing chooses a tile of the sky (bands of declination,
// each cut into tiles of right ascension of about the same width), and within it the fields lie
// side by side along the sensor's axes, so a slew longer than a field brings the next one in. Each
// field's stars come from its own seed, so a pointing always shows the same stars and a GoTo to
// another object shows different ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "sim/sky_motion.h"

struct SimStar {
    double x = 0, y = 0;    // sensor column and full-frame row of its centre when the sky is still
    double flux = 0;        // ADU per second over all pixels of both fields
};

// A field's extent: the sensor with a margin on every side. Field (0, 0) starts at
// (-MARGIN_X, -MARGIN_Y); field (i, j) lies i field widths to the right and j heights down.
constexpr double SENSOR_W = 752, SENSOR_H = 580;
constexpr double MARGIN_X = 150, MARGIN_Y = 300;
constexpr double FIELD_W = SENSOR_W + 2 * MARGIN_X, FIELD_H = SENSOR_H + 2 * MARGIN_Y;

// The tile of the sky that POINTING falls in, for tiles of TILE_DEGREES (above 0).
struct SkyTile {
    int band = 0;   // declination band from the south pole
    int ra = 0;     // tile of right ascension within the band
    auto operator<=>(const SkyTile&) const = default;
};
SkyTile sky_tile(const SkyPointing& pointing, double tile_degrees);

// What a star field holds: how many stars, how bright.
struct StarFieldParams {
    double star_count = 150;          // stars over the sensor's area
    double star_brightest = 300000;   // ADU per second of the brightest star
    double star_magnitudes = 8;       // magnitude range
};
// A field of stars over FIELD_W x FIELD_H from (-MARGIN_X, -MARGIN_Y), drawn from SEED.
std::vector<SimStar> star_field(const StarFieldParams& params, uint64_t seed);

// The stars of field (I, J) of TILE, made once and kept (a bounded number of fields; a field
// handed out stays valid while its holder keeps it, also when the cache lets it go).
using StarList = std::shared_ptr<const std::vector<SimStar>>;
class SkyTiles {
public:
    SkyTiles(const StarFieldParams& params, uint64_t seed) : params_(params), seed_(seed) {}
    StarList field(const SkyTile& tile, int i, int j);

private:
    static constexpr size_t MAX_KEPT = 64;
    StarFieldParams params_;
    uint64_t seed_;
    std::map<std::tuple<int, int, int, int>, StarList> kept_;
};
