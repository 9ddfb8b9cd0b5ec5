// The mean's running sum taken band by band as the bands are scored, in any
// order and on any thread: the bits of the plain row-by-row sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/score/OrderedSum.h"
#include "batch/PictSt.h"

namespace orlenta {
namespace {

// Scores of very different sizes, so that another order of the additions
// gives other bits.
void FillScores(CellGrid& cells, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> mantissa(0.0, 29.0);
    std::uniform_int_distribution<int> scale(-40, 0);
    for (CellSample& cell : cells) cell.Score = std::ldexp(mantissa(random), scale(random));
}

double RowByRow(const CellGrid& cells) {
    double sum = 0.0;
    for (const CellSample& cell : cells) sum = static_cast<double>(static_cast<long double>(sum) + cell.Score);
    return sum;
}

double Backwards(const CellGrid& cells) {
    double sum = 0.0;
    for (auto cell = cells.end(); cell != cells.begin();)
        sum = static_cast<double>(static_cast<long double>(sum) + (--cell)->Score);
    return sum;
}

TEST(OrderedSumTest, BandsInAnyOrderOnAnyThreadGiveTheRowByRowBits) {
    CellGrid cells;
    cells.Resize(301, 7);
    FillScores(cells, 5);
    const double expected = RowByRow(cells);
    ASSERT_NE(std::bit_cast<uint64_t>(Backwards(cells)), std::bit_cast<uint64_t>(expected)) << "the order must matter";

    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::vector<std::pair<int, int>> bands;
        std::mt19937 random(seed);
        for (int first = 0; first < cells.Rows();) {
            const int last = std::min(cells.Rows(), first + 1 + static_cast<int>(random() % 40));
            bands.emplace_back(first, last);
            first = last;
        }
        std::shuffle(bands.begin(), bands.end(), random);
        OrderedSum sum(cells);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                for (size_t b = static_cast<size_t>(t); b < bands.size(); b += 4)
                    sum.RowsScored(bands[b].first, bands[b].second);
            });
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(std::bit_cast<uint64_t>(sum.Total()), std::bit_cast<uint64_t>(expected)) << "seed " << seed;
    }
}

// The fast step against the extended one, on sums made to land near the
// halfway points between doubles, where rounding twice differs from
// rounding once, and on ordinary ones.
TEST(OrderedSumTest, TheFastStepHasTheExtendedStepsBits) {
    std::vector<std::pair<double, double>> pairs = {{0.0, 0.0},       {0.0, 1.5},           {-3.0, 1.0},
                                                    {1e-310, 1e-310}, {0x1p1020, 0x1p1020}, {5.0, -5.0}};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 27);
    int twice = 0;  // cases where rounding twice differs from rounding once
    for (int i = 0; i < 200000; ++i) {
        const double sum = std::ldexp(1.0 + unit(random), exponent(random));
        const double ulp = std::nextafter(sum, 2 * sum) - sum;
        // Around halfway to the next double above, and just below a power
        // of two, where the next double below is half as far.
        const double nudge = std::ldexp(unit(random) - 0.5, -60 + static_cast<int>(random() % 12)) * sum;
        const double below = std::ldexp(1.0, std::ilogb(sum) + 1) - ulp;
        pairs.emplace_back(sum, ulp / 2 + nudge);
        pairs.emplace_back(sum, -(ulp / 4) + nudge);
        pairs.emplace_back(below, ulp / 2 + nudge);
        pairs.emplace_back(sum, std::ldexp(unit(random) * 29.0, -static_cast<int>(random() % 60)));
    }
    for (const auto& [sum, score] : pairs) {
        const double expected = AddToScoreSum(sum, score);
        if (expected != sum + score) ++twice;
        ASSERT_EQ(std::bit_cast<uint64_t>(AddToScoreSumFast(sum, score)), std::bit_cast<uint64_t>(expected))
            << std::hexfloat << sum << " + " << score;
    }
    EXPECT_GT(twice, 100) << "the cases must include sums that rounding twice changes";
}

TEST(OrderedSumTest, RowsNeverReportedAreAddedByTheTotal) {
    CellGrid cells;
    cells.Resize(50, 3);
    FillScores(cells, 9);
    const double expected = RowByRow(cells);
    OrderedSum none(cells);
    EXPECT_EQ(std::bit_cast<uint64_t>(none.Total()), std::bit_cast<uint64_t>(expected));
    OrderedSum some(cells);
    some.RowsScored(20, 30);  // waits behind rows 0 .. 19, which never come
    some.RowsScored(0, 10);
    EXPECT_EQ(std::bit_cast<uint64_t>(some.Total()), std::bit_cast<uint64_t>(expected));
    CellGrid empty;
    EXPECT_EQ(OrderedSum(empty).Total(), 0.0);
}

}  // namespace
}  // namespace orlenta
