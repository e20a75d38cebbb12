// Every reader of a file the user names (or the program finds on disk) meets files that are not
// what it reads: nothing there, a folder, a device that never ends, a pipe without a writer, and a
// huge sparse file. Each answers with its failure at once, reading no more than its format holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "camera/calibration.h"
#include "display/window_display.h"
#include "files/fits_file.h"
#include "files/raw_file.h"
#include "files/settings_file.h"
#include "files_fixture.h"
#include "headless/script.h"
#include "processing/merge_images.h"
#include "sim/sim_config.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"

namespace {
// KINDS counts the kinds and sizes both the name table and each reader's expected row, so a new
// kind needs a name and a value in every row, in this order.
enum Kind { Missing, Folder, DevZero, Fifo, Sparse, KINDS };
const char* const KIND_NAMES[KINDS] = {"missing", "folder", "dev-zero", "fifo", "sparse-3GB"};

class OutsideFilesTest : public FilesTest {
protected:
    // Makes a file of KIND under the data root and returns its program name.
    std::string make(Kind kind)
    {
        // The name is in program form (drive letter and backslashes); native turns it into the
        // real path under the data root.
        const std::string name = std::string("c:\\odd\\") + KIND_NAMES[kind];
        const std::string path = native(name);
        ::mkdir(native("c:\\odd").c_str(), 0777);
        switch (kind) {
        // Nothing is made, so the name leads to no file.
        case Missing: break;
        case Folder: EXPECT_EQ(::mkdir(path.c_str(), 0777), 0); break;
        // Through the link, /dev/zero never reaches end of file, so a reader that reads until the
        // end would not stop.
        case DevZero: EXPECT_EQ(::symlink("/dev/zero", path.c_str()), 0); break;
        // No writer ever opens this FIFO; under POSIX, a blocking open for reading waits for a
        // writer.
        case Fifo: EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0); break;
        case Sparse: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0666);
            EXPECT_GE(fd, 0);
            // 3LL << 30 is 3 GiB; ftruncate extends the file without writing data, so it claims
            // that size while holding almost no blocks.
            EXPECT_EQ(::ftruncate(fd, 3LL << 30), 0);
            ::close(fd);
            break;
        }
        default: break;
        }
        return name;
    }
    // True when a Skyvane message box with exactly this text appears in the transcript.
    bool said(const char* text) const
    {
        return transcript().find(std::string("message \"Skyvane\" \"") + text + "\"") != std::string::npos;
    }
};

// read returns a code that is compared with expected[kind]; what labels the failures.
struct Reader {
    const char* what;
    std::function<int(const std::string& name)> read;
    int expected[KINDS];
};
}

TEST_F(OutsideFilesTest, EveryReaderRefusesWhatIsNotItsFile)
{
    binned = 1;
    QV_binned();
    std::string names[KINDS];
    for (int k = 0; k < KINDS; ++k)
        names[k] = make(static_cast<Kind>(k));

    // The partner, calibration and comparison readers leave their plane as it was.
    auto plane_unchanged = [](const uint16_t* plane) {
        // Every sample was filled with 0x5a5a beforehand, so one written sample makes the reader
        // return -1, which matches no expected code.
        return std::all_of(plane, plane + PLANE_SAMPLES, [](uint16_t v) { return v == 0x5a5a; });
    };
    const Reader readers[] = {
        {"partner (trial_load)", [&](const std::string& n) {
             std::fill(trial_int, trial_int + PLANE_SAMPLES, 0x5a5a);
             // Missing and folder give 1; the device, the FIFO and the sparse file give 2.
             const int r = trial_load(trial.fred2, trial.fred3, n);
             return plane_unchanged(trial_int) ? r : -1;
         }, {1, 1, 2, 2, 2}},
        {"dark frame", [&](const std::string& n) {
             std::fill(undo_int, undo_int + PLANE_SAMPLES, 0x5a5a);
             const int r = read_calibration_file(n, undo_int);
             return plane_unchanged(undo_int) ? r : -1;
         }, {12, 12, 12, 12, 12}},
        {"comparison", [&](const std::string& n) {
             std::fill(comparison_int, comparison_int + PLANE_SAMPLES, 0x5a5a);
             ComparisonFileName = n;
             const int r = load_comparison_file(comparison_int);
             return plane_unchanged(comparison_int) ? r : -1;
         }, {11, 11, 12, 12, 12}},
        {"FITS loader", [&](const std::string& n) {
             // Only the sparse file gives 2; the other four kinds give 1.
             return LoadFITSFile(native(n), 3, image_int);
         }, {1, 1, 1, 1, 2}},
        {"settings", [&](const std::string& n) { return LoadINIFile(n); }, {2, 2, 2, 2, 2}},
        {"open command (message 41)", [&](const std::string& n) {
             out_.str("");
             LoadZRFile(n);
             // The open command returns no code; its refusal shows only as message 41, so the
             // transcript is cleared first.
             return said("You didn't choose an QV or a suitable FITS File") ? 41 : 0;
         }, {41, 41, 41, 41, 41}},
        {"display bitmap (message 32)", [&](const std::string& n) {
             out_.str("");
             LoadBitmapFile(n);
             return said("Cannot open bitmap file") ? 32 : 0;
         }, {32, 32, 32, 32, 32}},
        {"script", [&](const std::string& n) {
             std::string text;
             return read_script_file(native(n), text) ? 0 : 2;
         }, {2, 2, 2, 2, 2}},
        {"simulator configuration", [&](const std::string& n) {
             SimConfig config;
             std::string error;
             return config.load(files_, native(n), error) ? 0 : 2;
         }, {2, 2, 2, 2, 2}},
    };
    for (const Reader& reader : readers)
        for (int k = 0; k < KINDS; ++k) {
            // Names the reader and the kind in each failure.
            SCOPED_TRACE(std::string(reader.what) + " on " + KIND_NAMES[k]);
            EXPECT_EQ(reader.read(names[k]), reader.expected[k]);
        }
}
