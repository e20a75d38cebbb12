// The reader of the blink comparison image on any file, in both frame geometries: it reads a file
// of the current geometry or refuses it. A raw file it reads gives its little-endian samples.
#include <algorithm>
#include <vector>

#include "file_mutator.h"
#include "fuzz_program.h"
#include "analysis/merge_images.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"

FUZZ_IMAGE_FILE_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProgram* program = FuzzProgram::started();
    program->write_file("c:\\in\\comparison", data, size);
    ComparisonFileName = "c:\\in\\comparison";
    for (const bool binned_frame : {true, false}) {
        set_frame_geometry(binned_frame);
        const std::vector<uint16_t> before(comparison_int, comparison_int + PLANE_SAMPLES);
        const int result = load_comparison_file(comparison.fred3);
        FUZZ_CHECK(result == 0 || result == 11 || result == 12);
        if (result != 0)
            FUZZ_CHECK(std::equal(before.begin(), before.end(), comparison_int));
        const size_t samples = static_cast<size_t>(width1) * height1;
        if (result == 0 && size == samples * 2)
            for (size_t i = 0; i < samples; ++i)
                FUZZ_CHECK(comparison_int[i] == (data[2 * i] | data[2 * i + 1] << 8));
    }
    return 0;
}
