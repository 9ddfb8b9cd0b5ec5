#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "AnalysisFixtures.h"
#include "analysis/score/SharpnessFormula.h"

namespace orlenta {
namespace {

using test::MakeCell;

struct FormulaCase {
    const char* name;
    uint8_t d[9];
    uint8_t b, g, r;
    uint64_t bits;   // the score as an independent implementation gives it
    double rounded;  // the same, to nine significant digits
    bool redBranch;
    double s4;  // 0 where only the branch matters
};

const FormulaCase kFormulaCases[] = {
    {"black", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0x0000000000000000, 0.0, false, 0.0},
    {"flat_white", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 255, 255, 255, 0x3fb61dfa488fd8a0, 0.0863949229, true, -1.565978},
    {"all_255",
     {255, 255, 255, 255, 255, 255, 255, 255, 255},
     255,
     255,
     255,
     0x40160514f6903440,
     5.50496278,
     true,
     0.0},
    {"flat_red", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 255, 0x3fef292ef51594be, 0.973777274, true, 0.0},
    {"flat_blue", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 255, 0, 0, 0x3fe40cfc90c1a333, 0.626585276, false, -0.388440},
    {"grey_detail",
     {30, 30, 30, 40, 40, 40, 45, 45, 45},
     128,
     128,
     128,
     0x401376164871ff49,
     4.86531938,
     true,
     -1.560736},
    {"dark_detail", {60, 60, 60, 80, 80, 80, 90, 90, 90}, 20, 20, 20, 0x400ccab462fe27b2, 3.59897687, false, -1.470243},
};

class FormulaTable : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaTable, GivesTheExactScoreAndBranch) {
    const FormulaCase& c = GetParam();
    const CellFormulaSteps steps = EvaluateCell(MakeCell(c.d, c.b, c.g, c.r));
    EXPECT_EQ(std::bit_cast<uint64_t>(steps.Score), c.bits) << steps.Score;
    EXPECT_EQ(std::bit_cast<uint64_t>(CellScore(MakeCell(c.d, c.b, c.g, c.r))), c.bits);
    EXPECT_NEAR(steps.Score, c.rounded, c.rounded * 5e-9);
    EXPECT_EQ(steps.redBranch, c.redBranch);
    if (c.s4 != 0.0) {
        EXPECT_NEAR(steps.s4, c.s4, 5e-7);
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, FormulaTable, ::testing::ValuesIn(kFormulaCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cells whose last bits depend on the rounding order: the first four change
// if the 0.9 of the limiter is taken as a double instead of an extended
// value, the last four if the three s1 terms are merged into one. Expected
// bits from an independent implementation in exact rational arithmetic
// rounded to 64-bit significands.
struct RoundingCase {
    const char* name;
    uint8_t d[9];
    uint8_t b, g, r;
    uint64_t bits;
    bool redBranch;
};

const RoundingCase kRoundingCases[] = {
    {"limit_red_a", {0, 21, 3, 31, 34, 17, 8, 6, 39}, 131, 198, 149, 0x400e0d27c5d0cb6f, true},
    {"limit_red_b", {57, 3, 196, 24, 241, 43, 76, 26, 52}, 80, 109, 115, 0x400f18cf1947e80d, true},
    {"limit_soft_a", {28, 73, 115, 62, 59, 62, 104, 54, 73}, 52, 44, 16, 0x4013f261da92bbda, false},
    {"limit_soft_b", {66, 115, 14, 12, 95, 31, 89, 84, 69}, 211, 200, 79, 0x4017149e4a250edd, false},
    {"terms_red_a", {68, 35, 56, 9, 20, 75, 1, 14, 47}, 44, 181, 220, 0x40169f5a07e4ab92, true},
    {"terms_red_b", {80, 84, 28, 106, 47, 5, 53, 73, 66}, 94, 225, 115, 0x4010c7a4a696b326, true},
    {"terms_soft_a", {69, 76, 31, 68, 13, 33, 14, 80, 113}, 255, 76, 16, 0x401219836fa266fc, false},
    {"terms_soft_b", {238, 228, 156, 195, 254, 218, 50, 48, 230}, 199, 13, 63, 0x4008d03566fdb82e, false},
};

class RoundingTable : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundingTable, KeepsEveryRoundingInItsPlace) {
    const RoundingCase& c = GetParam();
    const CellFormulaSteps steps = EvaluateCell(MakeCell(c.d, c.b, c.g, c.r));
    EXPECT_EQ(std::bit_cast<uint64_t>(steps.Score), c.bits) << std::hexfloat << steps.Score;
    EXPECT_EQ(steps.redBranch, c.redBranch);
}

INSTANTIATE_TEST_SUITE_P(Cells, RoundingTable, ::testing::ValuesIn(kRoundingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Formula, BlackCellTakesTheSecondBranchWithZeroArcTangent) {
    const CellFormulaSteps steps = EvaluateCell(CellSample{});
    EXPECT_EQ(steps.s4, 0.0);
    EXPECT_FALSE(steps.redBranch);
}

TEST(Formula, NoRedBelow56EverTakesTheRedBranch) {
    // The only large negative term of the branch test is the source red.
    for (int r = 0; r < 56; ++r)
        for (int v : {0, 128, 255}) {
            const uint8_t d = static_cast<uint8_t>(v);
            const CellSample cell = MakeCell({d, d, d, d, d, d, d, d, d}, d, d, static_cast<uint8_t>(r));
            EXPECT_FALSE(EvaluateCell(cell).redBranch) << "red " << r << " bytes " << v;
        }
}

TEST(Formula, SecondBlurRedAndFirstBlurBlueNeverChangeTheScore) {
    const CellSample base = MakeCell({30, 30, 30, 40, 40, 40, 45, 45, 45}, 128, 128, 128);
    const uint64_t expected = std::bit_cast<uint64_t>(CellScore(base));
    for (int index : {2, 3})
        for (int value : {0, 1, 77, 254, 255}) {
            CellSample changed = base;
            changed.dRGB[index] = static_cast<uint8_t>(value);
            EXPECT_EQ(std::bit_cast<uint64_t>(CellScore(changed)), expected) << "dRGB[" << index << "] = " << value;
        }
}

TEST(Squash, LimitsOntoMinusOneToOne) {
    struct Case {
        double x;
        long double a;
        double expected;
    };
    const Case cases[] = {
        {0.0, 0.5L, 0.0}, {1.5, 0.5L, 0.75},  {-1.5, 0.5L, -0.75},
        {0.1, 0.9L, 0.1}, {-0.9, 0.9L, -0.5}, {1e300, 0.5L, 1.0},
    };
    for (const Case& c : cases) EXPECT_EQ(Squash(c.x, c.a), c.expected) << c.x;
}

}  // namespace
}  // namespace orlenta
