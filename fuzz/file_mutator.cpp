#include "file_mutator.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {
// The header mutated in place; bytes it loses are given back as spaces at its end.
size_t mutate_header(uint8_t* data, size_t size, size_t header_bytes)
{
    const size_t header = std::min(size, header_bytes);
    if (header == 0)
        return size;
    const size_t kept = LLVMFuzzerMutate(data, header, header);
    std::memset(data + kept, ' ', header - kept);
    return size;
}

// A 16- or 32-bit little-endian integer at an even offset of the header: the size and count
// fields of binary headers go wrong at values near zero, near the sign bit, near the top of their
// range and near the file's length.
size_t put_header_integer(uint8_t* data, size_t size, size_t header_bytes, std::minstd_rand& rng)
{
    const size_t header = std::min(size, header_bytes);
    const size_t width = rng() % 2 ? 4 : 2;
    if (header < width)
        return size;
    const size_t at = (rng() % (header - width + 1)) & ~size_t{1};
    const uint32_t near = rng() % 4096;
    uint32_t value = 0;
    switch (rng() % 4) {
    case 0: value = near; break;
    case 1: value = 0x80000000u - 2048 + near; break;
    case 2: value = 0xFFFFFFFFu - near; break;
    default: value = static_cast<uint32_t>(size) - 2048 + near; break;
    }
    if (width == 2)
        value = rng() % 2 ? value & 0xFFFF : 0xFFFF - near % 256;
    for (size_t k = 0; k < width; ++k)
        data[at + k] = static_cast<uint8_t>(value >> (8 * k));
    return size;
}

// A length the readers know, exactly or a few bytes or a card or block off; or any length.
size_t mutate_length(uint8_t* data, size_t size, size_t max_size, std::minstd_rand& rng,
                     std::initializer_list<size_t> lengths)
{
    size_t length = 0;
    if (lengths.size() > 0 && rng() % 4 != 0) {
        length = *(lengths.begin() + rng() % lengths.size());
        static const long offsets[] = {0, 0, 0, 1, -1, 2, -2, 80, -80, 2880, -2880};
        const long offset = offsets[rng() % (sizeof offsets / sizeof offsets[0])];
        length = static_cast<size_t>(std::max(0L, static_cast<long>(length) + offset));
    } else {
        length = rng() % (max_size + 1);
    }
    length = std::min(length, max_size);
    if (length > size)
        std::memset(data + size, 0, length - size);
    return length;
}
}

size_t mutate_fixed_layout(uint8_t* data, size_t size, size_t max_size, unsigned seed, size_t header_bytes,
                           std::initializer_list<size_t> lengths)
{
    std::minstd_rand rng(seed);
    const unsigned choice = rng() % 100;
    if (choice < 65)
        return mutate_header(data, size, header_bytes);
    if (choice < 80)
        return put_header_integer(data, size, header_bytes, rng);
    if (choice < 90)
        return mutate_length(data, size, max_size, rng, lengths);
    return LLVMFuzzerMutate(data, size, max_size);
}
