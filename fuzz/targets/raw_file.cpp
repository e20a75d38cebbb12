// The loader of File > Open (raw QV Files, by their length the program's FITS files, and the
// standard FITS files of other programs) on any file: it loads or refuses. A raw file it loads is
// saved back byte for byte.
#include <algorithm>
#include <cstring>

#include "files/fits_file.h"
#include "files/raw_file.h"
#include "files/standard_fits_reader.h"
#include "file_mutator.h"
#include "fuzz_program.h"
#include "platform/posix/posix_file_system.h"
#include "store/geometry.h"

FUZZ_IMAGE_FILE_MUTATOR

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProgram* program = FuzzProgram::started();
    program->write_file("c:\\in\\image", data, size);
    const bool loaded = load_zr_file("image", program->native("c:\\in\\image"));
    const bool raw = size == QV_BINNED_LENGTH || size == QV_FULL_LENGTH;
    FUZZ_CHECK(!loaded || raw || size == FITS_BINNED_LENGTH || size == FITS_FULL_LENGTH || looks_like_fits(data, size));
    // A file of a raw length that begins as a FITS file does is read as FITS (and may be refused).
    FUZZ_CHECK(!raw || loaded || looks_like_fits(data, size));
    if (loaded && raw) {
        FUZZ_CHECK(static_cast<size_t>(width1) * height1 * 2 == size);
        SaveZRFile("c:\\out\\image");
        PosixFileSystem files;
        const auto saved = files.read(program->native("c:\\out\\image"));
        FUZZ_CHECK(saved && saved->size() == size && std::equal(saved->begin(), saved->end(), data));
    }
    return 0;
}
