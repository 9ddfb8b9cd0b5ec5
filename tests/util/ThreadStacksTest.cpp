// The stacks of threads started after the programs' setting (the test
// programs make it as the programs do): the program's own std::thread and
// a Qt thread, which both take the process's default, get 2 MB of address
// space instead of the system's 8 MB.
#include <gtest/gtest.h>

#include <QThread>
#include <memory>
#include <thread>

#include "common/ThreadState.h"

namespace orlenta {
namespace {

using test::OwnStackBytes;

constexpr size_t kTwoMegabytes = 2 * 1024 * 1024;

TEST(ThreadStacksTest, ThreadsStartedAfterTheSettingGetTwoMegabytes) {
    size_t ownThread = 0;
    std::thread([&] { ownThread = OwnStackBytes(); }).join();
    EXPECT_EQ(ownThread, kTwoMegabytes);

    size_t qtThread = 0;
    const std::unique_ptr<QThread> thread(QThread::create([&] { qtThread = OwnStackBytes(); }));
    thread->start();
    ASSERT_TRUE(thread->wait());
    EXPECT_EQ(qtThread, kTwoMegabytes);
}

}  // namespace
}  // namespace orlenta
