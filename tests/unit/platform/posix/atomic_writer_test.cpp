// The atomic writer replaces files the user already has: the new file keeps the permissions of
// the old one (a private file stays private), a new file gets the usual 0666 less the umask, and a
// symbolic link stays a link while the file it names is replaced, still atomically.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/posix/posix_file_system.h"

namespace fs = std::filesystem;

namespace {
class AtomicWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/skyvane-writer-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        old_umask_ = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(old_umask_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static std::string contents(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void put(const std::string& p, const std::string& text, mode_t mode)
    {
        std::ofstream(p, std::ios::binary) << text;
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    }
    static mode_t mode_of(const std::string& p)
    {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    static bool is_link(const std::string& p)
    {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    // Entries in a folder: a temporary file left behind would show here.
    static size_t entries(const std::string& folder)
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    std::string dir_;
    mode_t old_umask_ = 022;
    PosixFileSystem files_;
};
}

TEST_F(AtomicWriterTest, ReplacedFilesKeepTheirModeAndNewOnesFollowTheUmask)
{
    struct Case { const char* what; bool existing; mode_t mode; mode_t umask; mode_t expected; };
    const Case cases[] = {
        {"private file", true, 0600, 022, 0600},
        {"group-readable file", true, 0640, 022, 0640},
        {"world-writable file", true, 0666, 077, 0666},
        {"read-only file", true, 0444, 022, 0444},
        {"new file, umask 022", false, 0, 022, 0644},
        {"new file, umask 077", false, 0, 077, 0600},
        {"new file, umask 002", false, 0, 002, 0664},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = path("file" + std::to_string(n++));
        if (c.existing)
            put(p, "old", c.mode);
        ::umask(c.umask);
        ASSERT_TRUE(files_.write_all(p, "new", 3));
        EXPECT_EQ(contents(p), "new");
        EXPECT_EQ(mode_of(p), c.expected);
    }
    EXPECT_EQ(entries(dir_), std::size(cases));
}

TEST_F(AtomicWriterTest, ASymbolicLinkStaysALinkAndItsTargetIsReplaced)
{
    fs::create_directories(path("dotfiles"));
    fs::create_directories(path("c/autosave"));
    put(path("dotfiles/Skyvane.INI"), "old", 0600);
    // A relative link, and a link to that link.
    ASSERT_EQ(::symlink("../../dotfiles/Skyvane.INI", path("c/autosave/Skyvane.INI").c_str()), 0);
    ASSERT_EQ(::symlink(path("c/autosave/Skyvane.INI").c_str(), path("second-link").c_str()), 0);

    ASSERT_TRUE(files_.write_all(path("c/autosave/Skyvane.INI"), "new", 3));
    EXPECT_TRUE(is_link(path("c/autosave/Skyvane.INI")));
    EXPECT_EQ(contents(path("dotfiles/Skyvane.INI")), "new");
    EXPECT_EQ(mode_of(path("dotfiles/Skyvane.INI")), 0600u);

    ASSERT_TRUE(files_.write_all(path("second-link"), "newer", 5));
    EXPECT_TRUE(is_link(path("second-link")));
    EXPECT_TRUE(is_link(path("c/autosave/Skyvane.INI")));
    EXPECT_EQ(contents(path("dotfiles/Skyvane.INI")), "newer");
    EXPECT_EQ(entries(path("dotfiles")), 1u);     // no temporary file left beside the target
    EXPECT_EQ(entries(path("c/autosave")), 1u);

    // A failed write leaves the target as it was, and the link with it.
    files_.inject({"Skyvane", false, 2, false});
    EXPECT_FALSE(files_.write_all(path("c/autosave/Skyvane.INI"), "broken", 6));
    EXPECT_EQ(contents(path("dotfiles/Skyvane.INI")), "newer");
    EXPECT_TRUE(is_link(path("c/autosave/Skyvane.INI")));
    EXPECT_EQ(entries(path("dotfiles")), 1u);
}

TEST_F(AtomicWriterTest, LinksToNothingToFoldersOrInCirclesAreHandled)
{
    // A dangling link: the file it names is created, the link stays.
    ASSERT_EQ(::symlink("made-later", path("dangling").c_str()), 0);
    ASSERT_TRUE(files_.write_all(path("dangling"), "x", 1));
    EXPECT_TRUE(is_link(path("dangling")));
    EXPECT_EQ(contents(path("made-later")), "x");

    // A link to a folder, or to a pipe, is never replaced by a file.
    fs::create_directories(path("folder"));
    ASSERT_EQ(::symlink("folder", path("to-folder").c_str()), 0);
    EXPECT_EQ(files_.create(path("to-folder")), nullptr);
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0666), 0);
    ASSERT_EQ(::symlink("pipe", path("to-pipe").c_str()), 0);
    EXPECT_EQ(files_.create(path("to-pipe")), nullptr);
    EXPECT_EQ(files_.create(path("pipe")), nullptr);
    EXPECT_TRUE(fs::is_fifo(path("pipe")));

    // Links in a circle cannot be written through.
    ASSERT_EQ(::symlink("loop-b", path("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", path("loop-b").c_str()), 0);
    EXPECT_EQ(files_.create(path("loop-a")), nullptr);
    EXPECT_TRUE(is_link(path("loop-a")));
}

// The append log is the one file written in place: each write lands at once at the end of what is
// there (another program run's log keeps its lines), its folder is made, and nothing but a
// regular file is opened for it.
TEST_F(AtomicWriterTest, AnAppendedFileGrowsInPlaceWriteByWrite)
{
    const std::string log = path("logs/run.txt");
    {
        auto first = files_.append(log);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->write("one\n"));
        // On disk before the file is closed.
        EXPECT_EQ(contents(log), "one\n");
    }
    auto again = files_.append(log);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->write("two\n"));
    EXPECT_EQ(contents(log), "one\ntwo\n");
    EXPECT_EQ(entries(path("logs")), 1u);

    EXPECT_EQ(files_.append(path("logs")), nullptr);   // a folder
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(files_.append(path("pipe")), nullptr);
}
