// Every decoder on a thread with the programs' stack (2 MB, where the
// system gives 8): the window and the tool read pictures on worker threads,
// and a decoder that went deeper would end the program, not fail a picture.
// Each file must read on such a thread as it reads on the main thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/FormatFixtures.h"
#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "common/ThreadState.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"
#include "util/ThreadStacks.h"

namespace orlenta {
namespace {

using test::OwnStackBytes;

std::vector<test::FormatSample> EveryKindOfFile() {
    const QImage picture = test::FewColourPicture(61, 47);
    std::vector<test::FormatSample> files = {
        {"JPEG", "jpg", test::EncodeJpeg(test::MakeTestPicture(61, 47))},
        {"PNG", "png", test::EncodeWith(picture, "PNG")},
        {"TIFF", "tif", test::EncodeWith(picture, "TIFF")},
        {"GIF", "gif", test::EncodeGif(picture)},
        {"BMP", "bmp", test::EncodeWith(picture, "BMP")},
    };
    for (test::FormatSample& sample : test::OwnFormatSamples()) files.push_back(std::move(sample));
    return files;
}

TEST(DecodeOnWorkerThreadTest, EveryFormatReadsOnAThreadWithTheProgramsStack) {
    test::TempFolder folder;
    for (const test::FormatSample& file : EveryKindOfFile()) {
        SCOPED_TRACE(file.label);
        const std::string path = folder.File(std::string("picture.") + file.extension);
        test::WriteWholeFile(path, file.bytes);
        Bitmap32 onMain;
        std::string mainFailure;
        LoadPicture32(path, onMain, mainFailure);
        ASSERT_EQ(mainFailure, "");

        Bitmap32 onWorker;
        std::string workerFailure;
        size_t stack = 0;
        std::thread([&] {
            stack = OwnStackBytes();
            LoadPicture32(path, onWorker, workerFailure);
        }).join();
        EXPECT_EQ(stack, kThreadStackBytes);
        EXPECT_EQ(workerFailure, "");
        EXPECT_TRUE(test::SamePixels(onWorker, onMain));
    }
}

}  // namespace
}  // namespace orlenta
