// Mutations for files of a fixed layout (raw frames, FITS, the display bitmap). libFuzzer's own
// mutations land anywhere in a file of several hundred kilobytes, almost never in the header the
// readers check; these put most of them into the header (keeping its length), or write integers
// of the values size fields go wrong at into it; some set the file's length to one the readers
// know or near it; the rest are libFuzzer's over the whole file.
// The inputs stay whole files: a crash input is the file that crashes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

size_t mutate_fixed_layout(uint8_t* data, size_t size, size_t max_size, unsigned seed, size_t header_bytes,
                           std::initializer_list<size_t> lengths);

// The lengths of the program's image files: raw and FITS, binned and full.
#define IMAGE_FILE_LENGTHS {218080, 224640, 872320, 878880}

// Installs the mutation for image files in a target.
#define FUZZ_IMAGE_FILE_MUTATOR                                                                  \
    extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,       \
                                              unsigned seed)                                     \
    {                                                                                            \
        return mutate_fixed_layout(data, size, max_size, seed, 5760, IMAGE_FILE_LENGTHS);        \
    }
