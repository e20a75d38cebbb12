/*
 * Implements SimRandom as the xoshiro256** step over four words of state, filled from the seed by
 * successive splitmix outputs; uniform and normal are both built on next. mix_seed chains splitmix
 * over the parts, so each list of parts gives a seed of its own.
 */
#include "sim_random.h"

#include <cmath>

namespace {
uint64_t splitmix(uint64_t& x)
{
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}

SimRandom::SimRandom(uint64_t seed)
{
    for (auto& s : s_)
        s = splitmix(seed);
}

uint64_t SimRandom::next()
{
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

// The top 53 bits times 2^-53 give a multiple of 2^-53 below 1.
double SimRandom::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double SimRandom::normal()
{
    if (has_spare_) {
        has_spare_ = false;
        return spare_;
    }
    double u, v, r;
    // Polar method: points outside the unit disc or at its centre are drawn again, and each
    // accepted point yields two normals, the second kept in spare_ for the next call.
    do {
        u = 2 * uniform() - 1;
        v = 2 * uniform() - 1;
        r = u * u + v * v;
    } while (r >= 1 || r == 0);
    const double f = std::sqrt(-2 * std::log(r) / r);
    spare_ = v * f;
    has_spare_ = true;
    return u * f;
}

uint64_t mix_seed(uint64_t seed, std::initializer_list<uint64_t> parts)
{
    uint64_t state = seed;
    uint64_t mixed = splitmix(state);
    for (uint64_t part : parts) {
        // Parts enter in order, each mixed with the output so far.
        state ^= part + 0x632be59bd9b4e019ull + (mixed << 6) + (mixed >> 2);
        mixed = splitmix(state);
    }
    return mixed;
}
