// The script parser on any text: a script, or a message naming the line. A typed text reads back
// the same after quoting; scheduled lines come in the order of their times.
#include <string>

#include "fuzz_program.h"
#include "script/script.h"

namespace {
void check_text_survives_quoting(const ScriptAction& action)
{
    if (action.kind != ActionKind::Type)
        return;
    std::string error;
    const auto again = parse_script("type 1 " + quote(action.text) + "\n", error);
    FUZZ_CHECK(again && again->sequence.size() == 1);
    FUZZ_CHECK(again->sequence[0].text == action.text);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = parse_script(text, error);
    if (!script) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        return 0;
    }
    for (const ScriptAction& action : script->sequence)
        check_text_survives_quoting(action);
    int64_t previous = 0;
    for (const ScriptAction& action : script->scheduled) {
        FUZZ_CHECK(action.scheduled && action.ms >= previous);
        previous = action.ms;
    }
    return 0;
}
