// The settings reader on any file as "c:\autosave\Skyvane.INI", then what the program makes of
// the values (the FITS header, the autosave folder). The record the program then writes loads back
// cleanly to the same record.
#include "files/fits_file.h"
#include "files/settings_file.h"
#include "fuzz_program.h"
#include "platform/posix/posix_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProgram* program = new FuzzProgram();
    program->remove_file(INI_FILE);
    program->restart();
    program->write_file(INI_FILE, data, size);
    const int result = LoadINIFile(INI_FILE);
    FUZZ_CHECK(result == 0 || result == 2 || result == 3);
    const std::string header = fits_header(0);
    FUZZ_CHECK(header.size() % FITS_CARD == 0 && header.size() <= static_cast<size_t>(FITS_HEADER_BYTES));
    set_auto_save_dir();
    FUZZ_CHECK(SaveINIFile(INI_FILE) == 0);
    const Bytes written = settings_record();
    FUZZ_CHECK(written.size() == static_cast<size_t>(INI_LENGTH));
    FUZZ_CHECK(LoadINIFile(INI_FILE) == 0);
    FUZZ_CHECK(settings_record() == written);
    program->remove_file(INI_FILE);
    return 0;
}
