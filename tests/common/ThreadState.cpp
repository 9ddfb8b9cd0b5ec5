#include "common/ThreadState.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace orlenta::test {

namespace {

// The number of the system call thread Id is in, -1 when it runs or is gone.
long CurrentCall(pid_t id) {
    std::ifstream call("/proc/self/task/" + std::to_string(id) + "/syscall");
    std::string first;
    if (!(call >> first) || first == "running") return -1;
    try {
        return std::stol(first);
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

pid_t OwnThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

bool WaitUntilBlocked(pid_t id) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (CurrentCall(id) == SYS_futex) return true;
        ::sched_yield();
    }
    return false;
}

size_t OwnStackBytes() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    size_t bytes = 0;
    pthread_attr_getstacksize(&attributes, &bytes);
    pthread_attr_destroy(&attributes);
    return bytes;
}

}  // namespace orlenta::test
