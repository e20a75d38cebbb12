// The reader of the partner image (merging, image arithmetic) on any file, in both frame
// geometries: it reads a file of the current geometry or refuses it and leaves the plane alone.
// A raw file it reads gives its little-endian samples.
#include <algorithm>
#include <vector>

#include "files/raw_file.h"
#include "file_mutator.h"
#include "fuzz_program.h"
#include "store/geometry.h"
#include "store/planes.h"

FUZZ_IMAGE_FILE_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProgram* program = FuzzProgram::started();
    program->write_file("c:\\in\\partner", data, size);
    for (const bool binned_frame : {true, false}) {
        set_frame_geometry(binned_frame);
        const std::vector<uint16_t> before(trial_int, trial_int + PLANE_SAMPLES);
        const int result = trial_load(trial.fred2, trial.fred3, "c:\\in\\partner");
        FUZZ_CHECK(result == 0 || result == 1 || result == 2 || result == 12);
        if (result != 0) {
            FUZZ_CHECK(std::equal(before.begin(), before.end(), trial_int));
            continue;
        }
        const size_t samples = static_cast<size_t>(width1) * height1;
        if (size == samples * 2)
            for (size_t i = 0; i < samples; ++i)
                FUZZ_CHECK(trial_int[i] == (data[2 * i] | data[2 * i + 1] << 8));
    }
    return 0;
}
