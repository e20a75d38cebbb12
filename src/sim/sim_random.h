// The simulator's random numbers: a small, fast, seedable generator (splitmix64 seeding of
// xoshiro256**), and seeds mixed from several numbers, so that a star field or a moment of
// seeing gets its own repeatable stream whatever was drawn before.
#pragma once
#include <cstdint>
#include <initializer_list>

class SimRandom {
public:
    explicit SimRandom(uint64_t seed);
    uint64_t next();
    double uniform();       // [0, 1)
    double normal();        // mean 0, rms 1
private:
    uint64_t s_[4];
    double spare_ = 0;
    bool has_spare_ = false;
};

// A seed of its own for SEED and the numbers PARTS (in order).
uint64_t mix_seed(uint64_t seed, std::initializer_list<uint64_t> parts);
