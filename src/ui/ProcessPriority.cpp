#include "ui/ProcessPriority.h"

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace orlenta::ui {

namespace {

constexpr int kCapSysNice = 23;

bool HasCapSysNice() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return false;
    char line[256];
    unsigned long long effective = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "CapEff: %llx", &effective) == 1;
    std::fclose(status);
    return found && (effective >> kCapSysNice & 1u) != 0;
}

int NiceOf(id_t thread) {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    return errno == 0 ? nice : 0;
}

// Calls Visit with the id of every thread of this process.
void ForEachThread(const std::function<void(id_t)>& visit) {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        visit(static_cast<id_t>(gettid()));
        return;
    }
    while (dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && id > 0) visit(static_cast<id_t>(id));
    }
    closedir(tasks);
}

}  // namespace

NiceRights CurrentNiceRights() {
    NiceRights rights;
    rights.capSysNice = HasCapSysNice();
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0) rights.niceLimit = limit.rlim_cur;
    return rights;
}

bool MayLowerNiceTo(int nice, const NiceRights& rights) {
    if (rights.capSysNice || rights.niceLimit == RLIM_INFINITY) return true;
    return static_cast<long long>(nice) >= 20 - static_cast<long long>(rights.niceLimit);
}

ProcessPriority::ProcessPriority() : startNice_(NiceOf(0)), mainNice_(startNice_) {}

void ProcessPriority::RaiseMainThread() {
    const int target = std::max(-20, startNice_ - kMainThreadBoost);
    if (target == mainNice_ || !MayLowerNiceTo(target, CurrentNiceRights())) return;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), target) == 0) mainNice_ = target;
}

void ProcessPriority::SetActive(bool active) {
    const id_t mainThread = static_cast<id_t>(getpid());
    if (active) {
        if (!lowered_) return;
        ForEachThread(
            [&](id_t thread) { setpriority(PRIO_PROCESS, thread, thread == mainThread ? mainNice_ : startNice_); });
        lowered_ = false;
        return;
    }
    if (lowered_ || !MayLowerNiceTo(std::min(mainNice_, startNice_), CurrentNiceRights())) return;
    ForEachThread([](id_t thread) { setpriority(PRIO_PROCESS, thread, kIdleNice); });
    lowered_ = true;
}

}  // namespace orlenta::ui
