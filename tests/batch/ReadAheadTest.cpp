// Start with the JPEG decoded on a thread of its own while the fits and the
// scores follow the decoder, against Start one stage after another (one
// thread): the same pictures, cells and mean score, and the same failures;
// and Start for the scores alone, either way.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "batch/PictSt.h"
#include "common/JpegFixtures.h"
#include "common/TestFiles.h"
#include "util/Parallel.h"

namespace orlenta {
namespace {

using test::JpegKind;
using test::TempFolder;

struct Outcome {
    std::string error;
    std::string state;
    bool sourceFreed = false;
    std::vector<uint8_t> cells;
    std::vector<uint8_t> shades;
    uint64_t mean = 0;
    bool temporaryFiles = false;
    std::vector<uint32_t> work, thumb, map;
    int workWidth = 0, thumbWidth = 0, mapWidth = 0;
    int sourceWidth = 0, sourceHeight = 0;
};

std::vector<uint32_t> PixelsOf(const Bitmap32& bitmap) {
    return {bitmap.Bits(), bitmap.Bits() + static_cast<size_t>(bitmap.Width()) * bitmap.Height()};
}

bool AllZero(const std::vector<uint32_t>& pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](uint32_t pixel) { return pixel == 0; });
}

Outcome RunStart(const std::string& path, int threads, bool scoresOnly = false) {
    TSharpPic pic;
    pic.Options.threads = threads;
    pic.FileName = QFile::decodeName(path.c_str());
    pic.ThumbWidth = pic.ThumbHeight = 96;
    pic.WorkWidth = 1200;
    pic.WorkHeight = 900;
    pic.ScoresOnly = scoresOnly;
    pic.State.Set(kStateWait);
    Outcome o;
    try {
        pic.Start();
    } catch (const std::exception& e) {
        o.error = e.what();
    }
    o.state = std::string(pic.State.Get());
    o.sourceFreed = !pic.SourceBitmap;
    o.cells.resize(pic.Cells.Count() * sizeof(CellSample));
    if (!o.cells.empty()) std::memcpy(o.cells.data(), pic.Cells.begin(), o.cells.size());
    InnerShades made;
    const InnerShades* shades = &pic.MapShades;
    if (!shades->Cover(pic.Cells)) {
        made = InnerShadesOf(pic.Cells, 1);
        shades = &made;
    }
    o.shades.assign(shades->shades.data(), shades->shades.data() + shades->shades.size());
    o.temporaryFiles = !pic.WorkFile.empty() || !pic.MapFile.empty();
    o.mean = std::bit_cast<uint64_t>(pic.MeanScore);
    o.work = PixelsOf(*pic.WorkBitmap);
    o.thumb = PixelsOf(*pic.ThumbBitmap);
    o.map = PixelsOf(*pic.MapBitmap);
    o.workWidth = pic.WorkBitmap->Width();
    o.thumbWidth = pic.ThumbBitmap->Width();
    o.mapWidth = pic.MapBitmap->Width();
    o.sourceWidth = pic.SourceWidth;
    o.sourceHeight = pic.SourceHeight;
    return o;
}

// What the scores alone give too: the same failure or the same cells, mean
// and map shades, and the source let go.
void ExpectSameScores(const Outcome& run, const Outcome& expected, const std::string& what) {
    EXPECT_EQ(run.error, expected.error) << what;
    EXPECT_EQ(run.state, expected.state) << what;
    EXPECT_TRUE(run.sourceFreed) << what;
    EXPECT_EQ(run.cells, expected.cells) << what;
    EXPECT_EQ(run.shades, expected.shades) << what;
    EXPECT_EQ(run.mean, expected.mean) << what;
    EXPECT_EQ(run.sourceWidth, expected.sourceWidth) << what;
    EXPECT_EQ(run.sourceHeight, expected.sourceHeight) << what;
}

void ExpectSame(const Outcome& overlapped, const Outcome& plain, const std::string& what) {
    ExpectSameScores(overlapped, plain, what);
    EXPECT_EQ(overlapped.workWidth, plain.workWidth) << what;
    EXPECT_EQ(overlapped.work, plain.work) << what;
    EXPECT_EQ(overlapped.thumbWidth, plain.thumbWidth) << what;
    EXPECT_EQ(overlapped.thumb, plain.thumb) << what;
    EXPECT_EQ(overlapped.mapWidth, plain.mapWidth) << what;
    EXPECT_EQ(overlapped.map, plain.map) << what;
}

struct Case {
    const char* what;
    std::function<std::string()> bytes;
};

std::string Cut(std::string bytes) {
    bytes.resize(bytes.size() * 2 / 3);
    return bytes;
}

// Bytes in the middle of the entropy-coded data overwritten: the decoder
// loses its way part way down the picture.
std::string Corrupt(std::string bytes) {
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(0xFF);
    return bytes;
}

std::vector<Case> Pictures() {
    return {
        {"one cell", [] { return test::EncodeJpeg(test::MakeTestPicture(8, 8)); }},
        {"13 x 7", [] { return test::EncodeJpeg(test::MakeTestPicture(13, 7, 2)); }},
        {"301 x 257", [] { return test::EncodeJpeg(test::MakeTestPicture(301, 257, 3), 80); }},
        // Larger than the work box, and many bands of grid rows.
        {"1701 x 1303", [] { return test::EncodeJpeg(test::MakeTestPicture(1701, 1303, 4), 85); }},
        {"grey 333 x 211", [] { return test::EncodeJpeg(test::MakeTestPicture(333, 211, 5), 90, JpegKind::Grey); }},
        {"progressive 257 x 263", [] { return test::EncodeProgressiveJpeg(test::MakeTestPicture(257, 263, 6)); }},
        {"CMYK, read by the generic loader",
         [] { return test::EncodeJpeg(test::MakeTestPicture(64, 48, 7), 90, JpegKind::Cmyk); }},
        {"2 pixels wide", [] { return test::EncodeJpeg(test::MakeTestPicture(2, 40)); }},
        {"5 pixels wide", [] { return test::EncodeJpeg(test::MakeTestPicture(5, 40)); }},
        {"cut short", [] { return Cut(test::EncodeJpeg(test::MakeTestPicture(640, 480, 8))); }},
        {"corrupt in the middle", [] { return Corrupt(test::EncodeJpeg(test::MakeTestPicture(640, 480, 9))); }},
        {"progressive, cut short", [] { return Cut(test::EncodeProgressiveJpeg(test::MakeTestPicture(320, 240))); }},
    };
}

TEST(ReadAheadTest, StartGivesWhatTheStagesOneAfterAnotherGive) {
    for (const Case& c : Pictures()) {
        TempFolder folder;
        folder.Write("p.jpg", c.bytes());
        const Outcome plain = RunStart(folder.File("p.jpg"), 1);
        // Two and three: one thread beside the decoder and the fit; five:
        // three, which finish their bands out of order.
        for (int threads : {2, 3, 5}) ExpectSame(RunStart(folder.File("p.jpg"), threads), plain, c.what);
    }
}

// The scores alone, read ahead or one stage after another: every cell, the
// mean and the map's shades as the whole analysis leaves them, the same
// failures, and no picture drawn, no temporary file written.
TEST(ReadAheadTest, ScoresAloneAreTheWholeAnalysisScoresWithoutItsPictures) {
    for (const Case& c : Pictures()) {
        TempFolder folder;
        folder.Write("p.jpg", c.bytes());
        const Outcome whole = RunStart(folder.File("p.jpg"), 2);
        EXPECT_EQ(whole.temporaryFiles, whole.error.empty()) << c.what;
        for (int threads : {1, 2, 3}) {
            const Outcome alone = RunStart(folder.File("p.jpg"), threads, true);
            const std::string what = std::string(c.what) + ", threads " + std::to_string(threads);
            ExpectSameScores(alone, whole, what);
            EXPECT_FALSE(alone.temporaryFiles) << what;
            EXPECT_TRUE(AllZero(alone.work) && AllZero(alone.map) && AllZero(alone.thumb)) << what;
        }
    }
}

}  // namespace
}  // namespace orlenta
