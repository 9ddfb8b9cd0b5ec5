#pragma once
// Which file, with which content, a picture's pixels were read from: the
// file system's device and file number, the size and the modification time
// to the nanosecond, all taken by fstat on the descriptor the pixels were
// read through (a name may point elsewhere by the time it is looked up
// again). A picture written anew, touched, or replaced by another file under
// its name reads otherwise; one renamed or moved within its file system
// reads the same.
#include <sys/stat.h>

#include <cstdint>

namespace orlenta {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t number = 0;  // the inode
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity IdentityOf(const struct stat& status);
// Whether the file open as Descriptor still has Identity: false when it was
// cut short or written anew since, or cannot be asked.
bool FileUnchanged(int descriptor, const FileIdentity& identity);

}  // namespace orlenta
