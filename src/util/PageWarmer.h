#pragma once
// Faults fresh memory in on another core while this one fills it. On some
// virtual machines the first write to a fresh page costs as much as
// decoding the pixels that go into it; a block that is about to be written
// from front to back can have those faults taken ahead of the writer by a
// core that would otherwise wait.
#include <atomic>
#include <cstddef>
#include <thread>

namespace orlenta {

class PageWarmer {
public:
    // Starts at once on a thread of its own; does nothing for small blocks
    // or when the system cannot fault pages in on request.
    PageWarmer(void* memory, size_t bytes);
    // Stops and waits for the thread: the memory may go right after.
    ~PageWarmer();
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

private:
    void Run(char* memory, size_t bytes);

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace orlenta
