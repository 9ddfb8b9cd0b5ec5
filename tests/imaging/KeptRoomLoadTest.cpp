// A picture read by Qt's readers on a thread that must leave room for
// another: refused before Qt decodes it, not after Qt has taken the room
// for a moment (the window's thread may need it just then, and Qt's own
// allocations there go unchecked). Seen through the process's peak address
// space, in a child process that alone carries a real limit.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "util/Errors.h"
#include "util/KeptRoom.h"

namespace orlenta {
namespace {

constexpr uint64_t kMb = uint64_t{1} << 20;

// A field of /proc/self/status in bytes ("VmSize:", "VmPeak:"); 0 unread.
uint64_t StatusBytes(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, field, std::strlen(field)) == 0) kb = std::strtoull(line + std::strlen(field), nullptr, 10);
    std::fclose(status);
    return kb * 1024;
}

enum ChildOutcome { kRefusedUntouched = 0, kNotRefused = 1, kRoomEntered = 2, kNoSetUp = 4 };

// The picture needs 16 MB once decoded; 48 MB are left below the limit, 32
// of them kept for the main thread: a reader that decodes first enters the
// kept room with the decoded picture (the limit alone would allow it), one
// that checks first does not. A reservation that brings the mapped size up
// to the peak makes every new mapping show in the peak.
int LoadInChild(const std::string& picture) {
    const uint64_t size = StatusBytes("VmSize:"), peak = StatusBytes("VmPeak:");
    if (size == 0 || peak < size) return kNoSetUp;
    if (peak > size &&
        ::mmap(nullptr, peak - size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED)
        return kNoSetUp;
    std::mutex lock;
    std::condition_variable turn;
    bool go = false, refused = false;
    std::thread loader([&] {
        {
            std::unique_lock<std::mutex> held(lock);
            turn.wait(held, [&] { return go; });
        }
        try {
            Bitmap32 bitmap;
            LoadPicture32(picture, bitmap);
        } catch (const MemoryError&) {
            refused = true;
        }
    });
    const uint64_t base = StatusBytes("VmSize:");
    rlimit limit{base + 48 * kMb, base + 48 * kMb};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return kNoSetUp;
    KeepRoomForThisThread(32 * kMb);
    {
        const std::lock_guard<std::mutex> held(lock);
        go = true;
    }
    turn.notify_all();
    loader.join();
    const uint64_t rise = StatusBytes("VmPeak:") - base;
    return (refused ? 0 : kNotRefused) | (rise >= 8 * kMb ? kRoomEntered : 0);
}

TEST(KeptRoomLoadTest, APictureQtWouldDecodeIntoTheKeptRoomIsRefusedBeforeQtReadsIt) {
    test::TempFolder folder;
    const std::string path = folder.File("sixteen-megabytes.png");
    QImage picture(2048, 2048, QImage::Format_RGB32);
    picture.fill(0xFF3C6E91u);
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::_Exit(LoadInChild(path));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended on signal " << WTERMSIG(status);
    const int outcome = WEXITSTATUS(status);
    ASSERT_FALSE(outcome & kNoSetUp) << "the child could not set up its limit";
    EXPECT_FALSE(outcome & kNotRefused) << "the picture was not refused as a lack of memory";
    EXPECT_FALSE(outcome & kRoomEntered) << "the address space rose by 8 MB or more into the kept room";
}

}  // namespace
}  // namespace orlenta
