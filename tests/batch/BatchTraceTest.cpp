// The batch trace's lines, written by several threads at once, stay in the
// order of their times: a measuring script reads them top to bottom.
#include <gtest/gtest.h>

#include <barrier>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchTrace.h"
#include "common/ScopedEnvironment.h"
#include "common/TestFiles.h"

namespace orlenta {
namespace {

TEST(BatchTraceTest, LinesFromThreadsTracingAtOnceRunForwardInTime) {
    test::TempFolder folder;
    const std::string trace = folder.File("trace.txt");
    const test::ScopedEnvironment traced("ORLENTA_TRACE_FILE", trace);
    constexpr int kThreads = 4, kEvents = 500;
    std::barrier start(kThreads);  // every thread traces from the same moment
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kEvents; ++i) TraceBatchEvent(kTraceTaken, t);
        });
    for (std::thread& thread : threads) thread.join();

    std::ifstream text(trace);
    std::string seconds, event, index, before;
    int lines = 0;
    while (text >> seconds >> event >> index) {
        // Same width of seconds and nine decimals: the text orders as the time.
        if (lines > 0 && seconds.size() == before.size()) EXPECT_LE(before, seconds) << "line " << lines;
        before = seconds;
        ++lines;
    }
    EXPECT_EQ(lines, kThreads * kEvents);
}

}  // namespace
}  // namespace orlenta
