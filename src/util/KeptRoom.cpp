#include "util/KeptRoom.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace orlenta {

namespace {

std::atomic<uint64_t> keptBytes{0};
thread_local bool roomIsOurs = false;

// The first number of /proc/self/statm: the pages mapped. A read of a few
// dozen bytes into the stack, made only while a limit is set and room kept:
// no allocation, which might fail just here. Unreadable: taken as full, so
// that the room stays kept.
uint64_t MappedBytes(uint64_t limit) {
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0) return limit;
    char text[64] = {};
    const ssize_t length = ::read(statm, text, sizeof text - 1);
    ::close(statm);
    if (length <= 0) return limit;
    char* end = nullptr;
    const unsigned long long pages = std::strtoull(text, &end, 10);
    if (end == text) return limit;
    return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

bool LeavesRoom(const AddressSpace& space, uint64_t bytes, uint64_t kept) {
    if (space.limit == kNoAddressLimit) return true;
    if (space.used >= space.limit) return false;
    const uint64_t free = space.limit - space.used;
    return bytes <= free && kept <= free - bytes;
}

AddressSpace CurrentAddressSpace() {
    AddressSpace space;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return space;
    space.limit = limit.rlim_cur;
    space.used = MappedBytes(space.limit);
    return space;
}

void KeepRoomForThisThread(uint64_t bytes) {
    roomIsOurs = true;
    keptBytes.store(bytes, std::memory_order_relaxed);
}

void CheckRoomFor(size_t bytes) {
    const uint64_t kept = keptBytes.load(std::memory_order_relaxed);
    if (kept == 0 || roomIsOurs) return;
    if (!LeavesRoom(CurrentAddressSpace(), bytes, kept)) throw std::bad_alloc();
}

}  // namespace orlenta
