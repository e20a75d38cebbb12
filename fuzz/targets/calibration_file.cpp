// The reader of dark frames and flat fields on any file, in both frame geometries, and the
// subtraction and flat fielding with what it read: a refused file leaves the plane alone.
#include <algorithm>
#include <vector>

#include "imaging/calibration.h"
#include "file_mutator.h"
#include "fuzz_program.h"
#include "store/geometry.h"
#include "store/planes.h"

FUZZ_IMAGE_FILE_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProgram* program = FuzzProgram::started();
    program->write_file("c:\\in\\calibration", data, size);
    for (const bool binned_frame : {true, false}) {
        set_frame_geometry(binned_frame);
        const std::vector<uint16_t> before(undo_int, undo_int + PLANE_SAMPLES);
        const int result = read_calibration_file("c:\\in\\calibration", undo.fred3);
        FUZZ_CHECK(result == 0 || result == 11 || result == 12);
        if (result != 0) {
            FUZZ_CHECK(std::equal(before.begin(), before.end(), undo_int));
            continue;
        }
        FUZZ_CHECK(auto_remove(1, "", image.fred3, undo.fred3) == 0);
        FUZZ_CHECK(auto_flatfield(1, "", image.fred3, undo.fred3) == 0);
    }
    return 0;
}
