#include "batch/TempFolder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "util/Errors.h"

namespace orlenta {

namespace {

// Namespace-scope so that they are built before main and outlive the atexit
// handler, which is registered later and therefore runs before they go.
std::mutex folderMutex;
std::string folderPath;
bool exitHandlerRegistered = false;

// The pid in a folder name "orlenta-<pid>-XXXXXX", or 0 when Name is not one.
pid_t PidOfFolderName(const std::string& name) {
    static const std::string prefix = "orlenta-";
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size() || name.size() - dash - 1 != 6) return 0;
    pid_t pid = 0;
    for (size_t i = prefix.size(); i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 100'000'000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// A run that was killed leaves its folder behind. Removes the folders of
// this user whose run no longer exists; a folder of a live process, of
// another user, or a link is left alone.
void RemoveStaleFolders(const std::string& parent) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        const pid_t pid = PidOfFolderName(entry.path().filename().string());
        if (pid <= 0 || pid == ::getpid()) continue;
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::string MakeFolder() {
    const std::string parent = QFile::encodeName(QDir::tempPath()).toStdString();
    // Qt answers an empty path when TMPDIR names a folder that does not
    // exist; the folder must not end up in "/" instead.
    if (parent.empty()) {
        const std::string tmpdir = qEnvironmentVariable("TMPDIR").toStdString();
        throw InOutError("Cannot create a private folder for temporary files: the system's folder for them (TMPDIR=" +
                             tmpdir + ") does not exist",
                         ENOENT);
    }
    RemoveStaleFolders(parent);
    std::string pattern = parent + "/orlenta-" + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp creates the folder with mode 0700 and fails if the name exists,
    // so nobody can have prepared it (or a link in its place) for us.
    if (::mkdtemp(pattern.data()) == nullptr) {
        const int code = errno;
        throw InOutError("Cannot create a private folder for temporary files in " + parent + ": " + std::strerror(code),
                         code);
    }
    return pattern;
}

void RemoveAtExit() { RemoveTempFolder(); }

}  // namespace

std::string TempFolderPath() {
    std::lock_guard lock(folderMutex);
    if (folderPath.empty()) {
        folderPath = MakeFolder();
        // A safety net for programs (and test processes) that end without
        // calling RemoveTempFolder.
        if (!exitHandlerRegistered) exitHandlerRegistered = std::atexit(RemoveAtExit) == 0;
    }
    return folderPath;
}

void RemoveTempFolder() {
    std::lock_guard lock(folderMutex);
    if (folderPath.empty()) return;
    std::error_code ignored;  // nothing useful can be done at program end
    // remove_all does not follow symbolic links, so nothing outside the
    // folder is touched.
    std::filesystem::remove_all(folderPath, ignored);
    folderPath.clear();
}

}  // namespace orlenta
