#include "util/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace orlenta {

bool FileExists(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool NameTaken(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0;
}

bool DeleteFileQuietly(const std::string& name) { return ::unlink(name.c_str()) == 0; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Some file systems cannot promise "no replace"; there the check and the
    // rename are two steps, which is as good as the platform allows.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (NameTaken(to)) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

PathParts SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    PathParts parts;
    parts.folder = path.substr(0, nameStart);
    const std::string name = path.substr(nameStart);
    const std::size_t dot = name.rfind('.');
    const std::size_t extStart = (dot == std::string::npos || dot == 0) ? name.size() : dot;
    parts.base = name.substr(0, extStart);
    parts.extension = name.substr(extStart);
    return parts;
}

}  // namespace orlenta
