// Files as the program sees them: bounded reads, atomic writes, listing and removal. Every file the
// program writes goes through FileWriter, which writes a temporary file beside the target and
// renames it over the target only when everything was written, so a failed write leaves the
// previous file intact. The new file keeps the permissions of the one it replaces, and a target
// that is a symbolic link is written through to the file the link names.
//
// Reads take regular files only (never a device, a pipe or a folder) and never more than the
// reader asks for, so a wrong file chosen by the user costs no more than the format can hold.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// One file being written. Nothing is visible under the target name before commit().
class FileWriter {
public:
    virtual ~FileWriter() = default;          // abandons an uncommitted file
    virtual bool write(const void* data, size_t size) = 0;   // false on a short write
    virtual bool commit() = 0;                // false when the file could not be put in place
};

// A log the program appends to as it goes: each write goes to the file at once (no buffer of the
// program's own), so a crash loses at most the write in progress. Not atomic, by design.
class AppendFile {
public:
    virtual ~AppendFile() = default;
    virtual bool write(const std::string& text) = 0;   // false on a short or failed write
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The first MAX_BYTES bytes of a regular file (all of it when shorter); nothing when PATH is
    // not a readable regular file. A reader of a fixed length asks for one byte more than it
    // expects and compares.
    virtual std::optional<Bytes> read(const std::string& path, size_t max_bytes) = 0;
    // Size of a regular file; nothing for anything else.
    virtual std::optional<int64_t> size(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;
    virtual bool is_directory(const std::string& path) = 0;
    virtual bool remove(const std::string& path) = 0;
    virtual bool make_directories(const std::string& path) = 0;
    virtual std::vector<std::string> list(const std::string& directory) = 0;   // entry names
    // Starts writing PATH (its folder is created when missing); nullptr when no file can be made.
    virtual std::unique_ptr<FileWriter> create(const std::string& path) = 0;
    // Opens PATH for appending, creating it (and its folder) when missing; nullptr when it cannot
    // be opened or is not a regular file.
    virtual std::unique_ptr<AppendFile> append(const std::string& path) = 0;

    // A whole regular file of at most READ_LIMIT bytes; nothing for a larger one.
    std::optional<Bytes> read(const std::string& path);
    static constexpr size_t READ_LIMIT = 64u << 20;

    // Writes a whole file; false when any step failed (the old file is then kept).
    bool write_all(const std::string& path, const void* data, size_t size);
    bool write_all(const std::string& path, const Bytes& data) { return write_all(path, data.data(), data.size()); }
};
