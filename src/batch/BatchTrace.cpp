#include "batch/BatchTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace orlenta {

void TraceBatchEvent(const char* event, int index) {
    const char* path = std::getenv("ORLENTA_TRACE_FILE");
    if (path == nullptr || *path == '\0') return;
    const int savedErrno = errno;
    // The time is read and the line written under one lock: two lanes and
    // the main thread trace at once, and a line stamped earlier must not be
    // written after one stamped later.
    static std::mutex order;
    const std::lock_guard hold(order);
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char line[96];
    const int length = std::snprintf(line, sizeof line, "%lld.%09ld %s %d\n", static_cast<long long>(now.tv_sec),
                                     now.tv_nsec, event, index);
    // One write of a whole line to a file opened for appending: the worker's
    // and the main thread's lines never interleave.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
        if (length > 0 && ::write(fd, line, static_cast<size_t>(length)) != length) {
            // A lost trace line only spoils a measurement.
        }
        ::close(fd);
    }
    errno = savedErrno;
}

}  // namespace orlenta
