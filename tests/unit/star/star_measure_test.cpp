// The pure measurements of a star on small synthetic planes: the centroid of a window and the
// light in a box. No program runs; each plane is exactly as large as its view.
#include <gtest/gtest.h>

#include <vector>

#include "star/box_flux.h"
#include "star/centroid.h"

namespace {
struct Pixel { int x, y; uint16_t v; };

// A plane of W x H samples at BACKGROUND with a few pixels set.
struct Plane {
    int w, h;
    std::vector<uint16_t> samples;
    Plane(int w_, int h_, uint16_t background, std::vector<Pixel> pixels = {}) : w(w_), h(h_), samples(w_ * h_, background)
    {
        for (const Pixel& p : pixels)
            samples[p.y * w + p.x] = p.v;
    }
    PlaneView view() const { return {samples.data(), w, h}; }
};

// Background 1000 is bin 62, threshold 62 x 16.32 = 1011. A pixel of 1661 and one of 1361 stand
// 650 and 350 above it; scaled by 65535 / 650 = 100 and less the window's mean 346 they weigh
// 64654 and 34654, so the pair's centroid lies 0.349 (or 0.651) of a pixel past the first.
const std::vector<Pixel> pair_left = {{23, 18, 1661}, {24, 18, 1361}};
const std::vector<Pixel> pair_right = {{23, 18, 1361}, {24, 18, 1661}};
std::vector<Pixel> plateau(int cx, int cy, uint16_t v)
{
    std::vector<Pixel> out;
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            out.push_back({x, y, v});
    return out;
}
// Noise only: a checkerboard of 1000 and 1040, symmetric about every sample.
Plane checkerboard(int w, int h)
{
    Plane p(w, h, 1000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 2)
                p.samples[y * w + x] = 1040;
    return p;
}

TEST(MeasureCentroid, SyntheticStars)
{
    constexpr auto whole = CentrePrecision::WholePixel;
    constexpr auto tenths = CentrePrecision::Tenths;
    constexpr auto measured = CentroidStatus::Measured;
    struct Case {
        const char* what;
        Plane plane;
        int sx, sy, rad;
        CentrePrecision precision;
        CentroidStatus status;
        int x, y, xdec, ydec, background_bin;
    };
    const Case cases[] = {
        {"centred", Plane(40, 40, 1000, {{20, 20, 30000}}), 20, 20, 8, whole, measured, 20, 20, 0, 0, 62},
        {"off-centre", Plane(40, 40, 1000, {{25, 14, 30000}}), 20, 20, 8, whole, measured, 25, 14, 0, 0, 62},
        // Row 6 of the window comes out as 5.9: the sums start at 1.
        {"tenths 3", Plane(40, 40, 1000, pair_left), 20, 20, 8, tenths, measured, 23, 17, 3, 9, 62},
        {"tenths 6", Plane(40, 40, 1000, pair_right), 20, 20, 8, tenths, measured, 23, 17, 6, 9, 62},
        {"rounded 0.35", Plane(40, 40, 1000, pair_left), 20, 20, 8, whole, measured, 23, 18, 0, 0, 62},
        {"rounded 0.65", Plane(40, 40, 1000, pair_right), 20, 20, 8, whole, measured, 24, 18, 0, 0, 62},
        {"saturated star", Plane(40, 40, 1000, plateau(20, 20, 65535)), 20, 20, 8, whole, measured, 20, 20, 0, 0, 62},
        {"star in the window's corner", Plane(40, 30, 1000, {{39, 29, 30000}}), 31, 21, 8, whole, measured, 39, 29, 0, 0, 62},
        // Bin 3990: threshold 65116, above the star of 65100, which is saturated all the same.
        {"overexposed", Plane(40, 40, 63840, {{20, 20, 65100}}), 20, 20, 8, whole, CentroidStatus::Overexposed, 0, 0, 0, 0, 3990},
        {"flat", Plane(40, 40, 5000), 20, 20, 8, whole, CentroidStatus::NothingFound, 0, 0, 0, 0, 312},
        {"no star", Plane(40, 40, 0), 20, 20, 8, tenths, CentroidStatus::NothingFound, 0, 0, 0, 0, 0},
        // Noise stands above the threshold as readily as a star: the centroid cannot tell them
        // apart (the guider's light check does).
        {"noise only", checkerboard(40, 40), 20, 20, 8, whole, measured, 20, 20, 0, 0, 62},
        {"noise only, tenths", checkerboard(40, 40), 20, 20, 8, tenths, measured, 19, 19, 9, 9, 62},
    };
    for (const Case& c : cases) {
        const Centroid r = measure_centroid(c.plane.view(), c.sx, c.sy, c.rad, c.precision);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.background_bin, c.background_bin) << c.what;
        if (c.status != measured)
            continue;
        EXPECT_EQ(r.x, c.x) << c.what;
        EXPECT_EQ(r.y, c.y) << c.what;
        EXPECT_EQ(r.xdec, c.xdec) << c.what;
        EXPECT_EQ(r.ydec, c.ydec) << c.what;
    }
}

TEST(MeasureCentroid, TheWindowMustLieInsideThePlaneItIsGiven)
{
    const Plane plane(40, 30, 1000, {{20, 15, 30000}});
    struct Case { int x, y, rad; CentroidStatus status; };
    constexpr auto inside = CentroidStatus::NothingFound;   // the star lies outside these windows
    constexpr auto outside = CentroidStatus::OutsidePlane;
    const Case cases[] = {
        {8, 15, 8, inside}, {7, 15, 8, outside},     // left
        {31, 15, 8, inside}, {32, 15, 8, outside},   // right
        {20, 8, 8, CentroidStatus::Measured}, {20, 7, 8, outside},     // top
        {20, 21, 8, CentroidStatus::Measured}, {20, 22, 8, outside},   // bottom
        {20, 15, 0, inside},                                           // one sample: its own mean
        {20, 15, -1, CentroidStatus::BadRadius}, {20, 15, 16, CentroidStatus::BadRadius},
    };
    for (const Case& c : cases) {
        const Centroid r = measure_centroid(plane.view(), c.x, c.y, c.rad, CentrePrecision::WholePixel);
        EXPECT_EQ(r.status, c.status) << c.x << "," << c.y << " r" << c.rad;
        if (c.status == outside || c.status == CentroidStatus::BadRadius) {
            EXPECT_EQ(r.background_bin, -1) << "nothing read";
        }
    }

    // A 128 x 128 guide frame: a window reaching column 128 is refused, whatever lies beyond.
    const Plane frame(128, 128, 1000, {{120, 64, 30000}});
    EXPECT_EQ(measure_centroid(frame.view(), 119, 64, 8, CentrePrecision::WholePixel).x, 120);
    EXPECT_EQ(measure_centroid(frame.view(), 120, 64, 8, CentrePrecision::WholePixel).status,
              CentroidStatus::OutsidePlane);
}

TEST(BoxFlux, LightAboveTheBackground)
{
    std::vector<Pixel> star = plateau(20, 20, 3000);
    star.push_back({20, 20, 9000});
    const std::vector<Pixel> corner = {{0, 0, 3000}, {1, 0, 3000}, {0, 1, 3000}, {1, 1, 3000}};
    struct Case { const char* what; Plane plane; int x, y, background; int64_t flux; };
    const Case cases[] = {
        {"centred star", Plane(40, 40, 1000, star), 20, 20, 1000, 8 * 2000 + 8000},
        {"star at the box's edge", Plane(40, 40, 1000, star), 23, 20, 1000, 3 * 2000},   // column 21 of the star
        {"box clipped at the corner", Plane(40, 40, 1000, corner), 0, 0, 1000, 4 * 2000},   // 3 x 3 of it inside
        {"box clipped at the far corner", Plane(40, 30, 1000, {{39, 29, 5000}}), 39, 29, 1000, 4000},
        {"flat at the background", Plane(40, 40, 1000), 20, 20, 1000, 0},
        {"darker than the background", Plane(40, 40, 990), 20, 20, 1000, -250},
        {"noise only", checkerboard(40, 40), 20, 20, 62 * 16, 13 * 8 + 12 * 48},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box_flux(c.plane.view(), c.x, c.y, 2, c.background), c.flux) << c.what;
}
}
