#include "ui/StartRoom.h"

#include <sys/mman.h>

#include <system_error>
#include <thread>

namespace orlenta::ui {

namespace {

// Reserved without being used: only the address space counts.
bool AddressSpaceFor(size_t bytes) {
    void* room = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, bytes);
    return true;
}

bool ThreadStarts() {
    try {
        std::thread([] {}).join();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool RoomToStart(size_t bytes) { return AddressSpaceFor(bytes) && ThreadStarts(); }

}  // namespace orlenta::ui
