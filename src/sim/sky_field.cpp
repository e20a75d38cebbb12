/*
 * Renders the expected signal of a region of one field. expected_signal samples the SkyMotion at
 * sub_steps moments for offset, seeing and transparency, fills in dark current and vignetted sky
 * background, and adds the hot pixels whose row has the region's parity. Then, for each sub-step,
 * fields_near finds the star fields that can reach the region and add_stars spreads each star's
 * share of light over the pixels. Stars come from the single seeded field stars_ when tile_degrees
 * is 0, otherwise from the SkyTiles cache, which is mutable so the const rendering path can fill
 * it. Hot pixels are drawn once, in the constructor, from their own seed.
 */
#include "sky_field.h"

#include <algorithm>
#include <cmath>

#include "sim/seeing_jitter.h"
#include "sim/sim_config.h"

namespace {
// A star defocused beyond this FWHM (pixels) is drawn at it: a faint disc either way, and the cost
// of a frame stays bounded wherever the focuser has been driven.
constexpr double MAX_FWHM = 40;

// A coordinate as an int; a sky that has drifted or slewed far away stays far off the sensor.
int whole(double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); }

// Fraction of a Gaussian of rms SIGMA centred on C that falls between A and B.
double band(double a, double b, double c, double sigma)
{
    // The difference of error functions is the Gaussian's integral over [a, b]; a unit pixel
    // centred on a star of sigma 1 gets 0.5 x (erf(0.354) - erf(-0.354)) ≈ 0.383.
    const double k = 1.0 / (sigma * std::sqrt(2.0));
    return 0.5 * (std::erf((b - c) * k) - std::erf((a - c) * k));
}
}

CameraSkyParams CameraSkyParams::from(const SimConfig& c)
{
    // Each field starts at the struct's default, so an absent or refused key keeps it;
    // tile_degrees is read under its "sky." name.
    CameraSkyParams p;
    p.star_count = c.get("star_count", p.star_count);
    p.star_brightest = c.get("star_brightest", p.star_brightest);
    p.star_magnitudes = c.get("star_magnitudes", p.star_magnitudes);
    p.seeing_fwhm = c.get("seeing_fwhm", p.seeing_fwhm);
    p.best_focus = c.get("best_focus", p.best_focus);
    p.defocus_per_step = c.get("defocus_per_step", p.defocus_per_step);
    p.sky_background = c.get("sky_background", p.sky_background);
    p.bias = c.get("bias", p.bias);
    p.read_noise = c.get("read_noise", p.read_noise);
    p.electrons_per_adu = c.get("electrons_per_adu", p.electrons_per_adu);
    p.dark_current = c.get("dark_current", p.dark_current);
    p.hot_pixel_fraction = c.get("hot_pixel_fraction", p.hot_pixel_fraction);
    p.hot_pixel_factor_min = c.get("hot_pixel_factor_min", p.hot_pixel_factor_min);
    p.hot_pixel_factor_max = c.get("hot_pixel_factor_max", p.hot_pixel_factor_max);
    p.vignetting = c.get("vignetting", p.vignetting);
    p.field_gain_ratio = c.get("field_gain_ratio", p.field_gain_ratio);
    p.lens_cap = c.get("lens_cap", p.lens_cap);
    p.sub_steps = c.get("sub_steps", p.sub_steps);
    p.seeing_jitter = c.get("seeing_jitter", p.seeing_jitter);
    p.tile_degrees = c.get("sky.tile_degrees", p.tile_degrees);
    return p;
}

SkyField::SkyField(const CameraSkyParams& params, uint64_t seed)
    : params_(params), seed_(seed), stars_(star_field(params.star_field(), seed * 2 + 1)),
      tiles_(params.star_field(), seed)
{
    // Hot pixels belong to the sensor, not the sky: their own seed.
    SimRandom hot(seed * 2 + 0x5eed);
    // Rounded to nearest: the default fraction 0.0004 over 752 x 580 pixels is 174.464, and adding
    // 0.5 then truncating gives 174 hot pixels.
    const int hot_count = static_cast<int>(std::max(0.0, params_.hot_pixel_fraction) * SENSOR_W * SENSOR_H + 0.5);
    for (int i = 0; i < hot_count; ++i) {
        HotPixel h;
        // uniform stays below 1, so x lies in 0..751 and y in 0..579; two hot pixels can land on
        // the same pixel.
        h.x = static_cast<int>(hot.uniform() * SENSOR_W);
        h.y = static_cast<int>(hot.uniform() * SENSOR_H);
        h.factor = static_cast<float>(params_.hot_pixel_factor_min +
                                      hot.uniform() * (params_.hot_pixel_factor_max - params_.hot_pixel_factor_min));
        hot_.push_back(h);
    }
}

double SkyField::fwhm_at(double focus) const
{
    // Seeing and defocus blur add in quadrature: seeing 2.4 and 100 steps at 0.04 give sqrt(5.76 +
    // 16) ≈ 4.66 px.
    const double blur = params_.defocus_per_step * (focus - params_.best_focus);
    return std::min(MAX_FWHM, std::sqrt(params_.seeing_fwhm * params_.seeing_fwhm + blur * blur));
}

double SkyField::vignette(double x, double y) const
{
    // (SENSOR_W - 1) / 2 is 375.5, between the two middle columns; r2 reaches 1 at a distance of
    // (376, 290), so the default vignetting of 0.2 leaves about 0.8 in the corners.
    const double dx = x - (SENSOR_W - 1) / 2, dy = y - (SENSOR_H - 1) / 2;
    const double r2 = (dx * dx + dy * dy) / ((SENSOR_W / 2) * (SENSOR_W / 2) + (SENSOR_H / 2) * (SENSOR_H / 2));
    return 1 - params_.vignetting * r2;
}

void SkyField::expected_signal(const FieldRegion& region, int64_t t0_us, int64_t t1_us, SkyMotion& sky,
                               std::vector<float>& out) const
{
    out.assign(static_cast<size_t>(region.rows) * region.cols, 0.0f);
    // A reversed interval counts as zero seconds: no dark or sky signal, and the function returns
    // before any stars.
    const double seconds = std::max<int64_t>(0, t1_us - t0_us) / 1e6;
    // Field O (1) is scaled by field_gain_ratio, applied alike to dark current, hot pixels, sky
    // and stars.
    const double gain = region.field == 1 ? params_.field_gain_ratio : 1.0;
    const bool light = params_.lens_cap == 0;
    // sub_steps comes from the config as a double; it is truncated, and at least one step is used.
    const int steps = std::max(1, static_cast<int>(params_.sub_steps));

    // The sky's mean transparency and the focus over the interval, from the same sub-steps; the
    // star image moves with the mount and with the seeing of each sub-step.
    std::vector<SkyOffset> offsets(steps);
    std::vector<double> clear(steps);
    double transparency = 0;
    // Offsets and transparency are sampled at the middle of each sub-step, while each seeing
    // offset covers step_us from the sub-step's start: 8 steps over 0..800000 sample at 50000,
    // 150000, … with seeing windows starting at 0, 100000, ….
    const int64_t step_us = (t1_us - t0_us) / steps;
    for (int k = 0; k < steps; ++k) {
        const int64_t t = t0_us + static_cast<int64_t>((t1_us - t0_us) * (k + 0.5) / steps);
        offsets[k] = sky.offset_at(t);
        const SkyOffset seeing = seeing_offset(params_.seeing_jitter, seed_, t0_us + step_us * k, step_us);
        offsets[k].x_px += seeing.x_px;
        offsets[k].y_rows += seeing.y_rows;
        // Transparency outside [0, 1] is clamped; the background uses the mean, while stars use
        // each sub-step's own value.
        clear[k] = std::clamp(sky.transparency(t), 0.0, 1.0);
        transparency += clear[k] / steps;
    }
    // One blur for the whole interval, from the focuser at its midpoint; dividing by 2.3548 turns
    // a Gaussian's FWHM into its sigma.
    const double sigma = fwhm_at(sky.focus_position((t0_us + t1_us) / 2)) / 2.3548;

    // A region may reach beyond the sensor; cells outside it stay 0.
    auto inside = [&](int row, int col) {
        return row >= 0 && row < FIELD_ROWS && col >= 0 && col < COLUMNS;
    };
    // Background light and dark current.
    for (int r = 0; r < region.rows; ++r) {
        const int row = region.row0 + r;
        // Row r of the field is sensor row 2r + field, which vignette needs.
        const int sensor_row = 2 * row + region.field;
        for (int c = 0; c < region.cols; ++c) {
            const int col = region.col0 + c;
            if (!inside(row, col))
                continue;
            double v = params_.dark_current * seconds;
            if (light)
                v += params_.sky_background * seconds * transparency * vignette(col, sensor_row);
            out[static_cast<size_t>(r) * region.cols + c] = static_cast<float>(gain * v);
        }
    }
    for (const HotPixel& h : hot_) {
        // A hot pixel belongs to the field of its row's parity; h.y / 2 is its row within that
        // field.
        if ((h.y & 1) != region.field)
            continue;
        const int row = h.y / 2, r = row - region.row0, c = h.x - region.col0;
        if (r >= 0 && r < region.rows && c >= 0 && c < region.cols && inside(row, h.x))
            out[static_cast<size_t>(r) * region.cols + c] += static_cast<float>(gain * params_.dark_current * h.factor * seconds);
    }
    // Dark frames and empty intervals stop here, after dark current and hot pixels.
    if (!light || seconds == 0)
        return;

    // Stars: each sub-step adds its share of the light at the sky's position then.
    const double reach = 4 * sigma + 1;
    // A single pointing, at the interval's midpoint, picks the tile for every sub-step.
    const SkyPointing pointing = sky.pointing_at((t0_us + t1_us) / 2);
    for (int k = 0; k < steps; ++k) {
        // Each sub-step gets an equal slice of the time, weighted by its transparency; a fully
        // clouded sub-step adds no stars.
        const double share = seconds / steps * clear[k] * gain;
        if (share <= 0)
            continue;
        // y_top is the sensor row of the region's first field row; each field row spans two sensor
        // rows.
        const double y_top = 2.0 * region.row0 + region.field;
        const auto fields = fields_near(region.col0 - reach, region.col0 + region.cols + reach, y_top - reach,
                                        y_top + 2.0 * region.rows + reach, offsets[k], pointing);
        add_stars(region, fields, offsets[k], share, sigma, out);
    }
}

std::vector<SkyField::PlacedField> SkyField::fields_near(double x0, double x1, double y0, double y1,
                                                         const SkyOffset& offset, const SkyPointing& pointing) const
{
    if (params_.tile_degrees <= 0)
        return {{std::shared_ptr<const std::vector<SimStar>>(&stars_, [](const std::vector<SimStar>*) {}), 0.0, 0.0}};
    const SkyTile tile = sky_tile(pointing, params_.tile_degrees);
    // Field (i, j) holds the stars from i FIELD_W - MARGIN_X (and j FIELD_H - MARGIN_Y) on, moved
    // with the sky.
    const double ox = offset.x_px - MARGIN_X, oy = 2 * offset.y_rows - MARGIN_Y;
    const int i0 = whole(std::floor((x0 - ox) / FIELD_W)), i1 = whole(std::floor((x1 - ox) / FIELD_W));
    const int j0 = whole(std::floor((y0 - oy) / FIELD_H)), j1 = whole(std::floor((y1 - oy) / FIELD_H));
    std::vector<PlacedField> fields;
    // Both ends are inclusive, so a region crossing a field boundary gets every field it touches.
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            fields.push_back({tiles_.field(tile, i, j), i * FIELD_W, j * FIELD_H});
    return fields;
}

void SkyField::add_stars(const FieldRegion& region, const std::vector<PlacedField>& fields, const SkyOffset& at,
                         double share, double sigma, std::vector<float>& out) const
{
    const double reach = 4 * sigma + 1;
    std::vector<double> wx, wy;
    for (const PlacedField& field : fields)
        for (const SimStar& s : *field.stars) {
            // Star positions are relative to their field, so the field's place and the sky offset
            // are added.
            const double x = s.x + field.dx + at.x_px;
            const double y = s.y + field.dy + 2 * at.y_rows;
            const int c_lo = std::max(region.col0, whole(std::floor(x - reach)));
            const int c_hi = std::min(region.col0 + region.cols - 1, whole(std::ceil(x + reach)));
            // Field rows whose sensor row 2r + field lies within reach of y.
            const int r_lo = std::max(region.row0, whole(std::floor((y - reach - region.field) / 2)));
            const int r_hi = std::min(region.row0 + region.rows - 1, whole(std::ceil((y + reach - region.field) / 2)));
            if (c_lo > c_hi || r_lo > r_hi)
                continue;
            // Vignetting at the star's centre scales all of its light, not pixel by pixel.
            const double flux = s.flux * share * vignette(x, y);
            wx.resize(c_hi - c_lo + 1);
            // The Gaussian is separable, so column and row weights are computed once per star and
            // multiplied; a field samples only its own sensor rows and so gets about half of a
            // star's light.
            for (int c = c_lo; c <= c_hi; ++c)
                wx[c - c_lo] = band(c - 0.5, c + 0.5, x, sigma);
            wy.resize(r_hi - r_lo + 1);
            for (int r = r_lo; r <= r_hi; ++r) {
                const double sr = 2 * r + region.field;
                wy[r - r_lo] = band(sr - 0.5, sr + 0.5, y, sigma);
            }
            for (int r = r_lo; r <= r_hi; ++r) {
                // The region may extend beyond the sensor, so rows and columns outside it are
                // skipped.
                if (r < 0 || r >= FIELD_ROWS)
                    continue;
                float* line = &out[static_cast<size_t>(r - region.row0) * region.cols];
                const double fy = flux * wy[r - r_lo];
                for (int c = std::max(c_lo, 0); c <= std::min(c_hi, COLUMNS - 1); ++c)
                    line[c - region.col0] += static_cast<float>(fy * wx[c - c_lo]);
            }
        }
}
