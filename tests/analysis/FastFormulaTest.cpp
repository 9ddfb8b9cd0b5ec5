// The fast formula against CellScore, bit for bit, and its branch bracket
// against the arctangent at the threshold itself.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "AnalysisFixtures.h"
#include "analysis/score/FormulaSteps.h"
#include "analysis/score/SharpnessFormula.h"
#include "analysis/score/SharpnessFormulaFast.h"

namespace orlenta {
namespace {

using test::MakeCell;

uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

bool ArcTanBranch(double x4) { return static_cast<long double>(static_cast<double>(atanl(x4))) <= -1.555621275109154L; }

TEST(FastFormulaTest, KnownCellsScoreAlike) {
    const CellSample cells[] = {
        MakeCell({0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0),
        MakeCell({0, 0, 0, 0, 0, 0, 0, 0, 0}, 255, 255, 255),
        MakeCell({255, 255, 255, 255, 255, 255, 255, 255, 255}, 255, 255, 255),
        MakeCell({0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 255),
        MakeCell({0, 0, 0, 0, 0, 0, 0, 0, 0}, 255, 0, 0),
        MakeCell({30, 30, 30, 40, 40, 40, 45, 45, 45}, 128, 128, 128),
        MakeCell({60, 60, 60, 80, 80, 80, 90, 90, 90}, 20, 20, 20),
    };
    const double expected[] = {0.0, 0.0863949229, 5.50496278, 0.973777274, 0.626585276, 4.86531938, 3.59897687};
    const FastCellFormula& fast = FastCellFormula::Instance();
    for (size_t i = 0; i < std::size(cells); ++i) {
        EXPECT_EQ(Bits(fast.Score(cells[i])), Bits(CellScore(cells[i]))) << "cell " << i;
        EXPECT_NEAR(fast.Score(cells[i]), expected[i], expected[i] * 1e-8) << "cell " << i;
    }
}

// Every s2 of the table, every red and the branch's neighbourhood: d7 and d8
// run through all pairs, R and d0 (the large terms of x4) through all values.
TEST(FastFormulaTest, ScoresAreBitForBitTheReference) {
    const FastCellFormula& fast = FastCellFormula::Instance();
    uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u, static_cast<uint8_t>(state >> 24); };
    for (int d7 = 0; d7 < 256; ++d7)
        for (int d8 = 0; d8 < 256; ++d8) {
            CellSample cell =
                MakeCell({next(), next(), next(), next(), next(), next(), next(), uint8_t(d7), uint8_t(d8)}, next(),
                         next(), next());
            ASSERT_EQ(Bits(fast.Score(cell)), Bits(CellScore(cell))) << d7 << " " << d8;
        }
    for (int red = 0; red < 256; ++red)
        for (int d0 = 0; d0 < 256; d0 += 3) {
            CellSample cell = MakeCell({uint8_t(d0), next(), next(), next(), next(), next(), next(), next(), next()},
                                       next(), next(), uint8_t(red));
            ASSERT_EQ(Bits(fast.Score(cell)), Bits(CellScore(cell))) << red << " " << d0;
        }
    // Every s5 of the red branch's table, one cell at a time and in blocks;
    // large d0 and small d5 push most of these cells into the red branch.
    std::vector<CellSample> cells;
    for (int red = 0; red < 256; ++red)
        for (int green = 0; green < 256; ++green)
            cells.push_back(MakeCell({uint8_t(128 + next() / 2), next(), next(), next(), next(), uint8_t(next() / 8),
                                      next(), next(), next()},
                                     next(), uint8_t(green), uint8_t(red)));
    std::vector<CellSample> blocks = cells;
    fast.ScoreCells(blocks.data(), static_cast<int>(blocks.size()));
    int redBranch = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const CellFormulaSteps steps = EvaluateCell(cells[i]);
        redBranch += steps.redBranch;
        ASSERT_EQ(Bits(fast.Score(cells[i])), Bits(steps.Score)) << i;
        ASSERT_EQ(Bits(blocks[i].Score), Bits(steps.Score)) << i;
    }
    EXPECT_GT(redBranch, 30000);
    EXPECT_LT(redBranch, 65536 - 1000) << "both branches";
}

// The bracket encloses the exact boundary, and the branch chosen without
// the arctangent is the arctangent's at both ends of the bracket, just
// outside them and at the boundary itself.
TEST(FastFormulaTest, TheBranchBracketAgreesWithTheArcTangentAtTheThreshold) {
    const FastCellFormula& fast = FastCellFormula::Instance();
    const double low = fast.BracketLow(), high = fast.BracketHigh();
    ASSERT_TRUE(std::isfinite(low) && std::isfinite(high));
    ASSERT_TRUE(ArcTanBranch(low));
    ASSERT_FALSE(ArcTanBranch(high));
    // The largest x4 that still takes the red branch, by bisection on doubles.
    double red = low, other = high;
    while (std::nextafter(red, other) != other) {
        const double middle = red + (other - red) / 2;
        const double probe = middle == red ? std::nextafter(red, other) : middle;
        (ArcTanBranch(probe) ? red : other) = probe;
    }
    EXPECT_NEAR(red, -65.89, 0.01);
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {low, std::nextafter(low, -inf), std::nextafter(low, inf), high, std::nextafter(high, inf),
                     std::nextafter(high, -inf), red, other, -1e300, -65.0, 0.0, 1e300})
        EXPECT_EQ(fast.RedBranchOf(x), ArcTanBranch(x)) << x;
}

// Cells whose x4 lies inside the bracket, where only the arctangent can
// tell the branch (found by a search over d0, d5 and R), both branches
// among them, scored in blocks among ordinary cells.
TEST(FastFormulaTest, CellsInsideTheBracketTakeTheArcTangentsBranchInBlocks) {
    const CellSample inside[] = {
        MakeCell({217, 115, 140, 154, 199, 98, 107, 121, 218}, 92, 123, 119),
        MakeCell({23, 40, 223, 160, 97, 13, 124, 45, 64}, 235, 150, 88),
        MakeCell({98, 40, 223, 160, 97, 166, 124, 45, 64}, 235, 150, 88),
        MakeCell({127, 40, 223, 160, 97, 65, 124, 45, 64}, 235, 150, 104),
        MakeCell({208, 44, 111, 45, 0, 26, 194, 37, 139}, 189, 226, 125),
        MakeCell({28, 84, 90, 52, 222, 114, 173, 179, 112}, 68, 134, 79),
        MakeCell({211, 84, 90, 52, 222, 156, 173, 179, 112}, 68, 134, 112),
    };
    const FastCellFormula& fast = FastCellFormula::Instance();
    int red = 0;
    for (const CellSample& cell : inside) {
        const double s1 = formula::S1(cell), s2 = formula::S2(cell.dRGB[7], cell.dRGB[8]);
        const double x4 = formula::X4(cell, s2, formula::S3(s1, s2));
        ASSERT_GE(x4, fast.BracketLow());
        ASSERT_LE(x4, fast.BracketHigh());
        red += EvaluateCell(cell).redBranch;
    }
    ASSERT_GT(red, 0);
    ASSERT_LT(red, static_cast<int>(std::size(inside)));
    std::vector<CellSample> cells;
    uint32_t state = 99;
    auto next = [&state] { return state = state * 1664525u + 1013904223u, static_cast<uint8_t>(state >> 24); };
    for (int i = 0; i < 300; ++i) {
        if (i % 41 == 7) {
            cells.push_back(inside[(i / 41) % std::size(inside)]);
            continue;
        }
        cells.push_back(
            MakeCell({next(), next(), next(), next(), next(), next(), next(), next(), next()}, next(), next(), next()));
    }
    std::vector<CellSample> blocks = cells;
    fast.ScoreCells(blocks.data(), static_cast<int>(blocks.size()));
    for (size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(Bits(blocks[i].Score), Bits(CellScore(cells[i]))) << i;
}

}  // namespace
}  // namespace orlenta
