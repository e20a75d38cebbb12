// Any replies of an LX200 mount (a length byte and that many bytes, one reply after each thing
// the program sends) while the Move Telescope window goes to M31, Mercury, NGC 224 and typed
// coordinates, slews and focuses. The texts the mount returns are shown in the window.
#include "fuzz_program.h"
#include "serial_replies.h"

namespace {
constexpr const char* CHOOSE_LX200 = "command 121\npress 17127\npress 1\n";
constexpr const char* USE_THE_MOUNT =
    "command 24\n"
    "type 101 \"31\"\npress 103\n"
    "press 104\n"
    "type 101 \"0\"\ntype 102 \"224\"\npress 103\n"
    "type 112 \"5\"\ntype 113 \"35\"\ntype 114 \"-5\"\ntype 115 \"23\"\npress 116\n"
    "scroll 118 linedown\nwait 100\nscroll 118 endscroll\n"
    "scroll 124 linedown\nwait 100\nscroll 124 endscroll\n"
    "close\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProgram* program = FuzzProgram::started(CHOOSE_LX200);
    static ReplyingPorts* ports = new ReplyingPorts();
    program->restart();
    ports->attach(data, size);
    program->run(USE_THE_MOUNT);
    ports->close();
    return 0;
}
