#include "util/LogPlace.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "util/FileOps.h"

namespace orlenta {

namespace {

std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return {};
    if (found->pw_dir == nullptr || found->pw_dir[0] != '/') return {};
    return found->pw_dir;
}

}  // namespace

void MakePrivateFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

std::string LogPathFor(const std::string& programPath, const std::string& installBinDir,
                       const std::string& stateFolder) {
    const PathParts parts = SplitPath(programPath);
    const std::string folder = parts.folder.empty() ? "." : WithoutTrailingSlash(parts.folder);
    const bool installed = RealPath(folder) == RealPath(WithoutTrailingSlash(installBinDir));
    if (!installed && ::access(folder.c_str(), W_OK | X_OK) == 0) return parts.folder + parts.base + ".log";
    if (stateFolder.empty()) return {};
    return WithoutTrailingSlash(stateFolder) + "/" + parts.base + ".log";
}

std::string UserStateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return WithoutTrailingSlash(state) + "/orlenta";
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    return WithoutTrailingSlash(home) + "/.local/state/orlenta";
}

}  // namespace orlenta
