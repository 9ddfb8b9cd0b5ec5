#include "batch/TempFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "util/Errors.h"

namespace orlenta {

namespace {

// Namespace-scope so that they are built before main and outlive the atexit
// handler, which is registered later and therefore runs before they go.
std::mutex folderMutex;
std::string folderPath;
bool exitHandlerRegistered = false;

std::string MakeFolder() {
    const std::string parent = QFile::encodeName(QDir::tempPath()).toStdString();
    // Qt answers an empty path when TMPDIR names a folder that does not
    // exist; the folder must not end up in "/" instead.
    if (parent.empty()) {
        const std::string tmpdir = qEnvironmentVariable("TMPDIR").toStdString();
        throw InOutError(
            "Cannot create a private folder for temporary files: the system's folder for them (TMPDIR=" +
                tmpdir + ") does not exist",
            ENOENT);
    }
    std::string pattern = parent + "/orlenta-" + std::to_string(::getpid()) + "-XXXXXX";
    // mkdtemp creates the folder with mode 0700 and fails if the name exists,
    // so nobody can have prepared it (or a link in its place) for us.
    if (::mkdtemp(pattern.data()) == nullptr) {
        const int code = errno;
        throw InOutError(
            "Cannot create a private folder for temporary files in " + parent + ": " + std::strerror(code),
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
