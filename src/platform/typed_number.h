// A number as the user types it into a dialog's number field.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// TEXT as a whole number of units of 10^-DECIMALS ("1.5" with one decimal is 15), rounded to
// the nearest unit; surrounding blanks are allowed. Nothing when TEXT is not a plain decimal
// number (a sign, digits, at most one point). Very large numbers are held at +-10^15.
std::optional<int64_t> parse_typed_number(const std::string& text, int decimals);
