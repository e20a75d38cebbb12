// The FITS reader on any file: it loads a file of the program's own layout or refuses it and
// changes nothing. A file it loads is saved again as FITS, and that file loads back with the same
// frame and samples.
#include <algorithm>
#include <vector>

#include "files/fits_file.h"
#include "files/settings_values.h"
#include "file_mutator.h"
#include "fuzz_program.h"
#include "platform/posix/posix_file_system.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"

FUZZ_IMAGE_FILE_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProgram* program = FuzzProgram::started();
    program->write_file("c:\\in\\image.fit", data, size);
    const std::vector<uint16_t> before(image_int, image_int + PLANE_SAMPLES);
    const int result = LoadFITSFile("c:\\in\\image.fit", 3, image.fred3);
    FUZZ_CHECK(result == 0 || result == 1 || result == 2);
    if (result != 0) {
        FUZZ_CHECK(std::equal(before.begin(), before.end(), image_int));
        return 0;
    }
    const int samples = width1 * height1;
    const std::vector<uint16_t> loaded(image_int, image_int + samples);
    FUZZ_CHECK(SaveFITSFile("c:\\out\\image.fit", image.fred3, FITS_Obj, FITS_Obs, FITS_Date, FITS_Tel, FITS_Ins,
                            FITS_Com, FITS_His, 0) == 0);
    PosixFileSystem files;
    const auto saved = files.read(program->native("c:\\out\\image.fit"));
    FUZZ_CHECK(saved);
    FitsImage again;
    FUZZ_CHECK(parse_fits_file(*saved, again) == 0);
    FUZZ_CHECK((again.binned == 1) == (binned == 1));
    FUZZ_CHECK(again.samples == loaded);
    return 0;
}
