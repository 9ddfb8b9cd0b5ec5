// UniqueFileName, FileSizeByName and MakeBackup: the file helpers behind the
// temporary file names and the log rotation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "util/Errors.h"
#include "util/FileNames.h"
#include "util/FileOps.h"
#include "util/RandomLetters.h"

namespace orlenta {

std::string UniqueFileName(const std::string& name) {
    const PathParts parts = SplitPath(name);
    // One letter more on every attempt, so a crowded folder is left quickly.
    // A name whose state cannot be read counts as free: the caller creates
    // the file exclusively and reports a real reason if that fails.
    for (int32_t letters = 1;; ++letters) {
        std::string candidate = parts.folder + parts.base + RandomLetters(letters) + parts.extension;
        if (!NameTaken(candidate)) return candidate;
    }
}

int64_t FileSizeByName(const std::string& name) {
    // O_NONBLOCK so that a FIFO of that name cannot hang the caller.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return sized ? static_cast<int64_t>(info.st_size) : -1;
}

void MakeBackup(const std::string& name, int32_t count) {
    if (!FileExists(name)) throw Error("Cannot find file " + name + " for create backup");
    const auto backup = [&name](int32_t k) { return name + std::to_string(k) + ".bak"; };
    count = std::max(count, 1);
    if (FileExists(backup(count))) DeleteFileQuietly(backup(count));
    for (int32_t k = count; k >= 2; --k) {
        if (FileExists(backup(k - 1))) RenameNoReplace(backup(k - 1), backup(k));
    }
    RenameNoReplace(name, backup(1));
}

}  // namespace orlenta
