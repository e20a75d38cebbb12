/*
 * Finds the help and icon folders from the running executable's own path. Each lookup tries
 * candidate paths beside the executable's folder in order. When the build defines its source and
 * binary folders and the executable sits in that binary folder, the "../" candidates are retried
 * inside the source tree.
 */
#include "install_paths.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool is_dir(const std::string& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folder_of(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // A bare name with no slash lives in the current folder.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The build folder knows its source tree; an installed copy of the program never looks there.
std::string source_tree_of(const std::string& folder)
{
#if defined(SKYVANE_SOURCE_DIR) && defined(SKYVANE_BINARY_DIR)
    // Both folders go through realpath, so symbolic links or relative spellings of the build
    // folder still compare equal.
    char resolved[PATH_MAX] = {}, build[PATH_MAX] = {};
    if (::realpath(folder.c_str(), resolved) && ::realpath(SKYVANE_BINARY_DIR, build) &&
        std::string(resolved) == build)
        return SKYVANE_SOURCE_DIR;
#endif
    (void)folder;
    return {};
}
}

std::string running_program()
{
    char exe[PATH_MAX] = {};
    // readlink does not terminate the text, so its returned length builds the string; on failure a
    // fixed name in the current folder is used.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string("./skyvane");
}

std::string folder_beside(const std::string& exe, const std::vector<std::string>& candidates)
{
    const std::string folder = folder_of(exe);
    for (const std::string& candidate : candidates)
        if (is_dir(folder + "/" + candidate))
            return folder + "/" + candidate;
    const std::string source = source_tree_of(folder);
    if (!source.empty())
        for (const std::string& candidate : candidates)
            if (candidate.rfind("../", 0) == 0 && is_dir(source + "/" + candidate.substr(3)))
                return source + "/" + candidate.substr(3);
    return {};
}

std::string help_folder(const std::string& dir)
{
    if (!dir.empty())
        return dir;
    if (const char* env = std::getenv("SKYVANE_HELP_DIR"); env && *env)
        return env;
    const std::string exe = running_program();
    const std::string found = folder_beside(exe, {"../share/skyvane/help", "../doc/help"});
    // When nothing is found, the installed location is returned anyway, so the caller always gets
    // a path.
    return found.empty() ? folder_of(exe) + "/../share/skyvane/help" : found;
}

std::string icon_folder()
{
    return folder_beside(running_program(), {"../share/icons/hicolor", "../data/icons/hicolor"});
}
