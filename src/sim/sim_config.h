// Parameters of the simulated sky, camera and mount: defaults, overridden by a file of
// "key = value" lines ('#' starts a comment) given with --sim-config. Every key has a range
// (sim_keys.h); a value outside it, a number that is not finite, or a key the simulator does not
// know is not taken: the key keeps its default and a note says why.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

class FileSystem;

class SimConfig {
public:
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    // Reads PATH (a regular file of at most MAX_FILE_BYTES); false with a message in ERROR for
    // a file that cannot be read or a line that is not "key = number".
    bool load(FileSystem& files, const std::string& path, std::string& error);
    // Parses the text of such a file.
    bool parse(const std::string& text, std::string& error);
    // Why values were not taken: one line per refused value, naming the key and its range.
    const std::vector<std::string>& notes() const { return notes_; }
    // The value of KEY, or FALLBACK when the file did not set it.
    double get(const std::string& key, double fallback) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void set(const std::string& key, double value) { values_[key] = value; }

private:
    void take(int line, const std::string& key, const std::string& value_text, double value, bool in_double_range);

    std::map<std::string, double> values_;
    std::vector<std::string> notes_;
};
