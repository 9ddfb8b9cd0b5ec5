/*
 * Runs a test body in a forked child and folds its wait status into one number, and reads the
 * calling process's own memory figures from the kernel.
 */
#include "common/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orlenta::test {

int RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    // Skips the exit handlers and static destructors copied from the parent. The exit code keeps
    // eight bits, so a result of 256 arrives as 0.
    if (child == 0) std::_Exit(body());
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

uint64_t ProcessStatusBytes(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    unsigned long long kb = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, field, length) == 0) kb = std::strtoull(line + length, nullptr, 10);
    std::fclose(status);
    return kb * 1024;
}

}  // namespace orlenta::test
