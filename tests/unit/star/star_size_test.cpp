// Star size for focusing on synthetic stars of known width: Gaussian and Moffat profiles
// integrated over each pixel, with and without noise, cut by the plane's edge, saturated, and on
// rows that stand two pixels apart as in the camera's focus frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "star/star_size.h"

namespace {
enum class Profile { Gaussian, Moffat };

struct Star {
    Profile profile = Profile::Gaussian;
    double fwhm = 3;         // pixels
    double beta = 3;         // Moffat
    double x = 20, y = 20;   // centre; y in rows
    double flux = 200000;    // total light
};

// The profile's share of light per unit area at radius R (normalised numerically by the caller).
double shape(const Star& s, double r)
{
    if (s.profile == Profile::Gaussian) {
        const double sigma = s.fwhm / 2.3548200450309493;
        return std::exp(-r * r / (2 * sigma * sigma));
    }
    const double alpha = s.fwhm / (2 * std::sqrt(std::pow(2.0, 1.0 / s.beta) - 1));
    return std::pow(1 + r * r / (alpha * alpha), -s.beta);
}

// The exact half-flux radius of the profile (continuous, radially integrated).
double true_hfr(const Star& s)
{
    double total = 0;
    std::vector<double> cum;
    const double dr = 0.001;
    for (double r = dr / 2; r < 60 * s.fwhm; r += dr) {
        total += shape(s, r) * r;
        cum.push_back(total);
    }
    const auto it = std::lower_bound(cum.begin(), cum.end(), total / 2);
    return (double(it - cum.begin()) + 0.5) * dr;
}

// A plane of W x H at BACKGROUND with the star integrated over each pixel (rows ROW_SCALE tall,
// sampled every ROW_SCALE pixels), Gaussian noise of rms NOISE, clipped at 65535.
std::vector<uint16_t> render(const Star& s, int w, int h, double background, double noise, double row_scale = 1,
                             unsigned seed = 7)
{
    constexpr int SUB = 8;
    std::vector<double> light(static_cast<size_t>(w * h));
    double norm = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int j = 0; j < SUB; ++j)
                for (int i = 0; i < SUB; ++i) {
                    const double dx = x - 0.5 + (i + 0.5) / SUB - s.x;
                    const double dy = (y - s.y) * row_scale - 0.5 + (j + 0.5) / SUB;
                    sum += shape(s, std::hypot(dx, dy));
                }
            light[y * w + x] = sum / (SUB * SUB);
        }
    // Normalise on a generous area so FLUX is the star's whole light per row_scale x 1 pixel.
    for (double y = -200; y <= 200; y += 0.25)
        for (double x = -200; x <= 200; x += 0.25)
            norm += shape(s, std::hypot(x, y)) * 0.0625;
    std::mt19937 rng(seed);
    std::normal_distribution<double> gauss(0, 1);
    std::vector<uint16_t> out(light.size());
    for (size_t i = 0; i < light.size(); ++i) {
        const double v = background + s.flux * light[i] / norm + noise * gauss(rng);
        out[i] = static_cast<uint16_t>(std::clamp(std::lround(v), 0L, 65535L));
    }
    return out;
}

TEST(StarSize, StarsOfKnownWidth)
{
    struct Case {
        const char* what;
        Star star;
        double noise;
        double row_scale;
        double hfr_tol, fwhm_tol;   // relative
    };
    const Case cases[] = {
        // The pixel's own width adds to a small star's HFR.
        {"gaussian 2.4 px", {Profile::Gaussian, 2.4, 0, 20.3, 19.6, 60000}, 0, 1, 0.07, 0.03},
        {"gaussian 5 px", {Profile::Gaussian, 5, 0, 20, 20, 200000}, 0, 1, 0.02, 0.02},
        {"gaussian 12 px", {Profile::Gaussian, 12, 0, 40, 40, 800000}, 0, 1, 0.02, 0.02},
        {"gaussian 5 px, noise 20", {Profile::Gaussian, 5, 0, 20.5, 20.5, 200000}, 20, 1, 0.05, 0.05},
        {"gaussian 12 px, noise 20", {Profile::Gaussian, 12, 0, 40, 40, 800000}, 20, 1, 0.08, 0.06},
        // A Moffat core is narrower than its wings: the core fit gives the FWHM, the HFR the wings.
        {"moffat 3 px, beta 2.5", {Profile::Moffat, 3, 2.5, 20, 20, 200000}, 0, 1, 0.06, 0.10},
        {"moffat 6 px, beta 4, noise 10", {Profile::Moffat, 6, 4, 30.2, 29.7, 400000}, 10, 1, 0.05, 0.08},
        // Each sample stands for two rows: its light is spread over both, widening the HFR a little.
        {"focus-frame rows, gaussian 4 px", {Profile::Gaussian, 4, 0, 20.3, 15.2, 200000}, 5, 2, 0.07, 0.04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int side = c.star.fwhm > 10 ? 81 : c.star.fwhm > 5 ? 61 : 41;
        const auto samples = render(c.star, side, side, 1000, c.noise, c.row_scale);
        const PlaneView plane{samples.data(), side, side};
        const int half = static_cast<int>(std::ceil(2.5 * c.star.fwhm)) + 3;
        const StarSize s =
            measure_star_size(plane, StarBox::around(int(c.star.x), int(c.star.y), half), 1000, c.row_scale);
        ASSERT_EQ(s.status, StarSizeStatus::Measured);
        EXPECT_FALSE(s.saturated);
        EXPECT_FALSE(s.clipped);
        const double hfr = true_hfr(c.star);
        EXPECT_NEAR(s.hfr, hfr, c.hfr_tol * hfr);
        EXPECT_NEAR(s.fwhm, c.star.fwhm, c.fwhm_tol * c.star.fwhm);
        EXPECT_NEAR(s.x, c.star.x, 0.1);
        EXPECT_NEAR(s.y, c.star.y, 0.1);
        EXPECT_GT(s.peak, 0);
    }
}

TEST(StarSize, LightAndPeakAboveTheBackground)
{
    const Star star{Profile::Gaussian, 3, 0, 20, 20, 100000};
    const auto samples = render(star, 41, 41, 500, 0);
    const StarSize s = measure_star_size({samples.data(), 41, 41}, StarBox::around(20, 20, 15), 500);
    EXPECT_NEAR(s.flux, 100000, 500);
    const double brightest = *std::max_element(samples.begin(), samples.end());
    EXPECT_DOUBLE_EQ(s.peak, brightest - 500);
}

TEST(StarSize, SaturatedStarIsFlaggedAndItsWingsStillGiveTheWidth)
{
    // Twenty times the light of a 4 px star that peaks near 20000: the core is clipped flat.
    const Star star{Profile::Gaussian, 4, 0, 20, 20, 6000000};
    const auto samples = render(star, 41, 41, 1000, 0);
    const StarSize s = measure_star_size({samples.data(), 41, 41}, StarBox::around(20, 20, 14), 1000);
    ASSERT_EQ(s.status, StarSizeStatus::Measured);
    EXPECT_TRUE(s.saturated);
    EXPECT_NEAR(s.fwhm, 4, 0.4);
    EXPECT_GT(s.hfr, true_hfr(star));   // the light lost in the core makes the star look wider
}

TEST(StarSize, StarCutByTheEdgeIsFlaggedAsClipped)
{
    const Star star{Profile::Gaussian, 4, 0, 0.5, 20, 200000};
    const auto samples = render(star, 41, 41, 1000, 0);
    const PlaneView plane{samples.data(), 41, 41};
    const StarSize cut = measure_star_size(plane, StarBox::around(1, 20, 12), 1000);
    ASSERT_EQ(cut.status, StarSizeStatus::Measured);
    EXPECT_TRUE(cut.clipped);
    EXPECT_LT(cut.flux, 0.8 * 200000);   // the part beyond the edge is missing
    // The same star in a box inside the plane is not flagged.
    const StarSize inside = measure_star_size(plane, {0, 8, 14, 32}, 1000);
    EXPECT_FALSE(inside.clipped);
}

TEST(StarSize, NoStarAndNoBox)
{
    std::vector<uint16_t> flat(41 * 41, 1000);
    const PlaneView plane{flat.data(), 41, 41};
    EXPECT_EQ(measure_star_size(plane, StarBox::around(20, 20, 10), 1000).status, StarSizeStatus::NoStar);
    EXPECT_EQ(measure_star_size(plane, StarBox::around(20, 20, 10), 1200).status, StarSizeStatus::NoStar);
    EXPECT_EQ(measure_star_size(plane, StarBox::around(-30, 20, 5), 1000).status, StarSizeStatus::EmptyBox);
}

TEST(FindFocusStar, BrightestUnsaturatedStarNotAHotPixel)
{
    // A faint star, a brighter one, a saturated one and a hot pixel brighter than all.
    std::vector<uint16_t> p(64 * 64, 1000);
    auto add = [&](const Star& s) {
        const auto one = render(s, 64, 64, 0, 0);
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = static_cast<uint16_t>(std::min(65535, p[i] + one[i]));
    };
    add({Profile::Gaussian, 3, 0, 10, 10, 50000});
    add({Profile::Gaussian, 3, 0, 40, 20, 150000});
    add({Profile::Gaussian, 3, 0, 20, 45, 5000000});
    p[50 * 64 + 50] = 60000;
    const PlaneView plane{p.data(), 64, 64};
    int x = -1, y = -1;
    ASSERT_TRUE(find_focus_star(plane, 1000, 4, 100, x, y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 20);
    std::vector<uint16_t> flat(64 * 64, 1000);
    EXPECT_FALSE(find_focus_star({flat.data(), 64, 64}, 1000, 4, 100, x, y));
}
}
