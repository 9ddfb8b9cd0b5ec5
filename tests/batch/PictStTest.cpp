// The picture record: what a new one holds, the analysis run of Start on real
// JPEG files, how it fails, Compact and the temporary files' lifetime.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>

#include <atomic>
#include <bit>
#include <chrono>
#include <future>
#include <memory>
#include <ostream>
#include <regex>
#include <thread>
#include <typeinfo>
#include <vector>

#include "batch/PictSt.h"
#include "batch/TempFolder.h"
#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/QueuedPicture.h"
#include "common/ScopedEnvironment.h"
#include "common/TestFiles.h"
#include "common/ThreadState.h"
#include "util/Errors.h"
#include "util/FileOps.h"

namespace orlenta {
namespace {

using test::TempFolder;
using test::WaitingPicture;

bool AllPixelsZero(const Bitmap32& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) != 0) return false;
    return true;
}

void WritePlainJpeg(const std::string& path, int width, int height, uint32_t colour) {
    Bitmap32 plain(width, height);
    plain.Clear(colour);
    test::WriteJpeg(path, plain);
}

// The luminance table of a JPEG written at quality 55: the standard table
// scaled by 200 - 2 * 55 = 90 percent, rounded, in the file's zigzag order.
const std::vector<int> kQuality55Luminance = {14, 10, 11, 13, 11, 9,  14, 13,  12,  13,  16, 15,  14, 17, 22, 36,
                                              23, 22, 20, 20, 22, 44, 32, 33,  26,  36,  52, 46,  55, 54, 51, 46,
                                              50, 50, 58, 65, 83, 70, 58, 61,  78,  62,  50, 50,  72, 98, 73, 78,
                                              86, 88, 93, 94, 93, 56, 69, 102, 109, 101, 90, 108, 83, 91, 93, 89};

// The first quantisation table of a JPEG file (8-bit entries), empty when
// there is none.
std::vector<int> FirstQuantisationTable(const std::string& jpeg) {
    const size_t marker = jpeg.find("\xFF\xDB");
    if (marker == std::string::npos || marker + 5 + 64 > jpeg.size() || (jpeg[marker + 4] & 0xF0) != 0) return {};
    std::vector<int> table;
    for (size_t i = 0; i < 64; ++i) table.push_back(static_cast<uint8_t>(jpeg[marker + 5 + i]));
    return table;
}

class PictStTest : public ::testing::Test {
protected:
    void TearDown() override { StopRequested = false; }
    TempFolder folder;
};

TEST_F(PictStTest, NewPictureHoldsTheStartValues) {
    const TSharpPic pic;
    EXPECT_EQ(pic.State.Get(), "Empty");
    EXPECT_EQ(pic.GridStep, 3);
    EXPECT_EQ(pic.SmoothPasses, 3);
    ASSERT_TRUE(pic.ThumbBitmap && pic.WorkBitmap && pic.MapBitmap);
    EXPECT_EQ(pic.ThumbBitmap->Width(), 96);
    EXPECT_EQ(pic.ThumbBitmap->Height(), 96);
    for (const Bitmap32* small : {pic.WorkBitmap.get(), pic.MapBitmap.get()}) {
        EXPECT_EQ(small->Width(), 20);
        EXPECT_EQ(small->Height(), 20);
    }
    EXPECT_TRUE(AllPixelsZero(*pic.ThumbBitmap));
    EXPECT_TRUE(AllPixelsZero(*pic.WorkBitmap));
    EXPECT_TRUE(AllPixelsZero(*pic.MapBitmap));
    EXPECT_EQ(pic.SourceBitmap, nullptr);
    EXPECT_EQ(pic.BlurBitmap, nullptr);
    EXPECT_EQ(pic.BlurPixels, nullptr);
    EXPECT_TRUE(pic.Cells.Empty());
    EXPECT_TRUE(pic.ColumnCentres.empty() && pic.RowCentres.empty());
    EXPECT_TRUE(pic.WorkFile.empty() && pic.MapFile.empty());
    EXPECT_EQ(pic.ThumbWidth | pic.ThumbHeight | pic.WorkWidth | pic.WorkHeight, 0);
    EXPECT_TRUE(pic.FileName.isEmpty());
    EXPECT_EQ(pic.MeanScore, 0.0);
}

TEST_F(PictStTest, StartAnalysesAJpegAndWritesTwoPrivateTemporaryJpegs) {
    test::WriteJpeg(folder.File("small.jpg"), test::MakeTestPicture(64, 48));
    auto pic = WaitingPicture(folder.File("small.jpg"));
    pic->Start();

    EXPECT_EQ(pic->State.Get(), "Finish");
    EXPECT_EQ(pic->SourceBitmap, nullptr);
    EXPECT_EQ(pic->SourceWidth, 64);
    EXPECT_EQ(pic->SourceHeight, 48);
    EXPECT_EQ(pic->ColumnCentres.size(), 20u);  // 64 div 3 - 1
    EXPECT_EQ(pic->RowCentres.size(), 15u);     // 48 div 3 - 1
    // 2.370652327520912, what an earlier build of the scoring tool gives
    // for this file, to the last bit.
    EXPECT_EQ(std::bit_cast<uint64_t>(pic->MeanScore), 0x4002F71891471BD9u) << pic->MeanScore;

    const std::regex privateName(std::regex_replace(TempFolderPath(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                                 "/Sharp[A-Z]+\\.tmp");
    EXPECT_TRUE(std::regex_match(pic->WorkFile, privateName)) << pic->WorkFile;
    EXPECT_TRUE(std::regex_match(pic->MapFile, privateName)) << pic->MapFile;
    EXPECT_NE(pic->WorkFile, pic->MapFile);
    // Whatever the extension says, both are JPEG files of the fitted size.
    for (const std::string& file : {pic->WorkFile, pic->MapFile}) {
        EXPECT_EQ(test::ReadWholeFile(file).substr(0, 3), "\xFF\xD8\xFF");
        Bitmap32 back;
        ReadPictureFile(file, back);
        EXPECT_EQ(back.Width(), 64);
        EXPECT_EQ(back.Height(), 48);
        EXPECT_EQ(FirstQuantisationTable(test::ReadWholeFile(file)), kQuality55Luminance) << file;
    }
}

struct FitCase {
    int width, height;
    int workWidth, workHeight;
    int thumbWidth, thumbHeight;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class StartFitTest : public PictStTest, public ::testing::WithParamInterface<FitCase> {};

// The work picture is fitted into 1200 x 900 and never enlarged; the
// thumbnail is fitted from it into 96 x 96.
TEST_P(StartFitTest, FitsWorkAndThumbnail) {
    const FitCase c = GetParam();
    WritePlainJpeg(folder.File("plain.jpg"), c.width, c.height, 0xFF6080A0);
    auto pic = WaitingPicture(folder.File("plain.jpg"));
    pic->Start();
    ASSERT_EQ(pic->State.Get(), "Finish");
    EXPECT_EQ(pic->WorkBitmap->Width(), c.workWidth);
    EXPECT_EQ(pic->WorkBitmap->Height(), c.workHeight);
    EXPECT_EQ(pic->MapBitmap->Width(), c.workWidth);
    EXPECT_EQ(pic->MapBitmap->Height(), c.workHeight);
    EXPECT_EQ(pic->ThumbBitmap->Width(), c.thumbWidth);
    EXPECT_EQ(pic->ThumbBitmap->Height(), c.thumbHeight);
    // The grid is laid over the full-size picture, not the fitted one.
    EXPECT_EQ(static_cast<int>(pic->ColumnCentres.size()), c.width / 3 - 1);
    EXPECT_EQ(static_cast<int>(pic->RowCentres.size()), c.height / 3 - 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartFitTest,
                         ::testing::Values(FitCase{4000, 3000, 1200, 900, 96, 72}, FitCase{800, 600, 800, 600, 96, 72},
                                           FitCase{90, 300, 90, 300, 29, 96}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(PictStTest, StopRequestedBeforeStartLeavesThePictureUntouched) {
    test::WriteJpeg(folder.File("small.jpg"), test::MakeTestPicture(64, 48));
    auto pic = WaitingPicture(folder.File("small.jpg"));
    StopRequested = true;
    pic->Start();
    EXPECT_EQ(pic->State.Get(), "Wait");
    EXPECT_EQ(pic->SourceBitmap, nullptr);
    EXPECT_EQ(pic->WorkBitmap->Width(), 20);
    EXPECT_EQ(pic->ThumbBitmap->Width(), 96);
    EXPECT_TRUE(pic->Cells.Empty());
    EXPECT_TRUE(pic->WorkFile.empty() && pic->MapFile.empty());
}

enum class Kind { AnyError, Range, Float };

struct BadPicture {
    const char* label;
    Kind kind;
    const char* reasonPart;  // what the reason says
    void (*make)(const TempFolder& folder, const std::string& path);
};

void PrintTo(const BadPicture& bad, std::ostream* out) { *out << bad.label; }

class StartFailureTest : public PictStTest, public ::testing::WithParamInterface<BadPicture> {};

// Every failure names the picture, keeps the stage's error class, frees the
// source and leaves the state "Working" with no temporary file.
TEST_P(StartFailureTest, FailsWithTheNameAndLeavesNothingBehind) {
    const BadPicture bad = GetParam();
    const std::string path = folder.File("Фото bad.jpg");
    bad.make(folder, path);
    auto pic = WaitingPicture(path);
    try {
        pic->Start();
        FAIL() << "no error for " << bad.label;
    } catch (const Error& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(bad.reasonPart), std::string::npos) << message;
        if (bad.kind == Kind::Range) {
            EXPECT_NE(dynamic_cast<const RangeError*>(&e), nullptr) << message;
        }
        if (bad.kind == Kind::Float) {
            EXPECT_NE(dynamic_cast<const FloatError*>(&e), nullptr) << message;
        }
    }
    EXPECT_EQ(pic->State.Get(), "Working");
    EXPECT_EQ(pic->SourceBitmap, nullptr);
    EXPECT_TRUE(pic->WorkFile.empty());
    EXPECT_TRUE(pic->MapFile.empty());
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, StartFailureTest,
    ::testing::Values(
        BadPicture{"missing", Kind::AnyError, "does not exist", [](const TempFolder&, const std::string&) {}},
        BadPicture{"folder", Kind::AnyError, "folder",
                   [](const TempFolder&, const std::string& path) { ::mkdir(path.c_str(), 0700); }},
        BadPicture{"empty", Kind::AnyError, "empty",
                   [](const TempFolder&, const std::string& path) { test::WriteWholeFile(path, ""); }},
        BadPicture{
            "not a picture", Kind::AnyError, "this is not a picture this program can read",
            [](const TempFolder&, const std::string& path) { test::WriteWholeFile(path, std::string(3000, 'x')); }},
        BadPicture{"2 pixels wide", Kind::Range, "The picture is too small to analyse (2 x 40 pixels)",
                   [](const TempFolder&, const std::string& path) { WritePlainJpeg(path, 2, 40, 0xFF808080); }},
        BadPicture{"5 pixels wide", Kind::Float, "The picture is too small to analyse: it needs at least 6 x 6 pixels",
                   [](const TempFolder&, const std::string& path) { WritePlainJpeg(path, 5, 40, 0xFF808080); }}),
    [](const auto& info) {
        std::string name = info.param.label;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST_F(PictStTest, NamesOfAnyScriptAndBytesAreOpened) {
    const std::string cyrillic = folder.File("Снимок (1) [копия].jpg");
    const std::string latin1 = folder.File("caf\xE9.jpg");  // not valid UTF-8
    test::WriteJpeg(cyrillic, test::MakeTestPicture(30, 30));
    test::WriteJpeg(latin1, test::MakeTestPicture(30, 30));

    auto unicode = WaitingPicture(cyrillic);
    unicode->Start();
    EXPECT_EQ(unicode->State.Get(), "Finish");

    auto bytes = WaitingPicture(latin1);
    bytes->SystemFileName = latin1;
    bytes->Start();
    EXPECT_EQ(bytes->State.Get(), "Finish");
}

// The analysis keeps the identity of the file it read its pixels from, by
// each way of reading: ahead (a JPEG on a thread of its own), in turn, and
// another format through the loader.
TEST_F(PictStTest, TheFileReadIsRecordedByDeviceNumberSizeAndTime) {
    const Bitmap32 picture = test::MakeTestPicture(120, 90);
    test::WriteJpeg(folder.File("a.jpg"), picture);
    test::WriteWholeFile(folder.File("b.png"), test::EncodeWith(picture.ToImage(), "PNG"));
    // A time of modification no clock gives by chance, to the nanosecond.
    const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 987654321}};
    const struct {
        const char* name;
        int threads;
    } cases[] = {{"a.jpg", 2}, {"a.jpg", 1}, {"b.png", 2}};
    for (const auto& item : cases) {
        const std::string path = folder.File(item.name);
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        auto pic = WaitingPicture(path);
        pic->Options.threads = item.threads;
        pic->Start();
        ASSERT_EQ(pic->State.Get(), "Finish") << item.name;
        EXPECT_EQ(pic->SourceIdentity.device, status.st_dev) << item.name;
        EXPECT_EQ(pic->SourceIdentity.number, status.st_ino) << item.name;
        EXPECT_EQ(pic->SourceIdentity.size, status.st_size) << item.name;
        EXPECT_EQ(pic->SourceIdentity.modifiedSeconds, 1234567890) << item.name;
        EXPECT_EQ(pic->SourceIdentity.modifiedNanoseconds, 987654321) << item.name;
    }
}

TEST_F(PictStTest, TwoPicturesGetFourTemporaryFilesThatGoWithThem) {
    test::WriteJpeg(folder.File("a.jpg"), test::MakeTestPicture(40, 30, 1));
    test::WriteJpeg(folder.File("b.jpg"), test::MakeTestPicture(40, 30, 2));
    auto a = WaitingPicture(folder.File("a.jpg"));
    auto b = WaitingPicture(folder.File("b.jpg"));
    a->Start();
    b->Start();
    const std::vector<std::string> files = {a->WorkFile, a->MapFile, b->WorkFile, b->MapFile};
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(NameTaken(files[i])) << files[i];
        for (size_t j = i + 1; j < files.size(); ++j) EXPECT_NE(files[i], files[j]);
    }
    a.reset();
    b.reset();
    for (const std::string& file : files) EXPECT_FALSE(NameTaken(file)) << file;
}

TEST_F(PictStTest, DestroyPassesOverMissingTemporaryFiles) {
    test::WriteJpeg(folder.File("a.jpg"), test::MakeTestPicture(40, 30));
    auto pic = WaitingPicture(folder.File("a.jpg"));
    pic->Start();
    ASSERT_EQ(::unlink(pic->WorkFile.c_str()), 0);
    const std::string mapFile = pic->MapFile;
    pic.reset();  // must neither throw nor skip the second file
    EXPECT_FALSE(NameTaken(mapFile));
}

TEST_F(PictStTest, CompactKeepsResultsAndFilesButDropsTheLargeBuffers) {
    test::WriteJpeg(folder.File("a.jpg"), test::MakeTestPicture(90, 60));
    auto pic = WaitingPicture(folder.File("a.jpg"));
    pic->Start();
    const double mean = pic->MeanScore;
    const Bitmap32 thumb = *pic->ThumbBitmap;
    pic->Compact();
    EXPECT_TRUE(pic->Cells.Empty());
    EXPECT_EQ(pic->WorkBitmap->Width(), 64);
    EXPECT_EQ(pic->WorkBitmap->Height(), 64);
    EXPECT_EQ(pic->MapBitmap->Width(), 64);
    EXPECT_EQ(pic->MapBitmap->Height(), 64);
    EXPECT_EQ(pic->MeanScore, mean);
    EXPECT_EQ(pic->ColumnCentres.size(), 29u);
    EXPECT_EQ(pic->ThumbBitmap->ToImage(), thumb.ToImage());
    EXPECT_EQ(pic->State.Get(), "Finish");
    EXPECT_TRUE(NameTaken(pic->WorkFile) && NameTaken(pic->MapFile));
}

TEST_F(PictStTest, CompactAfterAFailedStartIsSafe) {
    auto pic = WaitingPicture(folder.File("missing.jpg"));
    EXPECT_THROW(pic->Start(), Error);
    pic->Compact();
    pic->Compact();
    EXPECT_EQ(pic->SourceBitmap, nullptr);
    EXPECT_EQ(pic->WorkBitmap->Width(), 64);
    EXPECT_EQ(pic->MapBitmap->Height(), 64);
}

TEST_F(PictStTest, WithoutATemporaryFolderStartFailsClearly) {
    test::WriteJpeg(folder.File("a.jpg"), test::MakeTestPicture(40, 30));
    auto pic = WaitingPicture(folder.File("a.jpg"));
    RemoveTempFolder();
    const test::ScopedEnvironment noTemporaryFolder("TMPDIR", folder.File("no such folder"));
    try {
        pic->Start();
        ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind(folder.File("a.jpg") + ": ", 0), 0u) << message;
        EXPECT_NE(message.find("temporary"), std::string::npos) << message;
    }
    EXPECT_EQ(pic->State.Get(), "Working");
    EXPECT_TRUE(pic->WorkFile.empty());
}

TEST_F(PictStTest, StartWaitsForTheLockOfItsPicture) {
    test::WriteJpeg(folder.File("a.jpg"), test::MakeTestPicture(40, 30));
    auto pic = WaitingPicture(folder.File("a.jpg"));
    std::unique_lock held(pic->Lock);
    std::promise<pid_t> workerId;
    std::thread worker([&] {
        workerId.set_value(test::OwnThreadId());
        pic->Start();
    });
    // The worker sleeps on the lock before it changes anything.
    EXPECT_TRUE(test::WaitUntilBlocked(workerId.get_future().get()));
    EXPECT_EQ(pic->State.Get(), "Wait");  // Start has not begun
    held.unlock();
    worker.join();
    EXPECT_EQ(pic->State.Get(), "Finish");
}

}  // namespace
}  // namespace orlenta
