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

#include "analysis/OrderedSum.h"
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
    for (auto cell = cells.end(); cell != cells.begin();) sum = static_cast<double>(static_cast<long double>(sum) + (--cell)->Score);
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
                for (size_t b = static_cast<size_t>(t); b < bands.size(); b += 4) sum.RowsScored(bands[b].first, bands[b].second);
            });
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(std::bit_cast<uint64_t>(sum.Total()), std::bit_cast<uint64_t>(expected)) << "seed " << seed;
    }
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
