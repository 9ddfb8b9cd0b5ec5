#pragma once
// Room in the address space kept for one thread. The window's thread paints
// through Qt, whose allocations there are many, small and mostly unchecked:
// when a limit on the address space (ulimit -v) is near, the worker's large
// buffers must fail, as a lack of memory the picture reports, before they
// take the last of it and Qt's next glyph cache or failure box gets a null
// pointer. Without a limit nothing is checked and nothing is read.
#include <cstddef>
#include <cstdint>

namespace orlenta {

inline constexpr uint64_t kNoAddressLimit = UINT64_MAX;

// The process's address space: its limit (kNoAddressLimit when none) and
// how much of it is mapped now, in bytes.
struct AddressSpace {
    uint64_t limit = kNoAddressLimit;
    uint64_t used = 0;
};

// Whether Bytes more may be mapped in Space and still leave Kept bytes
// unmapped below its limit.
bool LeavesRoom(const AddressSpace& space, uint64_t bytes, uint64_t kept);

// The address space as the system reports it now.
AddressSpace CurrentAddressSpace();

// From now on every thread but the calling one leaves Bytes of the address
// space unmapped in its checked allocations (0: none kept). Set once, by
// the window at its start; the scoring tool keeps nothing.
void KeepRoomForThisThread(uint64_t bytes);

// Throws std::bad_alloc when Bytes more, mapped by the calling thread, would
// eat into the room kept for another thread. Costs one atomic read while no
// room is kept, and a getrlimit call while there is no limit.
void CheckRoomFor(size_t bytes);

}  // namespace orlenta
