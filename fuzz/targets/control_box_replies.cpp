// Any bytes from the guider control box (a length byte and that many bytes, one burst after each
// thing the program sends) while the program resets it, moves the mount with the Move Telescope
// arrows and trains guiding through it.
#include "fuzz_program.h"
#include "serial_replies.h"

namespace {
constexpr const char* CHOOSE_CONTROL_BOX = "command 121\npress 17128\npress 17106\npress 1\n";
constexpr const char* USE_THE_BOX =
    "command 24\n"
    "scroll 101 linedown\nwait 300\nscroll 101 endscroll\n"
    "scroll 102 lineup\nwait 300\nscroll 102 endscroll\n"
    "close\n"
    "command 9902\ncommand 21\nlclick 149 91\ncommand 22\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzProgram* program = FuzzProgram::started(CHOOSE_CONTROL_BOX);
    static ReplyingPorts* ports = new ReplyingPorts();
    program->restart();
    ports->attach(data, size);
    program->run(USE_THE_BOX);
    ports->close();
    return 0;
}
