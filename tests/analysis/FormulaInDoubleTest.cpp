// The formula's double-precision path against the plain evaluation, bit for
// bit, with each kernel the processor has; its bounds against a 113-bit
// reckoning; and cells whose extended steps fall on, or one extended ulp
// beside, a midpoint between two doubles.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AnalysisFixtures.h"
#include "analysis/score/FormulaConstants.h"
#include "analysis/score/FormulaInDouble.h"
#include "analysis/score/SharpnessFormula.h"
#include "analysis/score/SharpnessFormulaFast.h"

namespace orlenta {
namespace {

using test::MakeCell;
using Kernel = FastCellFormula::DoubleKernel;
using Fallbacks = FastCellFormula::Fallbacks;

uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

std::vector<Kernel> Kernels() {
    std::vector<Kernel> kernels;
    for (Kernel k : {Kernel::Portable, Kernel::Avx2, Kernel::Avx512})
        if (FastCellFormula::Available(k)) kernels.push_back(k);
    return kernels;
}

// Every cell's score by each kernel, against CellScore.
void ExpectEveryKernelScoresAlike(const std::vector<CellSample>& cells, const std::string& what) {
    for (Kernel kernel : Kernels()) {
        std::vector<CellSample> scored = cells;
        FastCellFormula::Instance().ScoreCellsInDouble(scored.data(), static_cast<int>(scored.size()), kernel);
        for (size_t i = 0; i < cells.size(); ++i)
            ASSERT_EQ(Bits(scored[i].Score), Bits(CellScore(cells[i])))
                << what << ", cell " << i << ", kernel " << static_cast<int>(kernel);
    }
}

// Cells whose extended value of one step is a midpoint between two doubles
// (Tie: the rounding goes to the even neighbour) or one extended ulp away
// from one, found by a search over the bytes (reckoning/midpoint_search.cpp
// prints this table); the scores are the plain evaluation's.
struct MidpointCell {
    const char* step;
    bool tie;
    CellSample cell;
    uint64_t score;
};
const MidpointCell kMidpointCells[] = {
    {"x1", true, MakeCell({84, 49, 136, 120, 23, 5, 4, 12, 76}, 79, 52, 97), 0x401041207d1689afu},
    {"x1", true, MakeCell({168, 72, 30, 32, 14, 52, 216, 144, 88}, 54, 15, 167), 0x4010fd1022a417f1u},
    {"x1", false, MakeCell({244, 16, 208, 32, 76, 36, 108, 96, 30}, 140, 70, 100), 0x400c9156bbb26df3u},
    {"x1", false, MakeCell({40, 80, 12, 47, 41, 16, 8, 128, 58}, 63, 49, 10), 0x4011bd1a2d7d28b9u},
    {"s1", true, MakeCell({84, 17, 64, 112, 40, 3, 29, 36, 180}, 20, 113, 211), 0x40158be6144c5c08u},
    {"s1", true, MakeCell({212, 176, 32, 15, 48, 204, 248, 49, 27}, 252, 211, 44), 0x400f562c769591ecu},
    {"s1", false, MakeCell({2, 96, 48, 160, 30, 17, 51, 20, 176}, 240, 8, 137), 0x40152c6f1c2f3db8u},
    {"s1", false, MakeCell({34, 5, 24, 61, 41, 56, 72, 128, 27}, 42, 198, 33), 0x401931bad43e5770u},
    {"x3", true, MakeCell({9, 11, 92, 68, 62, 96, 24, 1, 28}, 228, 25, 81), 0x40089d4da0daed90u},
    {"x3", true, MakeCell({20, 20, 180, 5, 8, 32, 24, 48, 200}, 212, 200, 85), 0x4014083de274dc30u},
    {"x3", false, MakeCell({53, 184, 36, 37, 24, 148, 120, 17, 13}, 7, 50, 160), 0x400f1972f55b95e0u},
    {"x3", false, MakeCell({26, 44, 148, 144, 14, 4, 57, 22, 56}, 162, 115, 19), 0x401743c4f23880aeu},
    {"x6", true, MakeCell({4, 144, 33, 49, 212, 240, 116, 8, 28}, 237, 211, 254), 0x40104d68bc8b6794u},
    {"x6", true, MakeCell({8, 47, 132, 34, 96, 152, 120, 48, 228}, 175, 84, 150), 0x40141d4dbec65da3u},
    {"x6", false, MakeCell({26, 20, 36, 57, 160, 6, 34, 8, 92}, 165, 4, 24), 0x4004a001e8988fcdu},
    {"x6", false, MakeCell({2, 37, 10, 28, 108, 19, 4, 240, 59}, 228, 42, 116), 0x4013caa9c562f5e2u},
    {"square", true, MakeCell({140, 32, 60, 17, 27, 19, 41, 6, 112}, 132, 155, 234), 0x4016c6309cc62f3au},
    {"square", true, MakeCell({180, 32, 244, 152, 8, 18, 172, 112, 6}, 215, 191, 248), 0x4010dca5528ad0b4u},
    {"square", false, MakeCell({59, 31, 212, 7, 84, 35, 61, 116, 132}, 183, 38, 158), 0x4015414a6fd63d69u},
    {"square", false, MakeCell({0, 24, 176, 252, 33, 36, 47, 88, 32}, 212, 3, 162), 0x4017d9fb7edf01f3u},
};

int64_t FallbacksOf(const Fallbacks& f, const std::string& step) {
    if (step == "x1") return f.x1;
    if (step == "s1") return f.s1;
    if (step == "x3") return f.x3;
    if (step == "x6") return f.x6;
    return f.square;
}

// A tie cannot be settled by any bound (the extended value is a midpoint),
// so its step must go to the extended chain; the score comes out the
// plain evaluation's either way, alone and among other cells.
TEST(FormulaInDoubleTest, CellsOnAndBesideMidpointsScoreAsThePlainEvaluation) {
    for (const MidpointCell& m : kMidpointCells) {
        ASSERT_EQ(Bits(CellScore(m.cell)), m.score) << m.step;
        for (Kernel kernel : Kernels()) {
            CellSample cell = m.cell;
            Fallbacks fallbacks;
            FastCellFormula::Instance().ScoreCellsInDouble(&cell, 1, kernel, &fallbacks);
            EXPECT_EQ(Bits(cell.Score), m.score) << m.step << ", kernel " << static_cast<int>(kernel);
            if (m.tie) {
                EXPECT_EQ(FallbacksOf(fallbacks, m.step), 1) << m.step;
            }
        }
    }
    std::vector<CellSample> mixed;
    uint32_t state = 5;
    auto next = [&state] { return state = state * 1664525u + 1013904223u, static_cast<uint8_t>(state >> 24); };
    for (int round = 0; round < 7; ++round)
        for (const MidpointCell& m : kMidpointCells) {
            mixed.push_back(m.cell);
            for (int k = 0; k < round; ++k)
                mixed.push_back(MakeCell({next(), next(), next(), next(), next(), next(), next(), next(), next()},
                                         next(), next(), next()));
        }
    ExpectEveryKernelScoresAlike(mixed, "midpoint cells among others");
}

// Pictures of the kinds a photo is made of, through the whole analysis, and
// cells of every byte pattern the tables and branches see.
TEST(FormulaInDoubleTest, EveryKernelScoresMadePicturesAndRandomCellsAsThePlainEvaluation) {
    struct Picture {
        const char* name;
        uint32_t (*pixel)(int x, int y);
    };
    const Picture pictures[] = {
        {"flat grey", [](int, int) { return 0xFF808080u; }},
        {"black", [](int, int) { return 0xFF000000u; }},
        {"gradient", [](int x, int y) { return 0xFF000000u | uint32_t(x % 256) << 16 | uint32_t(y % 256) << 8 | 77u; }},
        {"edges", [](int x, int y) { return (x / 7 + y / 5) % 2 ? 0xFFFFFFFFu : 0xFF101010u; }},
        {"noise", [](int x, int y) { return 0xFF000000u | ((uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u)); }},
    };
    for (const Picture& p : pictures) {
        TSharpPic picture;
        test::SetSource(picture, 301, 203);
        for (int y = 0; y < 203; ++y)
            for (int x = 0; x < 301; ++x) picture.SourceBitmap->SetPixel(x, y, p.pixel(x, y));
        picture.Options.threads = 1;
        picture.ComputeScores();
        ExpectEveryKernelScoresAlike(std::vector<CellSample>(picture.Cells.begin(), picture.Cells.end()), p.name);
    }
    std::vector<CellSample> cells;
    uint32_t state = 2024;
    auto next = [&state] { return state = state * 1664525u + 1013904223u, static_cast<uint8_t>(state >> 24); };
    for (int d7 = 0; d7 < 256; ++d7)
        for (int d8 = 0; d8 < 256; ++d8) {
            // Small differences as most of a photo has, large ones now and then.
            const uint8_t scale = (d7 + d8) % 5 == 0 ? 1 : 8;
            auto d = [&] { return static_cast<uint8_t>(next() / scale); };
            cells.push_back(
                MakeCell({d(), d(), d(), d(), d(), d(), d(), uint8_t(d7), uint8_t(d8)}, next(), next(), next()));
        }
    ExpectEveryKernelScoresAlike(cells, "random cells");
}

// The bounds of FormulaInDouble.h against values reckoned in 113 bits: the
// extended chain's value and the double path's value + rest must both lie
// within the bound of each other, and the bound must not be loose by more
// than the tests allow (a loose bound sends many cells to the slow chain).
using Wide = __float128;
Wide Abs(Wide x) { return x < 0 ? -x : x; }

struct Worst {
    double ratio = 0;
    void Check(Wide extended, Wide exact, const formula::Approximation& a, Wide slack, const char* what) {
        const Wide apart = Abs(extended - exact) + Abs(Wide(a.value) + Wide(a.rest) - exact);
        ASSERT_TRUE(apart <= Wide(a.bound) + slack)
            << what << ": " << static_cast<double>(apart) << " beyond the bound " << a.bound;
        if (a.bound > 0) ratio = std::max(ratio, static_cast<double>(apart / Wide(a.bound)));
    }
};

TEST(FormulaInDoubleTest, TheBoundsHoldAgainstA113BitReckoningAndAreNotLoose) {
    using namespace formula;
    uint64_t state = 0x9E3779B97F4A7C15u;
    auto next = [&state] { return state ^= state << 13, state ^= state >> 7, state ^= state << 17; };
    auto unit = [&] { return static_cast<double>(next() >> 11) * 0x1p-53; };  // [0, 1)
    const long double x1Constants[] = {-kX1d6, kX1d4, kX1d8, kX1B, -kX1d1, -kX1d0};
    ByteSplit x1Terms[6];
    for (int j = 0; j < 6; ++j) x1Terms[j] = ByteSplitOf(x1Constants[j]);
    const long double x6Constants[] = {kX6s3, kX6s1a, -kX6s1b, kX6s1c, kX6s5};
    Split x6Terms[5];
    for (int j = 0; j < 5; ++j) x6Terms[j] = SplitOf(x6Constants[j]);
    Worst bytes, sums, squashes, squares;
    for (int round = 0; round < 200000; ++round) {
        // x1: bytes; the extended chain as FormulaSteps.h forms it, the
        // exact value (78 bits) in 113.
        double y[6];
        for (double& v : y) v = static_cast<double>(next() % 256 >> (next() % 8));
        long double chain = x1Constants[0] * y[0];
        Wide exact = Wide(x1Constants[0]) * y[0];
        for (int j = 1; j < 6; ++j) chain += x1Constants[j] * y[j], exact += Wide(x1Constants[j]) * y[j];
        bytes.Check(chain, exact, SumOfByteProducts(x1Terms, y), 0, "x1");

        // x6: doubles in (-1, 1), s1 three times.
        const double s1 = 2 * unit() - 1, s3 = 2 * unit() - 1, s5 = 2 * unit() - 1;
        const double z[] = {s3, s1, s1, s1, s5};
        chain = x6Constants[0] * s3;
        exact = Wide(x6Constants[0]) * s3;
        for (int j = 1; j < 5; ++j) chain += x6Constants[j] * z[j], exact += Wide(x6Constants[j]) * z[j];
        const Approximation x6 = SumOfProducts(x6Terms, z);
        // The 117-bit products rounded to 113 bits: 2^-112 of each term.
        sums.Check(chain, exact, x6, 0x1p-106, "x6");

        // The squash, for x over many magnitudes, with both constants.
        const double x = (2 * unit() - 1) * std::ldexp(1.0, static_cast<int>(next() % 40) - 20);
        for (long double a : {kSoft, kHard}) {
            const long double wide = x;
            const long double quotient = wide / (fabsl(wide) + a);
            const Wide reckoned = Wide(x) / (Abs(Wide(x)) + Wide(a));
            squashes.Check(quotient, reckoned, Squash(x, SplitOf(a)), Abs(reckoned) * 0x1p-110, "squash");
        }

        // The square.
        const long double square = static_cast<long double>(x) * x;
        squares.Check(square, Wide(x) * Wide(x), Square(x), 0, "square");
    }
    // Worst cases seen over these rounds, as fractions of the bound.
    EXPECT_GT(bytes.ratio, 0.5);
    EXPECT_GT(sums.ratio, 0.4);
    EXPECT_GT(squashes.ratio, 0.75);
    EXPECT_GT(squares.ratio, 0.75);
    std::printf("worst of the bound: x1 %.3f, x6 %.3f, squash %.3f, square %.3f\n", bytes.ratio, sums.ratio,
                squashes.ratio, squares.ratio);
}

// The decision itself: a value whose reach touches a midpoint is not
// settled; zero settles only with nothing to reach.
TEST(FormulaInDoubleTest, RoundsToValueRefusesAnyReachToAMidpoint) {
    using formula::Approximation;
    using formula::RoundsToValue;
    struct Case {
        Approximation a;
        bool settles;
    };
    // 1.5 has neighbours 2^-52 away on both sides; 1.0 has 2^-52 above and
    // 2^-53 below.
    const Case cases[] = {
        {{1.5, 0, 0}, true},
        {{1.5, 0x1p-53 * 0.99, 0}, true},
        {{1.5, 0x1p-53, 0}, false},  // on the midpoint, whose tie would go to 1.5 itself
        {{1.5, 0x1p-54, 0x1p-54}, false},
        {{-1.5, -0x1p-53 * 0.99, 0}, true},
        {{-1.5, -0x1p-53 * 0.99, 0x1p-58}, false},
        {{1.0, 0x1p-54 * 0.99, 0}, true},
        {{1.0, 0x1p-54, 0}, false},  // the midpoint below
        {{1.0, 0x1p-53 * 0.75, 0}, false},
        {{0.0, 0, 0}, true},
        {{0.0, 0, 0x1p-1074}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundsToValue(c.a), c.settles) << c.a.value << " " << c.a.rest << " " << c.a.bound;
}

}  // namespace
}  // namespace orlenta
