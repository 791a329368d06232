// The user's configuration home and the writability of program folders on POSIX systems.
#include "platform/config_home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/home_directory.h"

namespace varnok::platform {
std::string UserConfigHome() {
    std::string xdg = Environment("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return xdg;
    std::string home = HomeDirectory();
    if (home.empty() || home[0] != '/') return {};
    return home + "/.config";
}

bool UserMayWriteIn(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // access() answers for the real user, as a program without set-user-id bits runs; it also says
    // no on a read-only file system, where root could otherwise write anywhere.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool InstalledProgramFolder(const std::string& folder) { return folder == "/usr" || folder.rfind("/usr/", 0) == 0; }

bool MakePrivateFolders(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return false;
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace varnok::platform
