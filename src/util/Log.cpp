// The log next to the program file, or in the user's state folder for an
// installed program. Logging must never disturb its caller: every failure is
// swallowed, errno is put back, and no handle stays open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <ctime>
#include <mutex>

#include "BuildSettings.h"
#include "util/FileNames.h"
#include "util/FileOps.h"
#include "util/FuncStart.h"
#include "util/Log.h"
#include "util/LogPlace.h"

namespace orlenta {
namespace {

std::mutex pathLock;
std::string chosenLogPath;      // set by tests; empty for the default
std::string programLogPath;     // worked out once
bool logInStateFolder = false;  // the state folder may have to be made first

// The worker and the main thread both log: one call at a time, from the size
// test to the close.
std::mutex writeLock;

std::string ProgramFilePath() {
    if (QCoreApplication::instance() != nullptr) {
        return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    }
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Short date, a blank, long time, in local time; fixed digits rather than
// the user's locale so that the log reads the same everywhere.
std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return "??.??.???? ??:??:??";
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return std::string(text, length);
}

void RotateIfOversized(const std::string& path) {
    if (FileSizeByName(path) <= static_cast<int64_t>(LogSizeLimit)) return;
    try {
        MakeBackup(path, 1);
    } catch (...) {
        // The line then goes to the oversized log; the next call tries again.
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Appends the line, creating the log when there is none. A write that fails
// half-way is taken back, so the log never ends in a broken line, and a log
// this call created is removed again.
void AppendLine(const std::string& path, const std::string& line) {
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY;
    bool created = true;
    int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path.c_str(), flags);
    }
    if (fd < 0) return;

    struct stat before {};
    const bool regular = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    const bool written = WriteAll(fd, line);
    if (!written && regular) {
        if (::ftruncate(fd, before.st_size) != 0) {
            // Nothing more can be done about it; the caller must not notice.
        }
    }
    const bool closed = ::close(fd) == 0;
    if (created && !(written && closed)) DeleteFileQuietly(path);
}

}  // namespace

std::string LogFilePath() {
    std::lock_guard<std::mutex> hold(pathLock);
    if (!chosenLogPath.empty()) return chosenLogPath;
    if (programLogPath.empty()) {
        const std::string program = ProgramFilePath();
        if (program.empty()) return {};
        const std::string state = UserStateFolder();
        programLogPath = LogPathFor(program, build::kInstallBinDir, state);
        logInStateFolder = !state.empty() && programLogPath.starts_with(state + "/");
    }
    return programLogPath;
}

namespace {

bool InStateFolder() {
    std::lock_guard<std::mutex> hold(pathLock);
    return chosenLogPath.empty() && logInStateFolder;
}

}  // namespace

void SetLogFilePath(const std::string& path) {
    std::lock_guard<std::mutex> hold(pathLock);
    chosenLogPath = path;
}

void WriteLog(const std::string& message, int32_t level) {
    const int savedErrno = errno;
    try {
        if (level >= LogMinLevel) {
            std::lock_guard<std::mutex> hold(writeLock);
            const std::string line = LocalTimeText() + ": " + message + " [" + FuncVersion + "]\r\n";
            const std::string path = LogFilePath();
            if (!path.empty()) {
                if (InStateFolder()) MakePrivateFolders(SplitPath(path).folder);
                RotateIfOversized(path);
                AppendLine(path, line);
            }
        }
    } catch (...) {
        // Out of memory or a broken lock: the line is lost, silently.
    }
    errno = savedErrno;
}

}  // namespace orlenta
