/*
 * Turns typed text into a scaled integer in one pass. It trims blanks, takes an optional sign,
 * then reads digits with at most one point. It keeps DECIMALS fraction digits and remembers only
 * the first dropped digit for rounding.
 */
#include "typed_number.h"

#include <cctype>

namespace {
constexpr int64_t LIMIT = 1'000'000'000'000'000;

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool digit(char c) { return c >= '0' && c <= '9'; }
}

std::optional<int64_t> parse_typed_number(const std::string& text, int decimals)
{
    size_t i = 0, end = text.size();
    while (i < end && blank(text[i])) ++i;
    while (end > i && blank(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t units = 0;
    int fraction_digits = -1;   // -1 until the point
    int round_digit = -1;       // the first digit beyond the units kept
    bool any_digit = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == '.' && fraction_digits < 0) {
            fraction_digits = 0;
            continue;
        }
        if (!digit(c))
            return std::nullopt;
        any_digit = true;
        // Digits past the kept decimals only feed rounding. For example, "1.25" with one decimal
        // builds 12, notes 5 and rounds to 13. The sign is applied last, so "-1.25" gives -13.
        if (fraction_digits >= 0 && fraction_digits >= decimals) {
            if (round_digit < 0)
                round_digit = c - '0';
            continue;
        }
        if (units < LIMIT)
            units = units * 10 + (c - '0');
        if (fraction_digits >= 0)
            ++fraction_digits;
    }
    if (!any_digit)
        return std::nullopt;
    // Pads missing decimals, so "2" with two decimals becomes 200.
    for (int k = fraction_digits < 0 ? 0 : fraction_digits; k < decimals && units < LIMIT; ++k)
        units *= 10;
    if (round_digit >= 5)
        ++units;
    if (units > LIMIT)
        units = LIMIT;
    return negative ? -units : units;
}
