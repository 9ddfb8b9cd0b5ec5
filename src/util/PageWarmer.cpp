#include "util/PageWarmer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace orlenta {

namespace {

// Smaller blocks fault in quicker than a thread starts.
constexpr size_t kWorthWarming = size_t{8} << 20;
// One huge page per request, so that a stop is heard quickly.
constexpr size_t kStep = size_t{2} << 20;

}  // namespace

PageWarmer::PageWarmer(void* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (!memory || bytes < kWorthWarming) return;
    try {
        thread_ = std::thread([this, memory, bytes] { Run(static_cast<char*>(memory), bytes); });
    } catch (const std::system_error&) {
        // No thread to be had: the writer takes its own faults, as always.
    }
#endif
}

PageWarmer::~PageWarmer() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

// The kernel faults the pages in as if written, without changing a byte,
// so the writer may be writing the same pages meanwhile.
void PageWarmer::Run(char* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(memory) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(memory) + bytes;
    for (uintptr_t at = begin; at < end && !stop_.load(std::memory_order_relaxed); at += kStep) {
        const size_t length = static_cast<size_t>(std::min<uintptr_t>(kStep, end - at));
        // Old kernels do not know the request; then nothing is gained here.
        if (::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0) return;
    }
#else
    (void)memory;
    (void)bytes;
#endif
}

}  // namespace orlenta
