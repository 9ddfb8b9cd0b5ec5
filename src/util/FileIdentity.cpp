#include "util/FileIdentity.h"

namespace orlenta {

FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
            static_cast<int64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
            static_cast<int64_t>(status.st_mtim.tv_nsec)};
}

bool FileUnchanged(int descriptor, const FileIdentity& identity) {
    struct stat now {};
    return ::fstat(descriptor, &now) == 0 && IdentityOf(now) == identity;
}

}  // namespace orlenta
