// The blur features computed in a moving window of rows against three
// whole-picture reference blurs sampled at the grid centres: the same bytes
// at every centre, for every grid step, picture size, band split and thread
// count, edges included.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnalysisFixtures.h"
#include "analysis/grid/BlurFeatures.h"
#include "analysis/grid/Grid.h"
#include "batch/PictSt.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/blur/GBlur2.h"
#include "imaging/pixels/UQPixels.h"
#include "util/RowGate.h"

namespace orlenta {
namespace {

std::vector<uint8_t> Features(const CellGrid& cells) {
    std::vector<uint8_t> bytes;
    for (const CellSample& cell : cells) bytes.insert(bytes.end(), cell.dRGB, cell.dRGB + 9);
    return bytes;
}

// The reference: a 24-bit copy blurred three times, sampled after each blur.
std::vector<uint8_t> ReferenceFeatures(const Bitmap32& picture, int step) {
    TSharpPic pic;
    pic.GridStep = step;
    pic.SourceBitmap = std::make_unique<Bitmap32>(picture);
    pic.BuildGrid();
    pic.BlurBitmap = std::make_unique<Dib>();
    pic.BlurBitmap->AssignFrom(picture);
    pic.BlurBitmap->SetPixelFormat(PixelFormat::Bits24);
    pic.BlurPixels = std::make_unique<TQuickPixels>();
    pic.BlurPixels->Attach(*pic.BlurBitmap);
    for (int pass = 0; pass < 3; ++pass) {
        GBlur(*pic.BlurBitmap, 1.0);
        pic.SampleBlurPass(pass);
    }
    pic.BlurPixels.reset();
    return Features(pic.Cells);
}

std::vector<uint8_t> FastFeatures(const Bitmap32& picture, int step, int threads) {
    TSharpPic pic;
    pic.GridStep = step;
    pic.SourceBitmap = std::make_unique<Bitmap32>(picture);
    pic.BuildGrid();
    EXPECT_TRUE(SampleBlurFeatures(picture, 1.0, pic.RowCentres, pic.ColumnCentres, pic.Cells, threads));
    return Features(pic.Cells);
}

TEST(BlurFeaturesTest, EveryCentreMatchesTheWholePictureBlurs) {
    struct Size {
        int width, height;
    };
    std::vector<Size> sizes;
    for (int side = 1; side <= 17; ++side) sizes.push_back({side, 18 - side});
    for (int side : {1, 2, 3, 6, 13}) sizes.push_back({side, side});
    sizes.push_back({97, 89});    // primes
    sizes.push_back({211, 401});  // several bands on several threads
    sizes.push_back({400, 7});
    sizes.push_back({22, 9});  // rows narrowed sixteen pixels at a time: one step, then two
    sizes.push_back({38, 9});
    // Rows in three phases narrowed twelve pixels at a time: none, one
    // step, two, with one to three pixels left over.
    for (int width : {17, 18, 19, 20, 29, 30, 31, 32, 41, 42}) sizes.push_back({width, 10});
    for (const Size& size : sizes)
        for (int step : {1, 2, 3, 5}) {
            // No grid at all; and the reference's pixel accessor takes no
            // picture of one row.
            if (size.width < step || size.height < step || size.height == 1) continue;
            Bitmap32 picture(size.width, size.height);
            test::FillNoise(picture, static_cast<uint32_t>(size.width * 977 + size.height * 13 + step));
            const std::string what =
                std::to_string(size.width) + " x " + std::to_string(size.height) + ", step " + std::to_string(step);
            SCOPED_TRACE(what);
            const std::vector<uint8_t> reference = ReferenceFeatures(picture, step);
            for (int threads : {1, 3}) EXPECT_EQ(FastFeatures(picture, step, threads), reference) << what;
        }
}

// Noise hardly reaches the clamping at 255; flat bright areas and hard
// edges do, and the sums of the three blurs must still agree there.
TEST(BlurFeaturesTest, SaturatedAreasAndHardEdgesMatchToo) {
    Bitmap32 picture(131, 77);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const bool bright = (x / 7 + y / 5) % 2 == 0;
            picture.SetPixel(x, y, bright ? 0xFFFFFFFFu : 0xFF00FF00u | static_cast<uint32_t>(x * 2));
        }
    EXPECT_EQ(FastFeatures(picture, 3, 2), ReferenceFeatures(picture, 3));
}

// Columns not evenly spaced, or too far apart to split the rows by, take
// the plain rows: the same bytes at every centre.
TEST(BlurFeaturesTest, UnevenAndWideColumnsMatchTheWholePictureBlursToo) {
    Bitmap32 picture(61, 23);
    test::FillNoise(picture, 17);
    const std::vector<int32_t> rows = {0, 5, 6, 22};
    for (const std::vector<int32_t>& columns :
         std::vector<std::vector<int32_t>>{{0, 1, 7, 30, 60}, {3, 6, 10, 31, 59}, {8, 25, 42, 59}, {30}}) {
        Dib blurred;
        blurred.AssignFrom(picture);
        blurred.SetPixelFormat(PixelFormat::Bits24);
        TQuickPixels pixels;
        pixels.Attach(blurred);
        CellGrid reference, fast;
        reference.Resize(static_cast<int>(rows.size()), static_cast<int>(columns.size()));
        fast.Resize(static_cast<int>(rows.size()), static_cast<int>(columns.size()));
        for (int pass = 0; pass < 3; ++pass) {
            GBlur(blurred, 1.0);
            SampleBlurPass(&blurred, pixels, picture, rows, columns, reference, pass);
        }
        EXPECT_TRUE(SampleBlurFeatures(picture, 1.0, rows, columns, fast, 2));
        EXPECT_EQ(Features(fast), Features(reference)) << columns.size() << " columns from " << columns[0];
    }
}

TEST(BlurFeaturesTest, AGridWithoutCellsIsLeftAlone) {
    Bitmap32 picture(5, 40);
    CellGrid cells;
    EXPECT_TRUE(SampleBlurFeatures(picture, 1.0, {}, {1, 4}, cells, 2));
    EXPECT_EQ(cells.Count(), 0u);
}

// Following a decoder, the bands say which rows they are done with. Rows
// released are spoiled at once by a watcher, as a decoder that lets them go
// would: the features must not change, so no band read a row it had let go.
TEST(BlurFeaturesTest, RowsReleasedAreNeverReadAgain) {
    const Bitmap32 picture = [] {
        Bitmap32 p(101, 1801);
        test::FillNoise(p, 31);
        return p;
    }();
    const std::vector<uint8_t> expected = FastFeatures(picture, 3, 1);
    for (int threads : {1, 2, 4}) {
        TSharpPic pic;
        pic.SourceBitmap = std::make_unique<Bitmap32>(picture);
        pic.BuildGrid();
        RowGate gate;
        RowReader reader(&gate);
        const FollowedRows rows{gate, reader};
        gate.Publish(picture.Height());
        std::atomic<bool> scoring{true};
        std::thread watcher([&] {
            int spoiled = 0;
            while (scoring) {
                const int released = std::min(gate.Released(), picture.Height());
                for (; spoiled < released; ++spoiled)
                    std::fill_n(pic.SourceBitmap->ScanLine(spoiled), picture.Width(), 0xFF00FF00u);
            }
        });
        EXPECT_TRUE(
            SampleBlurFeatures(*pic.SourceBitmap, 1.0, pic.RowCentres, pic.ColumnCentres, pic.Cells, threads, &rows));
        scoring = false;
        watcher.join();
        EXPECT_EQ(Features(pic.Cells), expected) << threads << " threads";
        EXPECT_EQ(gate.Released(), RowGate::kAllRows) << "every row is released at the end";
    }
}

}  // namespace
}  // namespace orlenta
