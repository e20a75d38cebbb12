/*
 * Implements the file layer with POSIX calls. create resolves symbolic links to the file they
 * finally name and refuses anything that is not a regular file. It then opens a new temporary file
 * beside the target with O_EXCL, copying the old owner and mode. PosixWriter renames that file
 * over the target on commit and unlinks it otherwise. A WriteFault set by inject applies to
 * creates and appends whose path contains its text.
 */
#include "posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>

namespace {
std::string parent_of(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // The root keeps its slash: "/a" gives "/", while "a" gives ".".
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

// The file a write to PATH should replace: PATH itself, or the file its symbolic link (and the
// links that one names) leads to, so that a link stays a link. Nothing for a loop of links.
std::optional<std::string> final_target(const std::string& path)
{
    std::string target = path;
    // Forty hops bound the walk, so a cycle of links ends in nothing instead of looping.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        // lstat examines the link itself; a path that does not exist yet is returned unchanged, to
        // be created.
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        // st_size is the link text's length; when it reports zero, PATH_MAX bytes are reserved
        // instead.
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n <= 0)
            return std::nullopt;
        link.resize(static_cast<size_t>(n));
        // A relative link resolves against the folder holding it: link "b" at "/d/a" leads to
        // "/d/b".
        target = link.front() == '/' ? link : parent_of(target) + "/" + link;
    }
    return std::nullopt;
}

// Creates a new temporary file beside TARGET (same folder, so the rename stays on one file
// system). Created with mode 0666 so that the umask and the folder's default ACL apply as they
// do to any new file. Returns the descriptor and the name, or -1.
int open_temp_beside(const std::string& target, std::string& temp)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Seeded once per process; the names only need to differ, since O_EXCL makes the open fail
    // rather than reuse an existing file.
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Names are TARGET.tmp plus six characters drawn from the 62 letters and digits.
        temp = target + ".tmp";
        for (int k = 0; k < 6; ++k)
            temp.push_back(letters[random() % (sizeof letters - 1)]);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash is retried; any other error returns -1 at once, with errno left by
        // open.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Owns the temporary file's descriptor until commit closes it; its destructor removes the
// temporary file unless the rename succeeded.
class PosixWriter : public FileWriter {
public:
    PosixWriter(int fd, std::string temp, std::string target, WriteFault fault)
        : fd_(fd), temp_(std::move(temp)), target_(std::move(target)), fault_(std::move(fault)) {}

    ~PosixWriter() override
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!committed_)
            ::unlink(temp_.c_str());
    }

    bool write(const void* data, size_t size) override
    {
        if (fd_ < 0)
            return false;
        size_t allowed = size;
        // A fault limit lets only the remaining room through. With limit 10 and 8 written, a
        // 5-byte write passes 2 bytes and returns false.
        if (fault_.fail_after_bytes >= 0) {
            const long long room = fault_.fail_after_bytes - written_;
            allowed = room <= 0 ? 0 : std::min(size, static_cast<size_t>(room));
        }
        const auto* p = static_cast<const char*>(data);
        size_t done = 0;
        while (done < allowed) {
            const ssize_t n = ::write(fd_, p + done, allowed - done);
            // A write interrupted by a signal is retried; zero or another error ends the loop with
            // DONE short.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // Only bytes that reached the file count toward the fault limit.
        written_ += static_cast<long long>(done);
        return done == size;
    }

    bool commit() override
    {
        if (fd_ < 0)
            return false;
        // The descriptor is marked closed even when close fails, so a second commit returns false
        // and the destructor does not close it again.
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        // An injected commit failure comes after the close, so the temporary file stays for the
        // destructor to remove.
        if (!closed || fault_.fail_commit)
            return false;
        // rename replaces the target in one step, so readers see either the old file or the
        // complete new one.
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            return false;
        committed_ = true;
        return true;
    }

private:
    int fd_;
    std::string temp_, target_;
    WriteFault fault_;
    long long written_ = 0;
    bool committed_ = false;
};

// Uses the same byte-limited write loop as PosixWriter, on a descriptor opened with O_APPEND and
// without a temporary file.
class PosixAppendFile : public AppendFile {
public:
    PosixAppendFile(int fd, WriteFault fault) : fd_(fd), fault_(std::move(fault)) {}
    ~PosixAppendFile() override { ::close(fd_); }

    bool write(const std::string& text) override
    {
        size_t allowed = text.size();
        if (fault_.fail_after_bytes >= 0) {
            const long long room = fault_.fail_after_bytes - written_;
            allowed = room <= 0 ? 0 : std::min(text.size(), static_cast<size_t>(room));
        }
        size_t done = 0;
        while (done < allowed) {
            const ssize_t n = ::write(fd_, text.data() + done, allowed - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        written_ += static_cast<long long>(done);
        return done == text.size();
    }

private:
    int fd_;
    WriteFault fault_;
    long long written_ = 0;
};
}

std::optional<Bytes> PosixFileSystem::read(const std::string& path, size_t max_bytes)
{
    // Non-blocking, so that opening a pipe without a writer cannot hang; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // The check runs on the open descriptor, so the file tested is the one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Sized from the current length and capped at MAX_BYTES; an empty file yields an empty result,
    // not nothing.
    Bytes data(std::min(max_bytes, static_cast<size_t>(st.st_size)));
    size_t done = 0;
    bool failed = false;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A read error discards everything, while end of file keeps what was read.
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    data.resize(done);   // the file was cut short while it was read
    return data;
}

std::optional<int64_t> PosixFileSystem::size(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

bool PosixFileSystem::exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool PosixFileSystem::is_directory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::remove(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool PosixFileSystem::make_directories(const std::string& path)
{
    // Recursion ends at a folder that exists, or through the parent != path check at "." and "/"
    // themselves.
    if (path.empty() || is_directory(path))
        return true;
    const std::string parent = parent_of(path);
    if (parent != path && !make_directories(parent))
        return false;
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

std::vector<std::string> PosixFileSystem::list(const std::string& directory)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return names;
    // Entries keep readdir's order, unsorted.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

std::unique_ptr<FileWriter> PosixFileSystem::create(const std::string& path)
{
    // The fault applies only when its text is non-empty and occurs in PATH; otherwise a default
    // WriteFault with no limits is used.
    const bool faulty = !fault_.path_contains.empty() && path.find(fault_.path_contains) != std::string::npos;
    const WriteFault fault = faulty ? fault_ : WriteFault{};
    if (fault.fail_create)
        return nullptr;
    const auto target = final_target(path);
    if (!target)
        return nullptr;
    struct stat st {};
    // A missing target means a fresh file, with no owner or mode to copy.
    const bool replacing = ::stat(target->c_str(), &st) == 0;
    if (replacing && !S_ISREG(st.st_mode))
        return nullptr;   // a folder, a device or a pipe is never replaced by a file
    if (!make_directories(parent_of(*target)))
        return nullptr;
    std::string temp;
    const int fd = open_temp_beside(*target, temp);
    if (fd < 0)
        return nullptr;
    if (replacing) {
        // The new file takes over the owner (where the writer may hand it over) and the
        // permissions of the one it replaces.
        [[maybe_unused]] const int owner_kept = ::fchown(fd, st.st_uid, st.st_gid);
        ::fchmod(fd, st.st_mode & 07777);
    }
    return std::make_unique<PosixWriter>(fd, temp, *target, fault);
}

std::unique_ptr<AppendFile> PosixFileSystem::append(const std::string& path)
{
    const bool faulty = !fault_.path_contains.empty() && path.find(fault_.path_contains) != std::string::npos;
    const WriteFault fault = faulty ? fault_ : WriteFault{};
    if (fault.fail_create || !make_directories(parent_of(path)))
        return nullptr;
    // O_NONBLOCK keeps a FIFO from blocking the open; the fstat check then refuses it. Links here
    // are followed by open itself.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixAppendFile>(fd, fault);
}
