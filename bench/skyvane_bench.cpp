// Times every stretch (table and apply), each filter, the median at radius 1 to 3, the histogram
// and the display refresh on the same full-frame and binned star fields, beside the nearest
// OpenCV operations, single-threaded; checks first that the outputs equal the plain reference
// loops, and ends with the ratios ours / OpenCV (medians of the repetitions, CPU time, which the
// other processes on a shared machine disturb less than the wall clock).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "display/histogram.h"
#include "display/window_display.h"
#include "headless/headless_services.h"
#include "headless/headless_surface.h"
#include "script/script_session.h"
#include "script/virtual_clock.h"
#include "images.h"
#include "platform/paths.h"
#include "platform/posix/posix_file_system.h"
#include "platform/services.h"
#include "processing/filter_kernels.h"
#include "processing/stretch.h"
#include "reference.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"

namespace {
// One test image and its geometry; binned goes to gradient_core and, through use_geometry, into
// the program's global binning, and image stays empty until main fills it.
struct Frame {
    const char* name;
    int width, height;
    bool binned;
    std::vector<uint16_t> image;
};

// Benchmarks are registered with pointers into this array, so its entries must stay where they are
// for the whole run; check_outputs and print_ratios walk both entries in this order.
Frame frames[2] = {{"full", FULL_WIDTH, FULL_HEIGHT, false, {}}, {"binned", BINNED_WIDTH, BINNED_HEIGHT, true, {}}};

// The matrix wraps the vector's own storage without copying, so it is valid only while f.image is
// neither resized nor destroyed.
cv::Mat as_mat(Frame& f) { return cv::Mat(f.height, f.width, CV_16U, f.image.data()); }

// rad is the kernel radius (side 2 * rad + 1), masknum picks the row of mask, and divisor goes to
// convolve_rows unchanged; name serves both as the benchmark name and as the key print_ratios
// pairs on.
struct Conv { const char* name; int rad, masknum, divisor; };
// Each name's size suffix matches its radius: rad 1 gives 3x3, rad 2 gives 5x5. print_ratios sets
// the target of 1.5 only for the radius-2 kernels.
const Conv convs[] = {
    {"highlow_3x3", 1, 2, 1}, {"highhigh_5x5", 2, 3, 1}, {"smoothsharp_5x5", 2, 4, 1},
    {"gaussian_5x5", 2, 1, 80}, {"lowpass_3x3", 1, 0, 16}, {"basrelief_5x5", 2, 5, 1},
};

// Builds the float kernel for cv::filter2D from the same mask row; the divisor is not applied
// here, so only the OpenCV timing is used and its output is never compared.
cv::Mat kernel_mat(const Conv& c)
{
    // For rad 2, side is 5 and 25 entries are copied row-major, so entry 7 lands at row 1, column
    // 2.
    const int side = 2 * c.rad + 1;
    cv::Mat k(side, side, CV_32F);
    for (int i = 0; i < side * side; ++i)
        k.at<float>(i / side, i % side) = static_cast<float>(mask[c.masknum][i]);
    return k;
}

// fill writes a table of STRETCH_ENTRIES values; tables with parameters are wrapped with fixed
// arguments so every entry has the same signature.
struct Stretch { const char* name; void (*fill)(uint16_t*); };
void fill_normal(uint16_t* t) { normal_table(t, 10, 200); }
void fill_power(uint16_t* t) { power_table(t, 1.5); }
void fill_background(uint16_t* t) { background_table(t, 30); }
void fill_varnel(uint16_t* t) { varnel_table(t, 25); }
const Stretch stretches[] = {
    {"normal", fill_normal}, {"power", fill_power}, {"sine", sine_table}, {"background", fill_background},
    {"varnel", fill_varnel}, {"log", log_table}, {"antilog", antilog_table}, {"invert", invert_table},
};

// ------------------------------------------------------------------ exactness before timing

bool check_outputs()
{
    // The check reports every mismatch before failing rather than stopping at the first, so one
    // run shows all the outputs that differ.
    bool ok = true;
    auto expect = [&](bool same, const std::string& what) {
        if (!same) {
            std::fprintf(stderr, "MISMATCH with the reference: %s\n", what.c_str());
            ok = false;
        }
    };
    for (Frame& f : frames) {
        const std::string at = std::string(" on ") + f.name;
        for (const Conv& c : convs) {
            // got starts as a copy of the input, so rows outside the bounds passed to
            // convolve_rows (c.rad and f.height - c.rad) keep the input values in the comparison.
            auto got = f.image;
            convolve_rows(f.image.data(), got.data(), f.width, c.rad, f.height - c.rad, c.rad, c.masknum, c.divisor);
            expect(got == reference::convolve(f.image, f.width, f.height, 0, c.rad, c.masknum, c.divisor), c.name + at);
        }
        auto got = f.image;
        // Rows within 3 of the top and bottom are not filtered and keep the input.
        for (int y = 3; y < f.height - 3; ++y)
            unsharp_row(f.image.data(), got.data(), f.width, y, 3, 1);
        expect(got == reference::unsharp(f.image, f.width, f.height, 0, 3, 1), "unsharp" + at);
        for (int r : {1, 2, 3}) {
            got = f.image;
            // Both calls derive their threshold from the same 6: median_rows takes it as 6 * 0.1 =
            // 0.6 in float, and the reference takes the integer 6.
            median_rows(f.image.data(), got.data(), f.width, f.height, 0, r, static_cast<float>(6 * 0.1));
            expect(got == reference::median(f.image, f.width, f.height, 0, r, 6), "median r" + std::to_string(r) + at);
        }
        // gradient_core works in place, so both buffers are reset to the input before each call.
        got = f.image;
        auto want = f.image;
        gradient_core(got.data(), f.width, f.height, 0, f.binned);
        reference::gradient(want, f.width, f.height, 0, f.binned);
        expect(got == want, "gradient" + at);
        got = f.image;
        want = f.image;
        // venetian_core reads f.image and writes got, while the reference rewrites want in place;
        // both start from the same copy.
        venetian_core(got.data(), f.image.data(), f.width, f.height, 0, true);
        reference::venetian(want, f.width, f.height, 0, true);
        expect(got == want, "vertical smoothing" + at);
    }
    return ok;
}

// ------------------------------------------------------------------ ours

void BM_stretch_table(benchmark::State& state, const Stretch* s)
{
    std::vector<uint16_t> t(STRETCH_ENTRIES);
    for (auto _ : state) {
        s->fill(t.data());
        benchmark::DoNotOptimize(t.data());
    }
}

// The table is filled once, outside the timing, so only the lookups are measured.
void BM_stretch_apply(benchmark::State& state, Frame* f, const Stretch* s)
{
    std::vector<uint16_t> t(STRETCH_ENTRIES);
    s->fill(t.data());
    auto work = f->image;
    // In place, over and over: the cost of a lookup does not depend on the sample.
    for (auto _ : state) {
        // Covers every sample: range 0 to width * height.
        apply_stretch(work.data(), 0, f->width * f->height, t.data());
        benchmark::DoNotOptimize(work.data());
    }
}

// The baseline against which the stretches are compared (target: at most 3 times): copying the
// plane costs no lookup. The byte count is size * 2 because the samples are 16-bit.
void BM_plane_copy(benchmark::State& state, Frame* f)
{
    auto work = f->image;
    for (auto _ : state) {
        std::memcpy(work.data(), f->image.data(), work.size() * 2);
        benchmark::DoNotOptimize(work.data());
        // ClobberMemory makes the copy's writes count as used, so the memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
}

void BM_conv(benchmark::State& state, Frame* f, const Conv* c)
{
    // The output is allocated before the loop, so the timing leaves out the allocation.
    auto out = f->image;
    for (auto _ : state) {
        convolve_rows(f->image.data(), out.data(), f->width, c->rad, f->height - c->rad, c->rad, c->masknum, c->divisor);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_unsharp(benchmark::State& state, Frame* f)
{
    auto out = f->image;
    for (auto _ : state) {
        for (int y = 3; y < f->height - 3; ++y)
            unsharp_row(f->image.data(), out.data(), f->width, y, 3, 1);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_median(benchmark::State& state, Frame* f, int r)
{
    auto out = f->image;
    for (auto _ : state) {
        median_rows(f->image.data(), out.data(), f->width, f->height, 0, r, static_cast<float>(6 * 0.1));
        benchmark::DoNotOptimize(out.data());
    }
}

// The reference allocates its output on each call, so the allocation is timed too; main gives it
// two iterations in milliseconds because it is slow.
void BM_median_straightforward(benchmark::State& state, Frame* f, int r)
{
    for (auto _ : state) {
        auto out = reference::median(f->image, f->width, f->height, 0, r, 6);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_gradient(benchmark::State& state, Frame* f)
{
    // gradient_core overwrites its input, so each iteration first restores it; the memcpy is part
    // of the measured time.
    auto work = f->image;
    for (auto _ : state) {
        std::memcpy(work.data(), f->image.data(), work.size() * 2);
        gradient_core(work.data(), f->width, f->height, 0, f->binned);
        benchmark::DoNotOptimize(work.data());
    }
}

void BM_venetian(benchmark::State& state, Frame* f)
{
    auto out = f->image;
    for (auto _ : state) {
        venetian_core(out.data(), f->image.data(), f->width, f->height, 0, true);
        benchmark::DoNotOptimize(out.data());
    }
}

// build_histogram and image_prepare work on the program's globals and not on the frame, so the
// binning, the frame geometry and image_int must be set before either runs.
void use_geometry(const Frame& f)
{
    binned = f.binned ? 1 : 0;
    QV_binned();
    std::memcpy(image_int, f.image.data(), f.image.size() * 2);
    image.point_at(image_int);
}

void BM_build_histogram(benchmark::State& state, Frame* f)
{
    use_geometry(*f);
    for (auto _ : state) {
        build_histogram(image_int);
        benchmark::DoNotOptimize(most_pop);
    }
}

// image_prepare needs the headless services that main installs before registering.
void BM_display_refresh(benchmark::State& state, Frame* f)
{
    use_geometry(*f);
    for (auto _ : state)
        image_prepare();
}

// ------------------------------------------------------------------ OpenCV

void BM_cv_copy(benchmark::State& state, Frame* f)
{
    // One copy before the loop sizes dst, so the timed copies reallocate nothing.
    cv::Mat src = as_mat(*f), dst;
    src.copyTo(dst);
    for (auto _ : state) {
        src.copyTo(dst);
        benchmark::DoNotOptimize(dst.data);
    }
}

// k is the aperture, k = 2r + 1: 3 is paired with median_r1 and 5 with median_r2. On 16-bit input,
// OpenCV's medianBlur accepts only 3 and 5, hence there is no counterpart for r3.
void BM_cv_median(benchmark::State& state, Frame* f, int k)
{
    cv::Mat src = as_mat(*f), dst;
    for (auto _ : state) {
        cv::medianBlur(src, dst, k);
        benchmark::DoNotOptimize(dst.data);
    }
}

void BM_cv_filter2d(benchmark::State& state, Frame* f, const Conv* c)
{
    cv::Mat src = as_mat(*f), dst, k = kernel_mat(*c);
    for (auto _ : state) {
        // The output is float (CV_32F), like the one from cv::boxFilter.
        cv::filter2D(src, dst, CV_32F, k);
        benchmark::DoNotOptimize(dst.data);
    }
}

void BM_cv_gaussian3(benchmark::State& state, Frame* f)
{
    cv::Mat src = as_mat(*f), dst;
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(3, 3), 0);
        benchmark::DoNotOptimize(dst.data);
    }
}

void BM_cv_box7(benchmark::State& state, Frame* f)
{
    cv::Mat src = as_mat(*f), dst;
    for (auto _ : state) {
        // A 7x7 box is the counterpart of unsharp_r3: 7 = 2 * 3 + 1.
        cv::boxFilter(src, dst, CV_32F, cv::Size(7, 7));
        benchmark::DoNotOptimize(dst.data);
    }
}

// ------------------------------------------------------------------ ratios

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Tabular output when stdout is not a terminal; the default (coloured) output on one.
    RatioReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            // The median aggregate is taken when there are repetitions, and the run itself when
            // there is only one (for example with --benchmark_repetitions=1). The key is the
            // registered name, such as median_r1/full.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (median || single)
                times[r.run_name.function_name] = r.GetAdjustedCPUTime() * multiplier(r.time_unit);
        }
    }
    // Converts the run's unit to microseconds: 2.5 in kMillisecond becomes 2500.
    static double multiplier(benchmark::TimeUnit u)
    {
        switch (u) {
        case benchmark::kNanosecond: return 1e-3;
        case benchmark::kMicrosecond: return 1.0;
        case benchmark::kMillisecond: return 1e3;
        case benchmark::kSecond: return 1e6;
        }
        return 1.0;
    }
    std::map<std::string, double> times;   // microseconds
};

// Each ratio is ours / theirs, so below 1 means ours is faster. A pair is skipped if either side
// was filtered out or failed. The targets are printed only and never checked.
void print_ratios(const RatioReporter& rep)
{
    struct Pair { std::string ours, theirs, target; };
    std::vector<Pair> pairs;
    for (const Frame& f : frames) {
        const std::string n = f.name;
        pairs.push_back({"median_r1/" + n, "cv_medianBlur_k3/" + n, "<= 1.5"});
        pairs.push_back({"median_r2/" + n, "cv_medianBlur_k5/" + n, "<= 1.5"});
        for (const Conv& c : convs)
            pairs.push_back({std::string(c.name) + "/" + n, "cv_filter2D_" + std::string(c.name) + "/" + n,
                             c.rad == 2 ? "<= 1.5" : ""});
        pairs.push_back({"lowpass_3x3/" + n, "cv_GaussianBlur_3x3/" + n, ""});
        pairs.push_back({"unsharp_r3/" + n, "cv_boxFilter_7x7/" + n, ""});
        for (const Stretch& s : stretches)
            pairs.push_back({"stretch_apply_" + std::string(s.name) + "/" + n, "plane_copy/" + n, "<= 3"});
        pairs.push_back({"plane_copy/" + n, "cv_copyTo/" + n, ""});
    }
    std::printf("\n%-34s %-34s %10s %10s %8s  %s\n", "ours", "against", "ours us", "their us", "ratio", "target");
    for (const Pair& p : pairs) {
        auto a = rep.times.find(p.ours), b = rep.times.find(p.theirs);
        if (a == rep.times.end() || b == rep.times.end())
            continue;
        std::printf("%-34s %-34s %10.1f %10.1f %8.2f  %s\n", p.ours.c_str(), p.theirs.c_str(), a->second, b->second,
                    a->second / b->second, p.target.c_str());
    }
    // The straightforward median is reported as a speed-up, theirs / ours: 1200 us against 50 us
    // prints 24.0x.
    for (const Frame& f : frames) {
        const std::string n = f.name;
        auto a = rep.times.find("median_r3/" + n), b = rep.times.find("median_r3_straightforward/" + n);
        if (a != rep.times.end() && b != rep.times.end())
            std::printf("%-34s %-34s %10.1f %10.1f %8.1fx faster  (target >= 20x)\n", ("median_r3/" + n).c_str(),
                        ("median_r3_straightforward/" + n).c_str(), a->second, b->second, b->second / a->second);
    }
}

// A program on the headless services, for the display refresh.
struct HeadlessProgram {
    // Members are destroyed in reverse order of declaration, so the UI objects go before the
    // session they were built on, and paths goes before files.
    std::string root;
    std::ostringstream out;
    VirtualClock clock{1700000000};
    PosixFileSystem files;
    std::unique_ptr<Paths> paths;
    std::unique_ptr<ScriptSession> session;
    std::unique_ptr<HeadlessBoxes> boxes;
    std::unique_ptr<HeadlessPump> pump;
    std::unique_ptr<HeadlessDesktop> desktop;
    std::unique_ptr<HeadlessFrame> frame;
    std::unique_ptr<HeadlessDialogHost> dialogs;

    // Services are installed before start_program, which relies on them.
    HeadlessProgram()
    {
        char pattern[] = "/tmp/skyvane-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        paths = std::make_unique<Paths>(root, files);
        std::string error;
        // An empty script gives a session that runs nothing; the session owns the surface built on
        // frame and desktop.
        session = std::make_unique<ScriptSession>(*parse_script("", error), clock, out);
        boxes = std::make_unique<HeadlessBoxes>(*session);
        pump = std::make_unique<HeadlessPump>(*session);
        desktop = std::make_unique<HeadlessDesktop>(*session);
        frame = std::make_unique<HeadlessFrame>(*session);
        dialogs = std::make_unique<HeadlessDialogHost>(*session);
        session->own_surface(std::make_unique<HeadlessSurface>(frame.get(), desktop.get()));
        Services& s = services();
        s.clock = &clock;
        s.pump = pump.get();
        s.boxes = boxes.get();
        s.desktop = desktop.get();
        s.dialogs = dialogs.get();
        s.files = &files;
        s.paths = paths.get();
        s.frame = frame.get();
        start_program();
    }
    // Services are reset before the members are destroyed, so the global services never point at
    // freed objects; the error_code keeps a failed removal from throwing.
    ~HeadlessProgram()
    {
        services() = Services{};
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};
}

int main(int argc, char** argv)
{
    // A single thread, because our kernels are single-threaded.
    cv::setNumThreads(1);
    cv::setUseOptimized(true);
    // The program is built before any frame is made, so that the benchmarks of the globals find
    // it.
    HeadlessProgram program;
    // Fixed seeds, 42 and 43, give the same star fields on every run.
    frames[0].image = images::make(images::Kind::StarField, FULL_WIDTH, FULL_HEIGHT, 42);
    frames[1].image = images::make(images::Kind::StarField, BINNED_WIDTH, BINNED_HEIGHT, 43);
    std::printf("vector paths: %s\n", filter_kernels_vectorised() ? "AVX2" : "baseline");
    // On any mismatch with the reference, exits with 1 before timing anything.
    if (!check_outputs())
        return 1;
    std::printf("outputs equal the reference loops on both frames\n");

    for (Frame& f : frames) {
        // Names end in /full or /binned, as the keys print_ratios looks up.
        const std::string n = std::string("/") + f.name;
        for (const Stretch& s : stretches)
            benchmark::RegisterBenchmark(("stretch_apply_" + std::string(s.name) + n).c_str(), BM_stretch_apply, &f, &s);
        benchmark::RegisterBenchmark(("plane_copy" + n).c_str(), BM_plane_copy, &f);
        benchmark::RegisterBenchmark(("cv_copyTo" + n).c_str(), BM_cv_copy, &f);
        for (const Conv& c : convs) {
            benchmark::RegisterBenchmark((std::string(c.name) + n).c_str(), BM_conv, &f, &c);
            benchmark::RegisterBenchmark(("cv_filter2D_" + std::string(c.name) + n).c_str(), BM_cv_filter2d, &f, &c);
        }
        benchmark::RegisterBenchmark(("cv_GaussianBlur_3x3" + n).c_str(), BM_cv_gaussian3, &f);
        benchmark::RegisterBenchmark(("unsharp_r3" + n).c_str(), BM_unsharp, &f);
        benchmark::RegisterBenchmark(("cv_boxFilter_7x7" + n).c_str(), BM_cv_box7, &f);
        for (int r : {1, 2, 3})
            benchmark::RegisterBenchmark(("median_r" + std::to_string(r) + n).c_str(), BM_median, &f, r);
        benchmark::RegisterBenchmark(("cv_medianBlur_k3" + n).c_str(), BM_cv_median, &f, 3);
        benchmark::RegisterBenchmark(("cv_medianBlur_k5" + n).c_str(), BM_cv_median, &f, 5);
        benchmark::RegisterBenchmark(("median_r3_straightforward" + n).c_str(), BM_median_straightforward, &f, 3)
            ->Unit(benchmark::kMillisecond)->Iterations(2);
        benchmark::RegisterBenchmark(("gradient" + n).c_str(), BM_gradient, &f);
        benchmark::RegisterBenchmark(("vertical_smoothing" + n).c_str(), BM_venetian, &f);
        benchmark::RegisterBenchmark(("build_histogram" + n).c_str(), BM_build_histogram, &f);
        benchmark::RegisterBenchmark(("display_refresh" + n).c_str(), BM_display_refresh, &f);
    }
    // The tables do not depend on the frame, so each is registered once.
    for (const Stretch& s : stretches)
        benchmark::RegisterBenchmark(("stretch_table_" + std::string(s.name)).c_str(), BM_stretch_table, &s);

    // Five repetitions by default; the ratios use their medians.
    std::vector<char*> args(argv, argv + argc);
    // The defaults are added only when the command line gives no --benchmark_repetitions; the two
    // strings must outlive Initialize, because args points into them.
    std::string reps = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
    bool has_reps = false;
    for (int i = 1; i < argc; ++i)
        has_reps = has_reps || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!has_reps) {
        args.push_back(reps.data());
        args.push_back(aggregates.data());
    }
    int n = static_cast<int>(args.size());
    // Initialize consumes the flags it knows, so it is given the count by pointer.
    benchmark::Initialize(&n, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(reporter);
    benchmark::Shutdown();
    return 0;
}
