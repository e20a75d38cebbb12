// A plane of 16-bit samples as the measurements see it: row by row from the top-left, WIDTH
// samples a row, HEIGHT rows. A measurement reads nothing outside it.
#pragma once
#include <cstdint>

struct PlaneView {
    const uint16_t* samples = nullptr;
    int width = 0;
    int height = 0;

    uint16_t at(int x, int y) const { return samples[y * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};
