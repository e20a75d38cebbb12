// The side settings file on any text: every line survives a write and a read unchanged, and the
// typed getters give a value in their bounds or the fallback.
#include <string>
#include <string_view>

#include "fuzz_program.h"
#include "platform/side_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SideSettings settings = SideSettings::parse(text);
    const std::string written = settings.text();
    FUZZ_CHECK(SideSettings::parse(written).text() == written);
    for (const char* key : {"fits_standard", "indi_server", "a", ""}) {
        const int n = settings.get_int(key, -7, 0, 100);
        FUZZ_CHECK(n == -7 || (n >= 0 && n <= 100));
        const double d = settings.get_double(key, 0.5);
        FUZZ_CHECK(d == d);
        settings.get_bool(key, true);
    }
    settings.set_string("fits_standard", std::string(text.substr(0, 64)));
    const std::string after = settings.text();
    FUZZ_CHECK(SideSettings::parse(after).get_string("fits_standard", "?") ==
               settings.get_string("fits_standard", "!"));
    return 0;
}
