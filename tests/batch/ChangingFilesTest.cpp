// Picture files that change on disk behind the program's back: deleted,
// cut short, replaced by another picture or by a folder while they wait in
// the queue, or while they are being read. The analysis either fails with a
// message that names the picture, or works on one whole picture that the
// name held; the user's files are never touched.
//
// The tests of changes during a read race a second thread against the
// reader on purpose. Their assertions hold whichever wins, in every
// interleaving: a change lands before, during or after the read, and each
// case has an allowed outcome.
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "batch/AnalysePicture.h"
#include "batch/BatchQueue.h"
#include "batch/PictSt.h"
#include "common/JpegFixtures.h"
#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/load/PictureLoader.h"
#include "util/func.h"

namespace orlenta {
namespace {

using test::SamePixels;

using test::TempFolder;

constexpr int kWait = 60000;

// Puts Bytes at Path in one step (written beside it, then renamed over it),
// so that a reader sees the old file or the new one, never half of one.
void PlaceFile(const std::string& path, const std::string& bytes) {
    test::WriteWholeFile(path + ".placing", bytes);
    ASSERT_EQ(::rename((path + ".placing").c_str(), path.c_str()), 0);
}

// A JPEG of flat 16 x 16 tiles: no detail within a block, so every JPEG
// decoder gives the same pixels, whichever path of the loader reads it.
std::string TiledJpeg(int width, int height) {
    Bitmap32 tiles(width, height);
    const uint32_t colours[] = {0xFF204080, 0xFFE0C040, 0xFF30A050, 0xFFC03020};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) tiles.SetPixel(x, y, colours[(x / 16 + 3 * (y / 16)) % 4]);
    return test::EncodeJpeg(tiles, 90);
}

// Overwrites the file's bytes where they are, without truncating it first.
int RewriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return -1;
    const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written ? 0 : -1;
}

std::string Png(int width, int height) { return test::EncodeWith(test::FewColourPicture(width, height), "PNG"); }

class ChangingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        StopRequested = false;
        SetLogFilePath(folder.File("orlenta.log"));
    }
    void TearDown() override { SetLogFilePath(""); }

    // Every whole picture Bytes can be read as: through the JPEG reader or the
    // generic loader, whichever reads it. Bytes that are no picture may give
    // none when MustRead is false.
    std::vector<Bitmap32> WholeReadings(const std::string& bytes, bool mustRead = true) {
        folder.Write("stable", bytes);
        std::vector<Bitmap32> readings(2);
        std::string failure;
        ReadPictureFile(folder.File("stable"), readings[0], failure);
        if (mustRead) {
            EXPECT_EQ(failure, "");
        }
        LoadPicture32(folder.File("stable"), readings[1]);
        return readings;
    }

    TempFolder folder;
};

// One read of a file that a second thread cuts short in place, or replaces
// by renaming another file over it, after a random pause.
TEST_F(ChangingFiles, AFileChangedWhileItIsReadGivesAWholePictureOrAFailure) {
    struct Case {
        const char* label;
        std::string original, replacement;
    } cases[] = {
        {"JPEG replaced by a PNG", test::EncodeJpeg(test::MakeTestPicture(320, 240)), Png(200, 150)},
        {"CMYK JPEG (read by Qt after a check) replaced by a JPEG",
         test::EncodeJpeg(test::MakeTestPicture(320, 240), 90, test::JpegKind::Cmyk),
         test::EncodeJpeg(test::MakeTestPicture(200, 150))},
        {"PNG replaced by a BMP", Png(320, 240), test::EncodeWith(test::FewColourPicture(200, 150), "BMP")},
        {"BMP replaced by a GIF", test::EncodeWith(test::FewColourPicture(320, 240), "BMP"),
         test::EncodeGif(test::FewColourPicture(200, 150))},
        {"GIF replaced by a JPEG", test::EncodeGif(test::FewColourPicture(320, 240)),
         test::EncodeJpeg(test::MakeTestPicture(200, 150))},
    };
    constexpr int kRounds = 30;
    std::mt19937 random(7);
    const std::string name = folder.File("photo.JPG");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<Bitmap32> allowed = WholeReadings(c.original);
        for (Bitmap32& reading : WholeReadings(c.replacement)) allowed.push_back(std::move(reading));
        // Pauses from none to a little longer than one read, so that the
        // changes land before, inside and after the reads.
        PlaceFile(name, c.original);
        const auto begin = std::chrono::steady_clock::now();
        Bitmap32 probe;
        ReadPictureFile(name, probe);
        const auto readTime = std::chrono::steady_clock::now() - begin;
        const int64_t readMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(readTime).count();
        std::uniform_int_distribution<int64_t> pause(0, readMicroseconds * 3 / 2);
        std::uniform_int_distribution<size_t> cut(0, c.original.size() - 1);

        // Rewritten in place at the same size: the middle third from another
        // picture, so that a read that straddles the write would mix two.
        std::string rewritten = c.original;
        const size_t third = rewritten.size() / 3;
        for (size_t i = third; i < 2 * third; ++i) rewritten[i] = static_cast<char>(c.original[i] ^ 0x5A);
        for (Bitmap32& reading : WholeReadings(rewritten, false))
            if (!reading.Empty()) allowed.push_back(std::move(reading));

        for (int round = 0; round < 3 * kRounds; ++round) {
            const bool cutShort = round < kRounds, inPlace = round >= 2 * kRounds;
            SCOPED_TRACE((cutShort  ? "cut short in round "
                          : inPlace ? "rewritten in place in round "
                                    : "replaced in round ") +
                         std::to_string(round));
            PlaceFile(name, c.original);
            if (!cutShort && !inPlace) folder.Write("photo.JPG.new", c.replacement);
            Bitmap32 read;
            std::string failure;
            std::thread reader([&] { ReadPictureFile(name, read, failure); });
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
            const int changed = cutShort  ? ::truncate(name.c_str(), static_cast<off_t>(cut(random)))
                                : inPlace ? RewriteInPlace(name, rewritten)
                                          : ::rename((name + ".new").c_str(), name.c_str());
            reader.join();
            EXPECT_EQ(changed, 0);
            // A file cut short or rewritten may fail: the one replaced stays whole.
            if ((cutShort || inPlace) && !failure.empty()) continue;
            EXPECT_EQ(failure, "");
            bool whole = false;
            for (const Bitmap32& picture : allowed) whole = whole || SamePixels(read, picture);
            EXPECT_TRUE(whole) << read.Width() << " x " << read.Height();
        }
    }
}

// The real worker on pictures whose files change after they were queued.
class RealWorker : public ChangingFiles {
protected:
    void Record() {
        QObject::connect(&queue, &BatchQueue::PictureFailed,
                         [this](int index, const QString& message) { failed[index] = message; });
    }
    bool RunToTheEnd() {
        queue.StartWorker();
        return QTest::qWaitFor([&] { return !queue.Running(); }, kWait);
    }
    std::string State(int index) const { return std::string(queue.Pictures()[index].State.Get()); }
    // Every file in the test's folder and its subfolders (but the log) with
    // its content.
    std::map<std::string, std::string> UsersFiles() const {
        std::map<std::string, std::string> files;
        QDirIterator entries(QString::fromStdString(folder.Path()), QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const std::string path = QFile::encodeName(entries.next()).toStdString();
            if (!path.ends_with("/orlenta.log")) files[path] = test::ReadWholeFile(path);
        }
        return files;
    }

    BatchQueue queue{AnalysePicture, 96, 96};
    std::map<int, QString> failed;
};

TEST_F(RealWorker, PicturesChangedBeforeTheirTurnFailNamingThemselvesOrAreAnalysedAsTheyAreNow) {
    Record();
    struct Case {
        const char* label;
        const char* file;
        std::function<void(const std::string&)> change;
        const char* reason;  // empty: analysed
        int width, height;   // of the picture analysed
    } cases[] = {
        {"untouched", "same.JPG", [](const std::string&) {}, "", 120, 90},
        {"deleted", "deleted.JPG", [](const std::string& path) { ::unlink(path.c_str()); }, "the file does not exist",
         0, 0},
        {"replaced by a JPEG cut short", "cut.JPG",
         [](const std::string& path) {
             const std::string jpeg = test::EncodeJpeg(test::MakeTestPicture(160, 120));
             PlaceFile(path, jpeg.substr(0, jpeg.size() / 2));
         },
         "the picture is damaged or cut short", 0, 0},
        {"replaced by a PNG", "png.JPG", [](const std::string& path) { PlaceFile(path, Png(70, 50)); }, "", 70, 50},
        {"replaced by a folder", "folder.JPG",
         [](const std::string& path) {
             ::unlink(path.c_str());
             ::mkdir(path.c_str(), 0700);
             test::WriteWholeFile(path + "/inside.txt", "kept");
         },
         "this is a folder, not a picture file", 0, 0},
        {"emptied", "empty.JPG", [](const std::string& path) { ::truncate(path.c_str(), 0); }, "the file is empty", 0,
         0},
        {"renamed", "renamed.JPG", [](const std::string& path) { ::rename(path.c_str(), (path + ".moved").c_str()); },
         "the file does not exist", 0, 0},
    };
    for (const Case& c : cases) {
        test::WriteJpeg(folder.File(c.file), test::MakeTestPicture(120, 90));
        ASSERT_EQ(queue.AddPicture(QString::fromStdString(folder.File(c.file))), AddResult::Accepted);
    }
    for (const Case& c : cases) c.change(folder.File(c.file));
    const std::map<std::string, std::string> before = UsersFiles();

    ASSERT_TRUE(RunToTheEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 5; }, kWait));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const TSharpPic& picture = queue.Pictures()[i];
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(State(i), kStateShown);
            EXPECT_FALSE(failed.contains(i));
            EXPECT_EQ(picture.SourceWidth, c.width);
            EXPECT_EQ(picture.SourceHeight, c.height);
        } else {
            EXPECT_EQ(State(i), kStateWorking);
            ASSERT_TRUE(failed.contains(i));
            EXPECT_TRUE(failed[i].contains(QString::fromStdString(folder.File(c.file)))) << failed[i].toStdString();
            EXPECT_TRUE(failed[i].contains(QString::fromUtf8(c.reason))) << failed[i].toStdString();
        }
    }
    EXPECT_EQ(UsersFiles(), before);
}

// The real worker takes the same name again and again while a second thread
// keeps cutting the file short in place and putting a whole picture (the
// original or another) back in its place.
TEST_F(RealWorker, AFileChangingThroughoutARunNeverGivesAMixedResult) {
    Record();
    const std::string name = folder.File("busy.JPG");
    // The JPEG goes through the program's own reader, the BMP through Qt's,
    // which would paint the rows of a file cut short black.
    const std::string original = TiledJpeg(160, 128);
    const std::string replacement = test::EncodeWith(test::FewColourPicture(96, 112), "BMP");
    // The scores and sizes that whole pictures give.
    struct Result {
        int width, height;
        double score;
    };
    std::vector<Result> wholes;
    for (const std::string& bytes : {original, replacement}) {
        std::vector<Bitmap32> readings = WholeReadings(bytes);
        ASSERT_TRUE(SamePixels(readings[0], readings[1])) << "both paths of the loader must agree on the fixture";
        folder.Write("whole.JPG", bytes);
        TSharpPic reference;
        reference.FileName = QString::fromStdString(folder.File("whole.JPG"));
        reference.ThumbWidth = reference.ThumbHeight = 96;
        reference.WorkWidth = DefaultWorkWidth;
        reference.WorkHeight = DefaultWorkHeight;
        reference.Start();
        ASSERT_EQ(reference.State.Get(), kStateFinish);
        wholes.push_back({reference.SourceWidth, reference.SourceHeight, reference.MeanScore});
    }

    PlaceFile(name, original);
    constexpr int kPictures = 40;
    for (int i = 0; i < kPictures; ++i) ASSERT_EQ(queue.AddPicture(QString::fromStdString(name)), AddResult::Accepted);
    std::atomic<bool> done{false};
    std::thread changer([&] {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> action(0, 2), pause(0, 3000);
        while (!done) {
            switch (action(random)) {
                case 0: PlaceFile(name, original); break;
                case 1: PlaceFile(name, replacement); break;
                default: ::truncate(name.c_str(), std::uniform_int_distribution<off_t>(0, 30000)(random)); break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        }
    });
    const bool ended = RunToTheEnd();
    done = true;
    changer.join();
    // The failure reports were posted before the run's end, so they are in.
    ASSERT_TRUE(ended);

    for (int i = 0; i < kPictures; ++i) {
        const TSharpPic& picture = queue.Pictures()[i];
        if (failed.contains(i)) {
            EXPECT_EQ(State(i), kStateWorking) << i;
            EXPECT_TRUE(failed[i].contains(QString::fromStdString(name))) << failed[i].toStdString();
            continue;
        }
        EXPECT_EQ(State(i), kStateShown) << i;
        bool whole = false;
        for (const Result& result : wholes)
            whole = whole || (picture.SourceWidth == result.width && picture.SourceHeight == result.height &&
                              picture.MeanScore == result.score);
        EXPECT_TRUE(whole) << i << ": " << picture.SourceWidth << " x " << picture.SourceHeight << ", "
                           << picture.MeanScore;
    }
}

}  // namespace
}  // namespace orlenta
