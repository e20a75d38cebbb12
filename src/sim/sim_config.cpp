/*
 * Loads the simulator's "key = number" settings. load checks the file's size, reads it and hands
 * the text to parse. parse splits it into lines, drops '#' comments and blank lines, and stops at
 * the first line that is not "key = number"; lines before that one have already been taken. take
 * checks each pair against the key table and either stores it in values_ or appends a note. A
 * refused key leaves values_ as it was, so get returns the caller's fallback, and a key given
 * twice keeps its last accepted value; notes are never cleared here.
 */
#include "sim_config.h"

#include <charconv>
#include <cmath>

#include "platform/file_system.h"
#include "sim_keys.h"

namespace {
// Strips spaces, tabs and carriage returns from both ends; text made only of these becomes empty,
// which parse treats as a missing key or value.
std::string trim(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The number a whole text spells (in the C locale's form, whatever the user's locale); false
// when it is no number. IN_RANGE is false for one too large for a double ("1e400").
bool parse_number(const std::string& text, double& value, bool& in_range)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no leading '+', so one is skipped; "+-5" and a lone "+" keep theirs and
    // fail below.
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Trailing text such as "3x" leaves end short of last; an empty text is caught by first ==
    // last, since a failed parse leaves end at first.
    if (end != last || first == last)
        return false;
    // On overflow from_chars still consumes the whole number, so it counts as a number that is out
    // of range.
    if (ec == std::errc::result_out_of_range) {
        in_range = false;
        return true;
    }
    in_range = true;
    return ec == std::errc();
}

// Shortest text that reads back as V, used in range notes; "?" stands in only if to_chars fails.
std::string number_text(double v)
{
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}
}

bool SimConfig::load(FileSystem& files, const std::string& path, std::string& error)
{
    const auto size = files.size(path);
    // A size result that comes back empty is reported as no such regular file; checking size first
    // refuses an oversized file without reading it.
    if (!size) {
        error = "cannot read " + path + " (no such regular file)";
        return false;
    }
    if (*size > static_cast<int64_t>(MAX_FILE_BYTES)) {
        error = path + " is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return false;
    }
    const auto bytes = files.read(path, MAX_FILE_BYTES);
    if (!bytes) {
        error = "cannot read " + path;
        return false;
    }
    return parse(std::string(bytes->begin(), bytes->end()), error);
}

bool SimConfig::parse(const std::string& text, std::string& error)
{
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string::npos ? text.size() : newline;
        std::string line = text.substr(start, end - start);
        // end + 1 steps past the newline; after a last line with no newline it passes the size and
        // ends the loop.
        start = end + 1;
        // Every line is counted, blank and comment lines too, so line numbers in messages match
        // the file.
        ++number;
        // Everything from the first '#' on is dropped, even inside a value; trim then removes the
        // '\r' of CRLF files.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        const auto eq = line.find('=');
        // Without '=' the key is empty and the line fails; only the first '=' splits, so "a = 1 =
        // 2" has value text "1 = 2", which fails as a number.
        const std::string key = eq == std::string::npos ? std::string() : trim(line.substr(0, eq));
        const std::string value_text = eq == std::string::npos ? std::string() : trim(line.substr(eq + 1));
        double value = 0.0;
        bool in_double_range = true;
        if (key.empty() || !parse_number(value_text, value, in_double_range)) {
            error = "line " + std::to_string(number) + ": expected key = number";
            return false;
        }
        // A well-formed line reaches take even for an unknown key or a value out of range, which
        // become notes, not errors.
        take(number, key, value_text, value, in_double_range);
    }
    return true;
}

void SimConfig::take(int line, const std::string& key, const std::string& value_text, double value,
                     bool in_double_range)
{
    const std::string where = "simulator configuration, line " + std::to_string(line) + ": ";
    const SimKey* known = find_sim_key(key);
    if (!known) {
        notes_.push_back(where + "\"" + key + "\" is not a key of the simulator; ignored");
        return;
    }
    // from_chars reads "inf" and "nan"; every comparison with nan is false, so isfinite is what
    // refuses it. Example: "star_count = 2000" is above 1000 and leaves star_count at its default.
    if (!in_double_range || !std::isfinite(value) || value < known->min || value > known->max) {
        notes_.push_back(where + key + " = " + value_text + " is outside its range " + number_text(known->min) +
                         " to " + number_text(known->max) + "; the default is used");
        return;
    }
    values_[key] = value;
}

double SimConfig::get(const std::string& key, double fallback) const
{
    // values_ holds accepted values and any given by set, which checks no range.
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}
