#include "sidecar/SidecarFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace orlenta::sidecar {

namespace {

Outcome Failed(Problem problem, int error, const std::string& name) { return Outcome{problem, error, name}; }

std::string FolderOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string BaseOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// The umask, read without changing it: umask() can only be read by setting
// it, which would race with every other thread creating a file.
mode_t CurrentUmask() {
    FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return 022;
    char line[256];
    mode_t mask = 022;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
    std::fclose(status);
    return mask;
}

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Only the rename needs to reach the disk for the new sidecar to be there
// after a crash; a folder that cannot be synced is no failure of the write.
void SyncFolder(const std::string& folder) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) ::fsync(fd.Get());
}

mode_t ModeFor(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

}  // namespace

bool NameTaken(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0;
}

SidecarText ReadSidecarText(const std::string& name) {
    SidecarText result;
    result.sidecar = name;
    // O_NONBLOCK: a pipe under the name must not hang the open.
    const FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return result;
        result.problem = errno == ELOOP ? Problem::Link : Problem::Unreadable;
        result.error = errno;
        return result;
    }
    result.exists = true;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return {Failed(Problem::Unreadable, errno, name), true, {}};
    if (!S_ISREG(info.st_mode)) return {Failed(Problem::NotAFile, 0, name), true, {}};
    if (info.st_size > kMaxSidecarBytes) return {Failed(Problem::TooLarge, 0, name), true, {}};
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {Failed(Problem::Unreadable, errno, name), true, {}};
        if (n == 0) break;
        result.text.append(buffer, static_cast<size_t>(n));
        // It may have grown since the size was asked.
        if (static_cast<long long>(result.text.size()) > kMaxSidecarBytes)
            return {Failed(Problem::TooLarge, 0, name), true, {}};
    }
    return result;
}

Outcome ReplaceSidecar(const std::string& name, const std::string& text) {
    const std::string folder = FolderOf(name);
    const mode_t mode = ModeFor(name);
    // Hidden, so that no file manager or photo tool shows it meanwhile.
    std::string temporary = folder + "/." + BaseOf(name) + ".XXXXXX";
    const FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0) return Failed(Problem::FolderNotWritable, errno, name);
    int error = 0;
    errno = 0;
    if (!WriteAll(fd.Get(), text) || ::fchmod(fd.Get(), mode) != 0 || ::fsync(fd.Get()) != 0)
        error = errno != 0 ? errno : EIO;
    // rename() replaces a link under the name instead of following it.
    else if (::rename(temporary.c_str(), name.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Failed(Problem::WriteFailed, error, name);
    }
    SyncFolder(folder);
    return Outcome{Problem::None, 0, name};
}

}  // namespace orlenta::sidecar
