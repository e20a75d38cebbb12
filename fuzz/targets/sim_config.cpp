// The simulator's parameters from any --sim-config file: refused, or a sky, camera and mount that
// take a focus frame and a binned frame, slew the LX200 mount for two seconds and take another.
#include "fuzz_program.h"

namespace {
// The LX200 mount chosen in the defaults once (the settings file keeps it), then per input: the
// camera's check frames around a slew west with the Move Telescope arrow.
constexpr const char* CHOOSE_LX200 = "command 121\npress 17127\npress 1\n";
constexpr const char* FRAMES_AND_SLEW =
    "command 9901\ncommand 9902\n"
    "command 24\nscroll 118 linedown\nwait 2000\nscroll 118 endscroll\nclose\n"
    "command 9902\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProgram* program = FuzzProgram::started(CHOOSE_LX200);
    program->write_file("c:\\in\\sim.conf", data, size);
    LaunchOptions options;
    options.sim_config = program->native("c:\\in\\sim.conf");
    std::string error;
    if (!program->install(options, error))
        return 0;
    program->restart();
    program->run(FRAMES_AND_SLEW);
    return 0;
}
