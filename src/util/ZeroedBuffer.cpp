#include "util/ZeroedBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "util/KeptRoom.h"

namespace orlenta {

namespace {

// Below this the heap is quicker than a fresh mapping.
constexpr size_t kLargeBlock = size_t{1} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

// Whole huge pages: a block's last, partial huge page would otherwise lie
// outside the advised range and fault in 4 KB at a time (on some virtual
// machines each such fault costs 10 microseconds).
size_t AdvisedBytes(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }
size_t MappedBytes(size_t bytes) { return AdvisedBytes(bytes) + kHugePage; }

// Moves the pages of bytes From .. From + N - 1 of Memory to To .. To + N - 1
// with their bytes; the first range stays, as fresh memory that reads as
// zero. False when the system cannot (Linux before 5.7).
bool MovePages(char* memory, size_t from, size_t to, size_t n) {
    return ::mremap(memory + from, n, n, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, memory + to) != MAP_FAILED;
}

}  // namespace

// A large block is mapped with room to start it on a huge-page boundary; the
// offset to the mapping's start is kept in the word before the block.
void* AllocateZeroed(size_t bytes) {
    if (bytes == 0) return nullptr;
    if (bytes < kLargeBlock) {
        void* memory = std::calloc(bytes, 1);
        if (!memory) throw std::bad_alloc();
        return memory;
    }
    if (bytes > SIZE_MAX - 3 * kHugePage) throw std::bad_alloc();
    CheckRoomFor(MappedBytes(bytes));
    void* mapping = ::mmap(nullptr, MappedBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapping);
    const uintptr_t block = (start + sizeof(uintptr_t) + kHugePage - 1) & ~(kHugePage - 1);
    reinterpret_cast<uintptr_t*>(block)[-1] = block - start;
    ::madvise(reinterpret_cast<void*>(block), AdvisedBytes(bytes), MADV_HUGEPAGE);
    return reinterpret_cast<void*>(block);
}

void ReleaseZeroed(void* memory, size_t bytes) {
    if (!memory) return;
    if (bytes < kLargeBlock) {
        std::free(memory);
        return;
    }
    const auto block = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t start = block - reinterpret_cast<uintptr_t*>(block)[-1];
    ::munmap(reinterpret_cast<void*>(start), MappedBytes(bytes));
}

void DiscardZeroed(void* memory, size_t bytes, size_t count, size_t done) {
    if (!memory || bytes < kLargeBlock) return;
    // The block starts on a huge-page boundary.
    const size_t whole = std::min(count, bytes) & ~(kHugePage - 1);
    const size_t gone = std::min(done, bytes) & ~(kHugePage - 1);
    if (whole > gone) ::madvise(static_cast<char*>(memory) + gone, whole - gone, MADV_DONTNEED);
}

size_t RecycleZeroed(void* memory, size_t bytes, size_t count, size_t done, size_t ahead, size_t filled) {
    if (!memory || bytes < kLargeBlock) return filled;
    const size_t whole = std::min(count, bytes) & ~(kHugePage - 1);
    size_t gone = std::min(done, bytes) & ~(kHugePage - 1);
    if (whole <= gone) return filled;
    // Whole huge pages only, wholly ahead of the writing, up to the block's
    // last one (its part beyond Bytes lies in the mapping too).
    const size_t to = std::max(AdvisedBytes(std::min(ahead, bytes)), filled);
    const size_t end = AdvisedBytes(bytes);
    const size_t n = std::min(whole - gone, end > to ? end - to : 0);
    if (n > 0 && MovePages(static_cast<char*>(memory), gone, to, n)) {
        filled = to + n;
        gone += n;
    }
    DiscardZeroed(memory, bytes, count, gone);  // what did not move
    return filled;
}

}  // namespace orlenta
