#include "sidecar/SidecarMoves.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace orlenta::sidecar {

namespace {

struct Parts {
    std::string folder;  // with its trailing '/', or empty
    std::string name;
};

Parts Split(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Does a file other than the picture and the sidecar start with "Stem."?
bool StemShared(const Parts& picture, const std::string& stem) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(picture.folder.empty() ? "." : picture.folder.c_str()),
                                                     ::closedir);
    if (!folder) return true;  // cannot tell: leave the sidecar where it is
    const std::string prefix = stem + ".";
    const std::string sidecar = stem + ".xmp";
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name == picture.name || name == sidecar || !name.starts_with(prefix)) continue;
        // "NAME.JPG.xmp" and the like are other sidecars, not other pictures.
        if (name.find('.', prefix.size()) == std::string::npos) return true;
    }
    return false;
}

Companion Found(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return {};
    return Companion{name, S_ISLNK(info.st_mode)};
}

}  // namespace

Companion CompanionSidecar(const std::string& picture) {
    if (Companion full = Found(picture + ".xmp"); !full.name.empty()) return full;
    const Parts parts = Split(picture);
    const size_t dot = parts.name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    const std::string stem = parts.name.substr(0, dot);
    Companion base = Found(parts.folder + stem + ".xmp");
    if (base.name.empty() || StemShared(parts, stem)) return {};
    return base;
}

}  // namespace orlenta::sidecar
