// Reading a full frame: a standard FITS file through CFITSIO (16-bit under BZERO 32768, as the
// program writes it with "Standard FITS header") against a QV File of the same frame (the bytes
// read and turned into samples). Target: the FITS read costs at most twice the raw read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/fits_file.h"
#include "files/standard_fits_reader.h"
#include "files/standard_fits_writer.h"
#include "platform/posix/posix_file_system.h"
#include "platform/services.h"
#include "store/geometry.h"
#include "store/planes.h"

namespace {
PosixFileSystem files;
std::string folder;

std::string path(const char* name) { return folder + "/" + name; }

void write_inputs()
{
    char pattern[] = "/tmp/skyvane-fits-bench-XXXXXX";
    folder = ::mkdtemp(pattern);
    services().files = &files;
    set_frame_geometry(false);
    for (int i = 0; i < width1 * height1; ++i)
        image_int[i] = static_cast<uint16_t>(i * 37 % 65536);
    const auto fits = standard_fits_bytes(image_int, "M 42", "", "2026-01-15", "", "QV9", "", "", 0);
    files.write_all(path("full.fits"), *fits);
    Bytes raw(static_cast<size_t>(width1) * height1 * 2);
    for (int i = 0; i < width1 * height1; ++i) {
        raw[2 * static_cast<size_t>(i)] = static_cast<uint8_t>(image_int[i] & 0xff);
        raw[2 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(image_int[i] >> 8);
    }
    files.write_all(path("~full"), raw);
}

void raw_read(benchmark::State& state)
{
    std::vector<uint16_t> plane(752 * 580);
    for (auto _ : state) {
        const auto file = files.read(path("~full"), 872321);
        for (size_t i = 0; i < plane.size(); ++i)
            plane[i] = static_cast<uint16_t>((*file)[2 * i] | ((*file)[2 * i + 1] << 8));
        benchmark::DoNotOptimize(plane.data());
    }
}

void standard_fits_read(benchmark::State& state)
{
    FitsImage image;   // as the program keeps it between reads
    for (auto _ : state) {
        std::string refusal;
        if (!read_standard_fits(path("full.fits"), image, refusal))
            state.SkipWithError(refusal.c_str());
        benchmark::DoNotOptimize(image.samples.data());
    }
}
}

BENCHMARK(raw_read)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(standard_fits_read)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    write_inputs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
