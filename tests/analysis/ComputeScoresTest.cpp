#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "AnalysisFixtures.h"
#include "analysis/score/SharpnessFormula.h"
#include "batch/PictSt.h"
#include "util/Errors.h"

namespace orlenta {
namespace {

using test::FillNoise;
using test::SetSource;

bool SameBytes(const CellSample& a, const CellSample& b) {
    return std::memcmp(a.dRGB, b.dRGB, 9) == 0 && a.R == b.R && a.G == b.G && a.B == b.B;
}

// A cell as reckoned apart from the program: its nine differences, its
// source colour and the bits of its score.
struct ReckonedCell {
    uint8_t dRGB[9];
    uint8_t B, G, R;
    uint64_t score;
};

void ExpectCell(const CellSample& cell, const ReckonedCell& expected) {
    EXPECT_EQ(std::vector<int>(cell.dRGB, cell.dRGB + 9), std::vector<int>(expected.dRGB, expected.dRGB + 9));
    EXPECT_EQ(cell.B, expected.B);
    EXPECT_EQ(cell.G, expected.G);
    EXPECT_EQ(cell.R, expected.R);
    EXPECT_EQ(std::bit_cast<uint64_t>(cell.Score), expected.score) << cell.Score;
}

// The expected cells and means below were worked out by a separate program
// (Python with mpmath emulating the 80-bit arithmetic) from the written
// description of the blur, the grid and the formula, over the same noise.
TEST(ComputeScores, OneCellPictureHasThatCellsScoreAsMean) {
    const ReckonedCell expected[] = {
        {{77, 89, 5, 84, 94, 4, 83, 95, 5}, 98, 40, 182, 0x401344f44f985f82u},     // 6 x 6, 4.817338222193827
        {{39, 16, 9, 50, 14, 11, 52, 11, 9}, 119, 137, 183, 0x40105a57c2894d69u},  // 7 x 7, 4.088225402479432
        {{106, 3, 50, 119, 2, 63, 121, 1, 64}, 75, 156, 4, 0x400f859bbdcc76b0u},   // 8 x 8, 3.9402384593984934
    };
    for (int size = 6; size <= 8; ++size) {
        SCOPED_TRACE(size);
        TSharpPic picture;
        SetSource(picture, size, size);
        FillNoise(*picture.SourceBitmap, 17u + size);
        picture.ComputeScores();
        ASSERT_EQ(picture.Cells.Count(), 1u);
        const CellSample& cell = picture.Cells[0][0];
        ExpectCell(cell, expected[size - 6]);
        EXPECT_EQ(std::bit_cast<uint64_t>(cell.Score), std::bit_cast<uint64_t>(CellScore(cell)));
        EXPECT_EQ(std::bit_cast<uint64_t>(picture.MeanScore), std::bit_cast<uint64_t>(cell.Score));
    }
}

TEST(ComputeScores, NoisePictureGivesTheReckonedCellsAndMean) {
    TSharpPic picture;
    SetSource(picture, 31, 22);
    FillNoise(*picture.SourceBitmap, 5);
    picture.ComputeScores();
    ASSERT_EQ(picture.Cells.Rows(), 6);
    ASSERT_EQ(picture.Cells.Columns(), 9);
    ExpectCell(picture.Cells[0][0], {{56, 111, 31, 63, 122, 32, 65, 127, 31}, 126, 249, 47, 0x4016cb3808fee0ebu});
    ExpectCell(picture.Cells[2][4], {{2, 55, 68, 1, 62, 78, 3, 65, 83}, 208, 185, 141, 0x4011188ef4c8de70u});
    ExpectCell(picture.Cells[5][8], {{43, 7, 9, 35, 5, 15, 30, 4, 17}, 106, 111, 95, 0x400c1dfe7871a502u});
    EXPECT_EQ(std::bit_cast<uint64_t>(picture.MeanScore), 0x40139051994c0e14u)
        << picture.MeanScore;  // 4.8909362747831615
}

TEST(ComputeScores, GridWithoutCellsFailsAtTheMeanAndKeepsZero) {
    const int sizes[][2] = {{5, 3}, {5, 40}, {3, 5}, {40, 5}, {4, 4}};
    for (const auto& size : sizes) {
        TSharpPic picture;
        SetSource(picture, size[0], size[1], 0xFF808080u);
        picture.MeanScore = 1.5;  // left from nowhere: must not survive
        EXPECT_THROW(picture.ComputeScores(), FloatError) << size[0] << " x " << size[1];
        EXPECT_EQ(picture.MeanScore, 0.0);
        EXPECT_EQ(picture.BlurBitmap, nullptr);
        EXPECT_EQ(picture.BlurPixels, nullptr);
    }
}

TEST(ComputeScores, TooSmallForTheGridIsARangeErrorWithoutBlurCopy) {
    TSharpPic picture;
    SetSource(picture, 2, 30);
    EXPECT_THROW(picture.ComputeScores(), RangeError);
    EXPECT_EQ(picture.BlurBitmap, nullptr);
}

TEST(ComputeScores, ReleasesTheBlurCopyAndFillsEveryCell) {
    TSharpPic picture;
    SetSource(picture, 31, 22);
    FillNoise(*picture.SourceBitmap, 5);
    picture.ComputeScores();
    EXPECT_EQ(picture.BlurBitmap, nullptr);
    EXPECT_EQ(picture.BlurPixels, nullptr);
    ASSERT_EQ(picture.Cells.Rows(), 6);
    ASSERT_EQ(picture.Cells.Columns(), 9);
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 9; ++i) {
            const CellSample& cell = picture.Cells[k][i];
            const uint32_t source = picture.SourceBitmap->Pixel(3 * i + 1, 3 * k + 1);
            EXPECT_EQ(cell.R, (source >> 16) & 255);
            EXPECT_EQ(cell.G, (source >> 8) & 255);
            EXPECT_EQ(cell.B, source & 255);
            EXPECT_EQ(std::bit_cast<uint64_t>(cell.Score), std::bit_cast<uint64_t>(CellScore(cell)));
        }
}

TEST(ComputeScores, UniformPictureGivesIdenticalCellsWithoutDifferences) {
    TSharpPic picture;
    SetSource(picture, 25, 19, 0xFF3C8CDCu);
    picture.ComputeScores();
    const CellSample& first = picture.Cells[0][0];
    EXPECT_EQ(first.R, 0x3C);
    EXPECT_EQ(first.G, 0x8C);
    EXPECT_EQ(first.B, 0xDC);
    for (uint8_t d : first.dRGB) EXPECT_EQ(d, 0);  // the blur leaves a flat colour as it is
    for (const CellSample& cell : picture.Cells) {
        EXPECT_TRUE(SameBytes(cell, first));
        EXPECT_EQ(cell.Score, first.Score);
    }
}

// 6435 equal scores: the running sum is a double, each addition rounded, so
// the mean drifts from the cell score in its last bits exactly so. Expected
// bits from an independent implementation in exact rational arithmetic.
TEST(ComputeScores, MeanIsTheRoundedRunningSumDividedByRowsThenColumns) {
    TSharpPic picture;
    SetSource(picture, 300, 200, 0xFF3C8CDCu);
    picture.ComputeScores();
    ASSERT_EQ(picture.Cells.Count(), 65u * 99u);
    EXPECT_EQ(std::bit_cast<uint64_t>(picture.Cells[0][0].Score), 0x3f73aec17a2ca5cbu);
    EXPECT_EQ(std::bit_cast<uint64_t>(picture.MeanScore), 0x3f73aec17a2ca35cu) << std::hexfloat << picture.MeanScore;
}

// Changing one channel of every pixel may change only that channel's three
// differences and its source byte.
TEST(ComputeScores, EachChannelsFeaturesDependOnThatChannelAlone) {
    struct ChannelCase {
        const char* name;
        int shift;       // of the channel in 0xAARRGGBB
        int firstIndex;  // its difference after the first blur
        uint8_t CellSample::*source;
    };
    const ChannelCase cases[] = {
        {"red", 16, 0, &CellSample::R}, {"green", 8, 1, &CellSample::G}, {"blue", 0, 2, &CellSample::B}};

    TSharpPic base;
    SetSource(base, 34, 28);
    FillNoise(*base.SourceBitmap, 99);
    base.ComputeScores();

    for (const ChannelCase& c : cases) {
        TSharpPic changed;
        changed.SourceBitmap = std::make_unique<Bitmap32>(*base.SourceBitmap);
        Bitmap32& bitmap = *changed.SourceBitmap;
        const uint32_t invert = 0xFFu << c.shift;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) bitmap.SetPixel(x, y, bitmap.Pixel(x, y) ^ invert);
        changed.ComputeScores();

        bool anyChange = false;
        for (int k = 0; k < base.Cells.Rows(); ++k)
            for (int i = 0; i < base.Cells.Columns(); ++i) {
                const CellSample& a = base.Cells[k][i];
                const CellSample& b = changed.Cells[k][i];
                for (int index = 0; index < 9; ++index) {
                    if (index % 3 == c.firstIndex)
                        anyChange |= a.dRGB[index] != b.dRGB[index];
                    else
                        EXPECT_EQ(a.dRGB[index], b.dRGB[index]) << c.name << " dRGB[" << index << "]";
                }
                anyChange |= a.*c.source != b.*c.source;
                for (auto field : {&CellSample::R, &CellSample::G, &CellSample::B}) {
                    if (field != c.source) {
                        EXPECT_EQ(a.*field, b.*field) << c.name;
                    }
                }
            }
        EXPECT_TRUE(anyChange) << c.name;
    }
}

// One blur at radius 1 turns a lone 255 into 41 at its centre, so the first
// difference there is 214; each further blur spreads it further.
TEST(ComputeScores, BrightPixelIsComparedChannelByChannel) {
    struct BrightCase {
        const char* name;
        uint32_t pixel;
        int channel;  // 0 red, 1 green, 2 blue
    };
    const BrightCase cases[] = {{"red", 0xFFFF0000u, 0}, {"green", 0xFF00FF00u, 1}, {"blue", 0xFF0000FFu, 2}};
    for (const BrightCase& c : cases) {
        TSharpPic picture;
        SetSource(picture, 21, 21);
        picture.SourceBitmap->SetPixel(10, 10, c.pixel);  // the centre of cell [3][3]
        picture.ComputeScores();
        const CellSample& centre = picture.Cells[3][3];
        for (int pass = 0; pass < 3; ++pass) {
            for (int channel = 0; channel < 3; ++channel) {
                if (channel != c.channel) {
                    EXPECT_EQ(centre.dRGB[3 * pass + channel], 0) << c.name << " pass " << pass;
                }
            }
        }
        EXPECT_EQ(centre.dRGB[c.channel], 214) << c.name;
        EXPECT_LT(centre.dRGB[c.channel], centre.dRGB[3 + c.channel]) << c.name;
        EXPECT_LT(centre.dRGB[3 + c.channel], centre.dRGB[6 + c.channel]) << c.name;
        EXPECT_EQ(centre.R, c.channel == 0 ? 255 : 0);
        EXPECT_EQ(centre.G, c.channel == 1 ? 255 : 0);
        EXPECT_EQ(centre.B, c.channel == 2 ? 255 : 0);

        // Three pixels away: out of one blur's reach, within three blurs'.
        const CellSample& neighbour = picture.Cells[3][2];
        EXPECT_EQ(neighbour.dRGB[c.channel], 0) << c.name;
        EXPECT_GT(neighbour.dRGB[6 + c.channel], 0) << c.name;
    }
}

}  // namespace
}  // namespace orlenta
