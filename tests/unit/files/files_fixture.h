// Helpers of the files tests: raw bytes of files under the data root, and image fills.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fixture.h"

// Adds file helpers to ProgramTest; every name goes through native before the host file system
// sees it.
class FilesTest : public ProgramTest {
protected:
    std::vector<uint8_t> bytes_of(const std::string& name) const
    {
        // A file that cannot be opened yields an empty vector, so size checks on it fail instead
        // of throwing.
        std::ifstream in(native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string bytes_as_text(const std::string& name) const
    {
        const auto b = bytes_of(name);
        return {b.begin(), b.end()};
    }
    void write_bytes(const std::string& name, const std::vector<uint8_t>& data)
    {
        // ASSERT_TRUE in a void helper returns only from this helper on failure; the calling test
        // goes on.
        ASSERT_TRUE(files_.write_all(native(name), data));
    }
    bool exists(const std::string& name) const
    {
        std::ifstream in(native(name), std::ios::binary);
        return static_cast<bool>(in);
    }
    // The caller keeps offset + size within b.
    static std::string text_at(const std::vector<uint8_t>& b, size_t offset, size_t size)
    {
        return std::string(b.begin() + static_cast<long>(offset), b.begin() + static_cast<long>(offset + size));
    }
};
