// A picture read by Qt's readers on a thread that must leave room for
// another: refused before Qt decodes it, not after Qt has taken the room
// for a moment (the window's thread may need it just then, and Qt's own
// allocations there go unchecked). Seen through the process's peak address
// space, in a child process that alone carries a real limit.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <QImage>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "common/ChildProcess.h"
#include "common/JpegFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/codec/JpegReader.h"
#include "imaging/load/PictureLoader.h"
#include "util/Errors.h"
#include "util/KeptRoom.h"

namespace orlenta {
namespace {

constexpr uint64_t kMb = uint64_t{1} << 20;

enum ChildOutcome { kRefusedUntouched = 0, kNotRefused = 1, kRoomEntered = 2, kNoSetUp = 4 };

// Read(), on a thread of its own, with Free bytes left below the limit and
// Kept of them kept for the main thread; it gives true when refused for a
// lack of memory. The address space may rise by less than MostRise: a
// reader that allocates first and checks after enters the kept room with
// what it took (the limit alone would allow it), one that checks first
// does not. A reservation that brings the mapped size up to the peak makes
// every new mapping show in the peak.
int ReadInChild(const std::function<bool()>& read, uint64_t free, uint64_t kept, uint64_t mostRise) {
    const uint64_t size = test::ProcessStatusBytes("VmSize:"), peak = test::ProcessStatusBytes("VmPeak:");
    if (size == 0 || peak < size) return kNoSetUp;
    if (peak > size &&
        ::mmap(nullptr, peak - size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED)
        return kNoSetUp;
    std::mutex lock;
    std::condition_variable turn;
    bool go = false, refused = false;
    std::thread reader([&] {
        {
            std::unique_lock<std::mutex> held(lock);
            turn.wait(held, [&] { return go; });
        }
        refused = read();
    });
    const uint64_t base = test::ProcessStatusBytes("VmSize:");
    rlimit limit{base + free, base + free};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return kNoSetUp;
    KeepRoomForThisThread(kept);
    {
        const std::lock_guard<std::mutex> held(lock);
        go = true;
    }
    turn.notify_all();
    reader.join();
    const uint64_t rise = test::ProcessStatusBytes("VmPeak:") - base;
    return (refused ? 0 : kNotRefused) | (rise >= mostRise ? kRoomEntered : 0);
}

void ExpectRefusedUntouched(const std::function<bool()>& read, uint64_t free, uint64_t kept, uint64_t mostRise) {
    const int outcome = test::RunInChild([&] { return ReadInChild(read, free, kept, mostRise); });
    ASSERT_TRUE(outcome >= 0 && outcome < 128) << "the child did not exit by itself: " << outcome;
    ASSERT_FALSE(outcome & kNoSetUp) << "the child could not set up its limit";
    EXPECT_FALSE(outcome & kNotRefused) << "the picture was not refused as a lack of memory";
    EXPECT_FALSE(outcome & kRoomEntered) << "the address space rose by " << mostRise / kMb
                                         << " MB or more: into the kept room";
}

// 16 MB once decoded; 48 MB left, 32 of them kept: what Qt decodes would
// enter the kept room.
TEST(KeptRoomLoadTest, APictureQtWouldDecodeIntoTheKeptRoomIsRefusedBeforeQtReadsIt) {
    test::TempFolder folder;
    const std::string path = folder.File("sixteen-megabytes.png");
    QImage picture(2048, 2048, QImage::Format_RGB32);
    picture.fill(0xFF3C6E91u);
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    ExpectRefusedUntouched(
        [&] {
            try {
                Bitmap32 bitmap;
                LoadPicture32(path, bitmap);
                return false;
            } catch (const MemoryError&) {
                return true;
            }
        },
        48 * kMb, 32 * kMb, 8 * kMb);
}

// A progressive 1024 x 1024 JPEG with full chroma: the library takes 6 MB
// for its coefficients (3 channels of 128 x 128 blocks of 128 bytes) when
// the decoding starts, before the bitmap is made. 20 MB left, 15 kept: the
// limit alone would let them in, the kept room not.
TEST(KeptRoomLoadTest, AProgressiveJpegWhoseCoefficientsWouldEnterTheKeptRoomIsRefusedBeforeTheyAreTaken) {
    test::TempFolder folder;
    const std::string path = folder.File("progressive.jpg");
    test::JpegOptions options;
    options.sampling = test::JpegSampling::H1V1;
    options.progressive = true;
    folder.Write("progressive.jpg", test::EncodeJpegWith(test::MakeTestPicture(1024, 1024), options));
    ExpectRefusedUntouched(
        [&] {
            try {
                Bitmap32 bitmap;
                ReadJpegBitmap32(bitmap, path);
                return false;
            } catch (const std::bad_alloc&) {
                return true;
            } catch (const MemoryError&) {
                return true;
            }
        },
        20 * kMb, 15 * kMb, 3 * kMb);
}

}  // namespace
}  // namespace orlenta
