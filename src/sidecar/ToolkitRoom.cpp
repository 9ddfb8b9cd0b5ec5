#include "sidecar/ToolkitRoom.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

namespace orlenta::sidecar {

// A room: blocks are taken from its front and never reused; it goes back to
// the system when it is closed and its last block is given back (a block
// may outlive the call, in the data that the call filled).
struct Room {
    char* begin = nullptr;
    char* end = nullptr;
    char* next = nullptr;
    size_t live = 0;
    bool open = false;
};

namespace {

// Few rooms are ever alive at once: calls run one at a time, and a room
// outlives its call only when a block of it is still held.
constexpr int kMostRooms = 16;
Room rooms[kMostRooms];
std::mutex roomsLock;
// How many rooms hold memory; while none does, a block given back is the C
// library's without a look at the rooms.
std::atomic<int> roomsHeld{0};
thread_local Room* openRoom = nullptr;

void ReturnRoom(Room& room) {
    ::munmap(room.begin, static_cast<size_t>(room.end - room.begin));
    room = Room{};
    roomsHeld.fetch_sub(1, std::memory_order_release);
}

[[maybe_unused]] void* TakeFromRoom(Room& room, size_t bytes) {
    const std::lock_guard hold(roomsLock);
    constexpr size_t kAlign = alignof(std::max_align_t);
    const size_t rounded = (bytes + kAlign - 1) / kAlign * kAlign;
    if (rounded < bytes || static_cast<size_t>(room.end - room.next) < rounded) return nullptr;
    void* block = room.next;
    room.next += rounded;
    ++room.live;
    return block;
}

// True when Block was a room's; it is given back there.
[[maybe_unused]] bool GiveBackToRoom(void* block) {
    if (roomsHeld.load(std::memory_order_acquire) == 0) return false;
    const std::lock_guard hold(roomsLock);
    for (Room& room : rooms) {
        if (room.begin == nullptr || block < room.begin || block >= room.end) continue;
        if (--room.live == 0 && !room.open) ReturnRoom(room);
        return true;
    }
    return false;
}

}  // namespace

ToolkitRoom::ToolkitRoom(size_t bytes) : room_(nullptr), outer_(openRoom) {
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    const std::lock_guard hold(roomsLock);
    for (Room& room : rooms) {
        if (room.begin != nullptr) continue;
        room.begin = room.next = static_cast<char*>(memory);
        room.end = room.begin + bytes;
        room.open = true;
        roomsHeld.fetch_add(1, std::memory_order_release);
        room_ = openRoom = &room;
        return;
    }
    ::munmap(memory, bytes);
    throw std::bad_alloc();
}

ToolkitRoom::~ToolkitRoom() {
    openRoom = outer_;
    const std::lock_guard hold(roomsLock);
    room_->open = false;
    if (room_->live == 0) ReturnRoom(*room_);
}

}  // namespace orlenta::sidecar

// The sanitizers replace the allocation functions themselves and pair each
// kind of new with its own delete: a replacement of some of them here would
// break that pairing, so their builds keep theirs (and have no room).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORLENTA_SANITIZER_ALLOCATES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORLENTA_SANITIZER_ALLOCATES 1
#endif
#endif

#ifndef ORLENTA_SANITIZER_ALLOCATES

// Every allocation of the program comes here; only one that the C library
// refuses, on a thread inside a toolkit call, is served by its room.
void* operator new(size_t bytes) {
    for (;;) {
        if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
        if (orlenta::sidecar::openRoom != nullptr)
            if (void* block = orlenta::sidecar::TakeFromRoom(*orlenta::sidecar::openRoom, bytes)) return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* block) noexcept {
    if (block == nullptr || orlenta::sidecar::GiveBackToRoom(block)) return;
    std::free(block);
}

void operator delete(void* block, size_t) noexcept { operator delete(block); }

#endif  // ORLENTA_SANITIZER_ALLOCATES
