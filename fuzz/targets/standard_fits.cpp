// The reader of FITS files from other programs (through CFITSIO) on any bytes: it either refuses
// with a reason or gives a frame of the program's geometry, and the same bytes give the same result.
#include <string>

#include "files/standard_fits_reader.h"
#include "fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FitsImage image;
    std::string refusal;
    const bool read = parse_standard_fits(data, size, size, image, refusal);
    if (!read) {
        FUZZ_CHECK(!refusal.empty());
        return 0;
    }
    const size_t full = 752 * 580, binned = 376 * 290;
    FUZZ_CHECK(image.samples.size() == (image.binned ? binned : full));
    FitsImage again;
    std::string refusal_again;
    FUZZ_CHECK(parse_standard_fits(data, size, size, again, refusal_again));
    FUZZ_CHECK(again.samples == image.samples);
    return 0;
}
