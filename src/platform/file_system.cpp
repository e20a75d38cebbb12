/*
 * Whole-file helpers built on the virtual primitives: a write that must create, write and commit
 * in turn, and a capped read.
 */
#include "file_system.h"

bool FileSystem::write_all(const std::string& path, const void* data, size_t size)
{
    auto writer = create(path);
    return writer && writer->write(data, size) && writer->commit();
}

std::optional<Bytes> FileSystem::read(const std::string& path)
{
    // Asks for one byte past the limit, so a 64 MiB file passes but one byte more comes back
    // larger and is refused.
    auto data = read(path, READ_LIMIT + 1);
    if (data && data->size() > READ_LIMIT)
        return std::nullopt;
    return data;
}
