// The allocator settings take effect: a large buffer freed and asked for
// again gets a mapping of its own (the threshold does not rise), and threads
// that start allocating get no arena of their own. Read through the C
// library's own reports (mallinfo2, malloc_info), not through the setting.
#include <gtest/gtest.h>
#include <malloc.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "util/LargeBuffers.h"

// Under a sanitizer, malloc is the sanitizer's own, which neither takes
// these settings nor keeps the C library's reports.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace orlenta {
namespace {

// How many arenas the C library keeps ("<heap nr=" once each in its report).
int Arenas() {
    char* text = nullptr;
    size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    malloc_info(0, report);
    std::fclose(report);
    const std::string xml(text, size);
    std::free(text);
    int count = 0;
    for (size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1)) ++count;
    return count;
}

TEST(LargeBuffersTest, ALargeBufferFreedAndAskedForAgainIsAMappingOfItsOwn) {
    ReturnLargeBuffersAtOnce();
    constexpr size_t kBuffer = size_t{3} << 20;  // above the 1 MB threshold
    void* first = std::malloc(kBuffer);
    ASSERT_NE(first, nullptr);
    std::free(first);  // glibc would raise its threshold above 3 MB here
    const size_t mappedBefore = mallinfo2().hblks;
    void* second = std::malloc(kBuffer);
    ASSERT_NE(second, nullptr);
    const size_t mappedWith = mallinfo2().hblks;
    std::free(second);
    EXPECT_EQ(mappedWith, mappedBefore + 1);
}

TEST(LargeBuffersTest, ThreadsThatAllocateGetNoArenaOfTheirOwn) {
    ReturnLargeBuffersAtOnce();
    const int before = Arenas();
    constexpr int kThreads = 4;
    // Every thread holds its block until all have one, so that none could
    // take over an arena another thread has left.
    std::barrier allHold(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            void* block = std::malloc(256);
            allHold.arrive_and_wait();
            std::free(block);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(Arenas(), before);
}

}  // namespace
}  // namespace orlenta

#endif
