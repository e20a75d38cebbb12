// The program finds its own files beside itself: installed as PREFIX/bin/skyvane with them under
// PREFIX/share, or run from a build folder beside the source tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/posix/install_paths.h"

namespace fs = std::filesystem;

TEST(InstallPaths, FilesAreFoundBesideTheInstalledOrBuiltProgram)
{
    const fs::path top = fs::temp_directory_path() / ("skyvane-paths-" + std::to_string(::getpid()));
    fs::remove_all(top);
    for (const char* folder : {"usr/bin", "usr/share/skyvane/help", "usr/share/icons/hicolor", "src/build",
                               "src/doc/help", "src/data/icons/hicolor", "bare/bin"})
        fs::create_directories(top / folder);
    const std::vector<std::string> help = {"../share/skyvane/help", "../doc/help"};
    const std::vector<std::string> icons = {"../share/icons/hicolor", "../data/icons/hicolor"};

    const std::string installed = (top / "usr/bin/skyvane").string();
    EXPECT_EQ(folder_beside(installed, help), (top / "usr/bin/../share/skyvane/help").string());
    EXPECT_EQ(folder_beside(installed, icons), (top / "usr/bin/../share/icons/hicolor").string());
    const std::string built = (top / "src/build/skyvane").string();
    EXPECT_EQ(folder_beside(built, help), (top / "src/build/../doc/help").string());
    EXPECT_EQ(folder_beside(built, icons), (top / "src/build/../data/icons/hicolor").string());
    // A program with nothing beside it finds nothing (it never looks into this build's source tree).
    EXPECT_EQ(folder_beside((top / "bare/bin/skyvane").string(), icons), "");
    fs::remove_all(top);
}
