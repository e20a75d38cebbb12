// The brightest star of a part of the current picture, as a user's eye finds it: the brightest
// 5 x 5 sum above the ring around it, which neither a hot pixel nor the sky's gradient wins.
#pragma once
#include <cstdlib>

#include "store/geometry.h"
#include "store/planes.h"

struct PictureSpot {
    int x = 0, y = 0;
};

// Among the picture's points X0 <= x < X1, Y0 <= y < Y1 (every other one), leaving out those
// within 12 samples of AWAY.
inline PictureSpot brightest_star(int x0, int y0, int x1, int y1, PictureSpot away = {-100, -100})
{
    long best = -1;
    PictureSpot at;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            if (std::abs(x - away.x) < 12 && std::abs(y - away.y) < 12)
                continue;
            long sum = 0, ring = 0;
            for (int dy = -5; dy <= 5; ++dy)
                for (int dx = -5; dx <= 5; ++dx) {
                    const long v = image_int[(y + dy) * width1 + x + dx];
                    if (std::abs(dx) <= 2 && std::abs(dy) <= 2)
                        sum += v;
                    else if (std::abs(dx) == 5 || std::abs(dy) == 5)
                        ring += v;
                }
            sum -= ring * 25 / 40;
            if (sum > best) {
                best = sum;
                at = {x, y};
            }
        }
    return at;
}
