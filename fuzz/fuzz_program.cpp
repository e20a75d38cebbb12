/*
 * Runs one headless copy of the program for a fuzz target: a temporary data root, a virtual clock
 * starting at a fixed time, installed devices, and a script session whose headless UI fills the
 * global services. started builds the program, restarts it and runs an optional setup script; run
 * replaces the session with one for the given lines and executes them. install builds the devices
 * on a fresh clock and swaps them in. Every setup failure aborts, so the fuzzer reports it as a
 * crash.
 */
#include "fuzz_program.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/application.h"
#include "platform/services.h"

namespace {
constexpr std::time_t START_TIME = 1700000000;   // 2023-11-14 22:13:20 UTC

// A target's program lives until the fuzzer exits; its data root goes then.
std::vector<std::string>& roots_to_remove()
{
    // The list is allocated on the heap and never freed, so it is still valid when the exit
    // handler reads it.
    static auto* roots = [] {
        std::atexit([] {
            std::error_code ec;
            for (const std::string& root : roots_to_remove())
                std::filesystem::remove_all(root, ec);
        });
        return new std::vector<std::string>();
    }();
    return *roots;
}
}

FuzzProgram::FuzzProgram(LaunchOptions options)
{
    char pattern[] = "/tmp/skyvane-fuzz-XXXXXX";
    root_ = ::mkdtemp(pattern);
    roots_to_remove().push_back(root_);
    options.root = root_;
    // clock_ must exist before open_session, which builds the session on it.
    clock_ = std::make_unique<VirtualClock>(START_TIME);
    paths_ = std::make_unique<Paths>(root_, files_);
    open_session("");
    std::string error;
    if (!install(options, error)) {
        std::fprintf(stderr, "fuzz: cannot install the devices: %s\n", error.c_str());
        std::abort();
    }
}

FuzzProgram* FuzzProgram::started(const std::string& setup)
{
    auto* program = new FuzzProgram();
    // The program is restarted before the setup runs.
    program->restart();
    if (!setup.empty())
        program->run(setup);
    return program;
}

FuzzProgram::~FuzzProgram()
{
    // Services are reset before the root is removed, so nothing still points at this program's
    // objects.
    services() = Services{};
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

bool FuzzProgram::install(LaunchOptions options, std::string& error)
{
    // New devices start on a new clock, so every input sees the same times; the old clock outlives
    // the old devices.
    options.root = root_;
    auto clock = std::make_unique<VirtualClock>(START_TIME);
    DeviceSet devices;
    if (!install_devices(options, *clock, services(), devices, error))
        return false;
    // After the swaps, the locals hold the old clock and devices; devices was declared later, so
    // it is destroyed first. On failure, the old ones stay installed.
    std::swap(clock, clock_);
    std::swap(devices, devices_);
    // Rebuilds the session on the new clock.
    open_session("");
    return true;
}

void FuzzProgram::restart()
{
    open_session("");
    start_program();
}

void FuzzProgram::run(const std::string& lines)
{
    open_session(lines);
    session_->run_lines();
}

void FuzzProgram::open_session(const std::string& lines)
{
    std::string error;
    auto parsed = parse_script(lines, error);
    if (!parsed) {
        std::fprintf(stderr, "fuzz: the target's script does not parse: %s\n", error.c_str());
        std::abort();
    }
    out_.str("");
    // The old services go only after the new ones are in place.
    auto session = std::make_unique<ScriptSession>(std::move(*parsed), *clock_, out_);
    auto ui = std::make_unique<HeadlessUi>(*session);
    ui->install(services(), *clock_, files_, *paths_, clipboard_, printer_);
    // ui_ is replaced before session_, so the old UI is destroyed before the old session it was
    // built on.
    ui_ = std::move(ui);
    session_ = std::move(session);
}

void FuzzProgram::write_file(const std::string& name, const uint8_t* data, size_t size)
{
    if (!files_.write_all(native(name), data, size)) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", native(name).c_str());
        std::abort();
    }
}

void FuzzProgram::remove_file(const std::string& name) { files_.remove(native(name)); }

void fuzz_check_failed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "fuzz: %s:%d: %s does not hold\n", file, line, condition);
    std::abort();
}
