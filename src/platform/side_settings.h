// The side settings file "c:\autosave\Skyvane.conf" beside the settings record: the settings the
// fixed 1258-byte record has no room for, as text lines `key = value`. A line whose first
// non-blank character is `#` is a comment; comments, blank lines, keys the program does not know
// and lines it does not understand are all kept, in their place, when the file is rewritten.
// A key may appear more than once: the last line counts, and setting it changes that line.
// Keys are compared exactly (small letters by convention); values are trimmed of blanks.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* SIDE_SETTINGS_FILE = "c:\\autosave\\Skyvane.conf";
// The reader takes files up to this size; a larger one is not read at all.
constexpr size_t SIDE_SETTINGS_LIMIT = 256 * 1024;

class SideSettings {
public:
    static SideSettings parse(std::string_view text);
    // The file's text: every line as read or as set, each ended by a newline.
    std::string text() const;
    bool empty() const { return lines_.empty(); }

    std::optional<std::string> get(const std::string& key) const;
    std::string get_string(const std::string& key, const std::string& fallback) const;
    // 1, true, yes, on / 0, false, no, off (any case); anything else gives FALLBACK.
    bool get_bool(const std::string& key, bool fallback) const;
    // A whole decimal number within MIN..MAX; anything else gives FALLBACK.
    int get_int(const std::string& key, int fallback, int min = -2147483647 - 1, int max = 2147483647) const;
    // A finite number with a decimal point (whatever the desktop's language); else FALLBACK.
    double get_double(const std::string& key, double fallback) const;

    // KEY is a program constant: letters, digits and _ . - only (anything else is not stored).
    // Control characters in a text become spaces, so a value stays on its line.
    void set_string(const std::string& key, const std::string& value);
    void set_bool(const std::string& key, bool value) { set_string(key, value ? "1" : "0"); }
    void set_int(const std::string& key, int value) { set_string(key, std::to_string(value)); }
    void set_double(const std::string& key, double value);

    static bool is_key(std::string_view key);

private:
    struct Line {
        std::string key;     // empty: a comment, a blank line or a line not understood
        std::string value;
        std::string text;    // the line as it stands in the file
    };
    const Line* find(const std::string& key) const;

    std::vector<Line> lines_;
};

// The side settings in effect.
SideSettings& side_settings();

// Reads FILE (a program name or native path): its lines become the settings in effect, as a load
// of the record replaces the values in effect (a key the file lacks reads as its fallback). True
// when read; a missing, oversized or unreadable file changes nothing.
bool load_side_settings(const std::string& file = SIDE_SETTINGS_FILE);
// Writes the settings in effect to FILE with the atomic writer; a file that would be empty gets
// a comment that says what it is. False when it could not be written (the old file stays).
bool save_side_settings(const std::string& file = SIDE_SETTINGS_FILE);
