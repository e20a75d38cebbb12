// The reader of the display bitmaps on any file: nothing, or a bitmap whose pixels are all there.
#include "display/bmp_file.h"
#include "file_mutator.h"
#include "fuzz_program.h"

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed)
{
    return mutate_fixed_layout(data, size, max_size, seed, BMP_HEADER_BYTES, {});
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes file(data, data + size);
    const auto bitmap = read_bmp(file);
    if (!bitmap)
        return 0;
    FUZZ_CHECK(bitmap->width > 0 && bitmap->height > 0);
    FUZZ_CHECK(bitmap->pixels.size() == static_cast<size_t>(bitmap->width) * bitmap->height);
    // Every pixel is read, so a bitmap that promises more than it holds shows at once.
    volatile unsigned sum = 0;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            sum = sum + bitmap->at(x, y);
    return 0;
}
