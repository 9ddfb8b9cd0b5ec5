#include "analysis/table/TableAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "util/Errors.h"

namespace orlenta {

namespace {

[[noreturn]] void Fail(const char* action, const std::string& path, int code) {
    throw InOutError(
        "Cannot " + std::string(action) + " the table \"" + path + "\": " + std::system_category().message(code), code);
}

struct OpenTable {
    int fd = -1;
    bool created = false;
};

// In a folder that others may write to, a link put where the table goes
// would have the rows appended to whatever it points at: a link is refused
// and left alone, and the message says so.
[[noreturn]] void FailOnLink(const std::string& path) {
    throw InOutError(
        "Cannot open the table \"" + path + "\": it is a symbolic link, and the rows are not written through it",
        ELOOP);
}

// O_EXCL tells whether this call made the file (and so owes it the header);
// O_NONBLOCK keeps a FIFO without a reader from hanging the worker;
// O_NOFOLLOW refuses a link in the table's place (O_EXCL alone never
// follows one either).
OpenTable Open(const std::string& path) {
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) return {fd, true};
        if (errno != EEXIST) Fail("create", path, errno);
        fd = ::open(path.c_str(), flags);
        if (fd >= 0) return {fd, false};
        if (errno == ELOOP) FailOnLink(path);
        // Removed between the two opens: try again.
        if (errno != ENOENT) Fail("open", path, errno);
    }
    Fail("open", path, ENOENT);
}

// 0 on success, else errno.
int WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

class TableWriter {
public:
    TableWriter(const std::string& path, OpenTable table) : path_(path), table_(table) {
        struct stat st {};
        if (::fstat(table_.fd, &st) == 0 && S_ISREG(st.st_mode)) {
            regular_ = true;
            sizeBefore_ = st.st_size;
        }
        const int fl = ::fcntl(table_.fd, F_GETFL);
        if (fl >= 0) ::fcntl(table_.fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    ~TableWriter() {
        if (table_.fd >= 0) ::close(table_.fd);
    }
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    void Write(const std::string& bytes) {
        if (bytes.empty()) return;
        if (const int code = WriteAll(table_.fd, bytes)) {
            RollBack();
            Fail("write to", path_, code);
        }
    }

    void Close() {
        const int fd = table_.fd;
        table_.fd = -1;
        if (::close(fd) != 0) {
            const int code = errno;
            RollBack();
            Fail("close", path_, code);
        }
    }

private:
    // Best effort: the write error is what the caller must hear about.
    void RollBack() {
        if (table_.created) {
            ::unlink(path_.c_str());
        } else if (regular_) {
            if (table_.fd >= 0)
                (void)::ftruncate(table_.fd, sizeBefore_);
            else
                (void)::truncate(path_.c_str(), sizeBefore_);
        }
    }

    std::string path_;
    OpenTable table_;
    bool regular_ = false;
    off_t sizeBefore_ = 0;
};

}  // namespace

void AppendToTable(const std::string& path, const std::string& header, const std::string& body) {
    const OpenTable table = Open(path);
    TableWriter writer(path, table);
    // One write of everything, so a reader never sees the header without rows
    // or a picture's rows in pieces.
    if (table.created)
        writer.Write(header + body);
    else
        writer.Write(body);
    writer.Close();
}

}  // namespace orlenta
