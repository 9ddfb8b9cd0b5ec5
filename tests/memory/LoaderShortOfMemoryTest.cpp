// The loader short of memory at every large allocation in turn (once, and
// from then on as under a process limit), for each format that Qt's image
// readers decode (an EPS preview is a TIFF read by Qt): each load either gives the whole picture or says that
// there is not enough memory to analyse it, in the program's words, never
// "damaged"; a load that does not end in time fails the test (a lock left
// taken in the reader would stop it for ever); after every failure the next
// load gives the picture; and, with the programs' handlers in place,
// nothing reaches stderr (libpng's "insufficient memory" goes to the log).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "FailingAllocation.h"
#include "Patience.h"
#include "common/FormatFixtures.h"
#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/codec/PngMessages.h"
#include "imaging/load/PictureLoader.h"
#include "util/Errors.h"
#include "util/Log.h"
#include "util/QtMessageLog.h"

namespace orlenta {
namespace {

using test::ArmAllocationFailure;
using test::DisarmAllocationFailure;
using test::RunWithinPatience;
using test::TempFolder;

// What the process writes on stderr while it lives, read back at the end.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& path) : path_(path) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        std::FILE* file = std::fopen(path.c_str(), "w");
        ::dup2(::fileno(file), 2);
        std::fclose(file);
    }
    ~StderrCapture() { Restore(); }
    std::string Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
        return test::ReadWholeFile(path_);
    }

private:
    std::string path_;
    int saved_ = -1;
};

// The programs' own set-up: Qt's and libpng's messages to the log, until
// the end of the test.
struct LibraryMessagesToLog {
    LibraryMessagesToLog() {
        SendQtMessagesToLog();
        SendPngMessagesToLog();
    }
    ~LibraryMessagesToLog() { qInstallMessageHandler(nullptr); }
};

// Wide rows, so that the readers' own row buffers count as large too; tall
// enough for the row tables to be large.
constexpr int kWidth = 1600, kHeight = 600;
const char* const kMemoryFailure = "there is not enough memory to analyse this picture (1600 x 600 pixels)";

struct Format {
    const char* label;
    const char* extension;
    std::string bytes;
};

std::vector<Format> QtReadFormats() {
    const QImage photo = test::MakeTestPicture(kWidth, kHeight).ToImage().convertToFormat(QImage::Format_RGB32);
    const QImage few = test::FewColourPicture(kWidth, kHeight);
    const QImage indexed = few.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    return {
        {"PNG", "png", test::EncodeWith(photo, "PNG")},
        {"palette PNG", "png", test::EncodeWith(indexed, "PNG")},
        {"TIFF", "tif", test::EncodeWith(photo, "TIFF")},
        {"GIF", "gif", test::EncodeGif(few)},
        {"BMP", "bmp", test::EncodeWith(photo, "BMP")},
        {"PPM", "ppm", test::EncodeWith(photo, "PPM")},
        {"WebP", "webp", test::EncodeWith(photo, "WEBP")},
        {"JPEG", "jpg", test::EncodeJpeg(test::MakeTestPicture(kWidth, kHeight))},
        {"EPS with a TIFF preview", "eps", test::EpsWithTiff(test::EncodeWith(photo, "TIFF"))},
    };
}

// One load under the armed failure, on a thread of its own within patience:
// empty when it gave Whole's pixels, else what the caller would report.
std::string LoadShortOfMemory(const std::string& picture, const Bitmap32& whole, long failAt, bool lasting,
                              const std::string& run) {
    std::string outcome;
    RunWithinPatience(run, [&] {
        Bitmap32 dest;
        std::string failure;
        ArmAllocationFailure(failAt, lasting);
        try {
            LoadPicture32(picture, dest, failure);
            outcome = failure.empty() && !test::SamePixels(dest, whole) ? "other pixels" : failure;
        } catch (const std::bad_alloc&) {
            outcome = kMemoryFailure;  // the caller says so, with the size it knows
        } catch (const Error& e) {
            outcome = e.what();
            // The scoring tool tells a lack of memory by its class.
            if (outcome == kMemoryFailure && dynamic_cast<const MemoryError*>(&e) == nullptr)
                outcome += " (raised as another kind of error)";
        }
        DisarmAllocationFailure();
    });
    return outcome;
}

class LoaderShortOfMemoryTest : public ::testing::TestWithParam<bool> {};

TEST_P(LoaderShortOfMemoryTest, SaysSoInTheProgramsWordsAndTheNextLoadGoesOn) {
    const bool lasting = GetParam();
    const LibraryMessagesToLog toLog;
    TempFolder folder;
    const std::string log = folder.File("run.log");
    SetLogFilePath(log);
    StderrCapture capture(folder.File("stderr.txt"));
    for (const Format& format : QtReadFormats()) {
        SCOPED_TRACE(format.label);
        const std::string picture = folder.File(std::string("picture.") + format.extension);
        folder.Write(std::string("picture.") + format.extension, format.bytes);
        Bitmap32 whole;
        std::string failure;
        LoadPicture32(picture, whole, failure);
        ASSERT_EQ(failure, "");
        ASSERT_EQ(whole.Width(), kWidth);
        ASSERT_EQ(whole.Height(), kHeight);
        ArmAllocationFailure(0);
        EXPECT_EQ(LoadShortOfMemory(picture, whole, 0, false, "the whole load"), "");
        const long count = DisarmAllocationFailure();
        ASSERT_GT(count, 1);
        int worded = 0;
        for (long failAt = 1; failAt <= count + 1; ++failAt) {
            const std::string run = std::string(format.label) + " with large allocation " + std::to_string(failAt) +
                                    (lasting ? " and on" : "") + " failing";
            const std::string outcome = LoadShortOfMemory(picture, whole, failAt, lasting, run);
            if (!outcome.empty()) {
                EXPECT_EQ(outcome, kMemoryFailure) << run;
                ++worded;
            }
            EXPECT_EQ(LoadShortOfMemory(picture, whole, 0, false, "the load after " + run), "") << run;
        }
        EXPECT_GT(worded, 0);
    }
    const std::string printed = capture.Restore();
    SetLogFilePath({});
    EXPECT_EQ(printed, "");
    EXPECT_NE(test::ReadWholeFile(log).find("libpng error: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(OnceOrFromThenOn, LoaderShortOfMemoryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FromThenOn" : "Once"; });

}  // namespace
}  // namespace orlenta
