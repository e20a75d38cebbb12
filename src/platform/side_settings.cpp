/*
 * Holds the side settings as an ordered list of lines, each keeping its text and, when it reads as
 * key = value, its key and trimmed value. Getters convert the value of the last line with a key.
 * Setters rewrite that line in place or append one. load_side_settings and save_side_settings move
 * the process-wide copy to and from the file.
 */
#include "side_settings.h"

#include <charconv>
#include <cmath>

#include "file_system.h"
#include "paths.h"
#include "services.h"

namespace {
// Used only when the settings to save have no lines at all.
constexpr const char* NEW_FILE_COMMENT =
    "# Skyvane settings beside Skyvane.INI: one `key = value` per line, # starts a comment.\n"
    "# Skyvane keeps lines it does not know when it rewrites this file.\n";

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Control characters and DEL become spaces before trimming, so "a\nb\t" is stored as "a b" and
// cannot split into two lines.
std::string one_line(const std::string& value)
{
    std::string out = value;
    for (auto& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = ' ';
    return std::string(trim(out));
}
}

SideSettings& side_settings()
{
    static SideSettings settings;
    return settings;
}

bool SideSettings::is_key(std::string_view key)
{
    if (key.empty())
        return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

SideSettings SideSettings::parse(std::string_view text)
{
    SideSettings out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is taken whole, and a final newline ends the loop without
        // adding an empty line, so text() gives back the same lines.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        Line parsed{{}, {}, std::string(line)};
        const std::string_view content = trim(line);
        const size_t equals = content.find('=');
        // Blank lines, # comments, lines without = and lines with an invalid key keep an empty key
        // and are only carried along as text.
        if (!content.empty() && content.front() != '#' && equals != std::string_view::npos) {
            const std::string_view key = trim(content.substr(0, equals));
            if (is_key(key)) {
                parsed.key = key;
                parsed.value = trim(content.substr(equals + 1));
            }
        }
        out.lines_.push_back(std::move(parsed));
    }
    return out;
}

std::string SideSettings::text() const
{
    std::string out;
    for (const auto& line : lines_)
        out += line.text + "\n";
    return out;
}

const SideSettings::Line* SideSettings::find(const std::string& key) const
{
    // Searched from the end, so for a repeated key the last line wins.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (!it->key.empty() && it->key == key)
            return &*it;
    return nullptr;
}

std::optional<std::string> SideSettings::get(const std::string& key) const
{
    if (const Line* line = find(key))
        return line->value;
    return std::nullopt;
}

std::string SideSettings::get_string(const std::string& key, const std::string& fallback) const
{
    return get(key).value_or(fallback);
}

bool SideSettings::get_bool(const std::string& key, bool fallback) const
{
    const auto value = get(key);
    if (!value)
        return fallback;
    // Compared after lowering, so "Yes" and "ON" count, while "2" or "y" give the fallback.
    const std::string v = lower(*value);
    if (v == "1" || v == "true" || v == "yes" || v == "on")
        return true;
    if (v == "0" || v == "false" || v == "no" || v == "off")
        return false;
    return fallback;
}

int SideSettings::get_int(const std::string& key, int fallback, int min, int max) const
{
    const auto value = get(key);
    if (!value || value->empty())
        return fallback;
    const char* first = value->data();
    const char* last = first + value->size();
    // from_chars takes no leading plus, so it is stepped over. Reading into long long lets
    // "3000000000" parse and then fail the range check.
    if (*first == '+')
        ++first;
    long long number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || number < min || number > max)
        return fallback;
    return static_cast<int>(number);
}

double SideSettings::get_double(const std::string& key, double fallback) const
{
    const auto value = get(key);
    if (!value || value->empty())
        return fallback;
    const char* first = value->data();
    const char* last = first + value->size();
    if (*first == '+')
        ++first;
    double number = 0;
    // from_chars reads a point whatever the locale. "inf" and "nan" parse but fail the finite
    // test.
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || !std::isfinite(number))
        return fallback;
    return number;
}

void SideSettings::set_string(const std::string& key, const std::string& value)
{
    if (!is_key(key))
        return;
    const std::string v = one_line(value);
    const std::string text = key + " = " + v;
    // This is the same last line that find reads, so earlier duplicates keep their old text. The
    // line is rewritten as "key = value", losing its former spacing.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->key == key) {
            it->value = v;
            it->text = text;
            return;
        }
    }
    lines_.push_back({key, v, text});
}

void SideSettings::set_double(const std::string& key, double value)
{
    char buffer[64];
    // to_chars gives the shortest text that reads back to the same double.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error == std::errc() && std::isfinite(value))
        set_string(key, std::string(buffer, end));
}

bool load_side_settings(const std::string& file)
{
    FileSystem& fs = *services().files;
    // Asks for one byte over the limit so an oversized file shows up as too long rather than being
    // cut short.
    const auto data = fs.read(services().paths->native(file), SIDE_SETTINGS_LIMIT + 1);
    if (!data || data->size() > SIDE_SETTINGS_LIMIT)
        return false;
    side_settings() = SideSettings::parse(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    return true;
}

bool save_side_settings(const std::string& file)
{
    SideSettings& settings = side_settings();
    // An empty list gets the comment header first, so the file written is never empty.
    if (settings.empty())
        settings = SideSettings::parse(NEW_FILE_COMMENT);
    const std::string text = settings.text();
    return services().files->write_all(services().paths->native(file), text.data(), text.size());
}
