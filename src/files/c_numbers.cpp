/*
 * Formats and parses numbers independently of the thread's locale. CLocale switches the calling
 * thread to the C locale for the lifetime of one call, so a user locale with a decimal comma
 * cannot change the text produced or accepted. read_signed_field does its own digit scan and needs
 * no locale at all.
 */
#include "c_numbers.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {
// Switches the calling thread to the C locale for the life of the guard.
class CLocale {
public:
    CLocale()
    {
        // The locale object is static, so it is created once and shared by every guard; the
        // destructor restores the caller's locale on every return path.
        static locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        previous_ = uselocale(c_locale);
    }
    ~CLocale() { uselocale(previous_); }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;
private:
    locale_t previous_;
};
}

std::string c_format_double(const char* format, double value)
{
    CLocale c;
    char text[512];
    // Output longer than 511 characters is truncated by snprintf.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::optional<double> c_parse_double(const std::string& text)
{
    CLocale c;
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // strtod skips leading blanks; end == start means no number was found. Overflowing input such
    // as "1e400" gives infinity and is refused here.
    if (end == start || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int read_signed_field(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t digits = i;
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        // The bound is INT_MAX + 1 so that "-2147483648" still fits once negated. Returning early
        // also keeps a long digit string from overflowing long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return 0;
        ++i;
    }
    // A sign with no digits, or an empty field, reads as 0.
    if (i == digits)
        return 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // Any trailing character other than a blank, as in "12a", makes the whole field read as 0.
    if (i != text.size())
        return 0;
    if (negative)
        value = -value;
    // Only a positive overflow remains here, e.g. "+2147483648", which reads as 0.
    if (value > INT_MAX || value < INT_MIN)
        return 0;
    return static_cast<int>(value);
}
