/*
 * Maps a pointing to a sky tile, draws seeded star fields and keeps the fields it has made in a
 * small cache. sky_tile cuts declination into bands of tile_degrees and each band into
 * right-ascension tiles, sized by the cosine at the band's middle. SkyTiles::field derives a seed
 * from the tile and field indices with mix_seed and draws that field with star_field, so for the
 * same seed and parameters the same indices give the same stars.
 */
#include "sky_tiles.h"

#include <algorithm>
#include <cmath>

#include "sim/sim_random.h"

SkyTile sky_tile(const SkyPointing& pointing, double tile_degrees)
{
    const double dec = std::clamp(pointing.dec_degrees, -90.0, 90.0);
    const int bands = std::max(1, static_cast<int>(std::ceil(180.0 / tile_degrees)));
    SkyTile t;
    // At 0.5 degrees there are 360 bands; declination 90 gives 180 / 0.5 = 360, so min keeps the
    // pole in band 359.
    t.band = std::min(bands - 1, static_cast<int>((dec + 90.0) / tile_degrees));
    // A band holds as many tiles as its circumference at its middle has room for.
    const double middle = -90.0 + (t.band + 0.5) * tile_degrees;
    // At 0.5 degrees, band 180 has its middle at 0.25 and gets 719 tiles; toward the poles the
    // cosine falls, but at least one tile remains.
    const int across = std::max(1, static_cast<int>(360.0 * std::cos(middle * M_PI / 180.0) / tile_degrees));
    // The double fmod also wraps negative hours: -1 h gives -15 + 360 = 345 degrees.
    const double ra_degrees = std::fmod(std::fmod(pointing.ra_hours * 15.0, 360.0) + 360.0, 360.0);
    t.ra = std::min(across - 1, static_cast<int>(ra_degrees / 360.0 * across));
    return t;
}

std::vector<SimStar> star_field(const StarFieldParams& params, uint64_t seed)
{
    // Uniform over the area, magnitudes following the rise of star counts with magnitude (about
    // two times more stars per magnitude fainter).
    SimRandom random(seed);
    // star_count is per sensor area, scaled up to the larger field: 150 x 1052 x 1180 / 436160 ≈
    // 426.9, rounded to 427.
    const int count = static_cast<int>(std::max(0.0, params.star_count) * FIELD_W * FIELD_H / (SENSOR_W * SENSOR_H) + 0.5);
    const double top = std::pow(10.0, 0.3 * params.star_magnitudes) - 1;
    std::vector<SimStar> stars;
    stars.reserve(count);
    for (int i = 0; i < count; ++i) {
        SimStar s;
        s.x = -MARGIN_X + random.uniform() * FIELD_W;
        s.y = -MARGIN_Y + random.uniform() * FIELD_H;
        // u = 0 gives magnitude 0 and the brightest flux; u near 1 gives star_magnitudes, where
        // with 8 magnitudes the flux is 10^-3.2 of the brightest.
        const double mag = std::log10(1 + random.uniform() * top) / 0.3;
        s.flux = params.star_brightest * std::pow(10.0, -0.4 * mag);
        stars.push_back(s);
    }
    return stars;
}

StarList SkyTiles::field(const SkyTile& tile, int i, int j)
{
    const auto key = std::make_tuple(tile.band, tile.ra, i, j);
    if (auto it = kept_.find(key); it != kept_.end())
        return it->second;
    // When full, the whole cache is dropped at once; StarLists already handed out keep their
    // vectors alive.
    if (kept_.size() >= MAX_KEPT)
        kept_.clear();
    // Negative field indices pass through int64_t, so -1 becomes a sign-extended 64-bit value.
    const uint64_t field_seed = mix_seed(seed_, {static_cast<uint64_t>(tile.band), static_cast<uint64_t>(tile.ra),
                                                 static_cast<uint64_t>(static_cast<int64_t>(i)),
                                                 static_cast<uint64_t>(static_cast<int64_t>(j))});
    return kept_.emplace(key, std::make_shared<const std::vector<SimStar>>(star_field(params_, field_seed)))
        .first->second;
}
