#include "analysis/spot/SharpSpot.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "analysis/map/ResultColours.h"
#include "util/Parallel.h"
#include "util/VectorSupport.h"

namespace orlenta {

namespace {

constexpr double kShare = 0.02;
constexpr double kUnitsPerScore = 16777216.0;  // 2^24

double MeanOf(int64_t sum, int side) {
    return static_cast<double>(sum) / kUnitsPerScore / (static_cast<double>(side) * side);
}

}  // namespace

int SharpSpotSide(int rows, int columns) {
    if (rows <= 0 || columns <= 0) return 0;
    const int side = static_cast<int>(std::lround(std::sqrt(kShare * rows * columns)));
    return std::clamp(side, 1, std::min(rows, columns));
}

// Scores are at most a few tens; a picture's whole grid summed stays far
// below 2^63 units.
int64_t SpotUnitsPlain(double score) { return std::llround(score * kUnitsPerScore); }

namespace {

// The same rounding without a call into the maths library: the sliding
// square converts every cell twice, and with the library's call the spot
// took about 15 ms of a 24-megapixel photo's analysis, inline about 5 ms
// (perf, against the formula's share of the same runs).
//
// Why trunc(m + 0.5) is llround(m) for 0.5 <= m < 2^52 (m = |units|):
// llround rounds halves away from zero, so the answer is n = floor(m + 0.5),
// and n and n + 1 are doubles. Let 2^e <= m < 2^(e+1), e >= -1; m is a
// multiple of 2^(e-52), and so is 0.5 (e <= 51). If m + 0.5 < 2^(e+1) the
// sum needs no more bits than m and is exact. Otherwise it lies in
// [2^(e+1), 2^(e+1) + 0.5), where n = 2^(e+1) (for e = -1 the range is
// [1, 1.5) and n = 1); rounding is monotone and both ends are doubles, so
// the rounded sum stays in [n, n + 0.5] and truncates to n. Below 0.5 the
// answer is 0, and the sign goes back on afterwards. Anything else (huge,
// not a number) takes the library's way.
int64_t RoundToUnits(double score) {
    const double units = score * kUnitsPerScore;  // exact: a power of two
    const double magnitude = std::fabs(units);
    if (!(magnitude < 0x1p52)) return std::llround(units);
    const int64_t whole = magnitude < 0.5 ? 0 : static_cast<int64_t>(magnitude + 0.5);
    return units < 0 ? -whole : whole;
}

}  // namespace

int64_t SpotUnits(double score) { return RoundToUnits(score); }

namespace {

void SpotUnitsOneByOne(const CellSample* row, int first, int n, int64_t* units) {
    for (int j = first; j < n; ++j) units[j] = RoundToUnits(row[j].Score);
}

#if defined(__x86_64__)
// RoundToUnits four cells at a time, its steps as they are: the magnitude
// plus a half truncated (an exact operation) where it is at least a half;
// the whole number, below 2^52, turned into an integer by adding 2^52 (an
// exact sum, whose low bits are then that number); the sign put back by
// two's complement. Four cells of which one is out of that range (huge,
// not a number) go one by one.
__attribute__((target("avx2"))) void SpotUnitsAvx2(const CellSample* row, int n, int64_t* units) {
    const __m256d scale = _mm256_set1_pd(kUnitsPerScore), half = _mm256_set1_pd(0.5);
    const __m256d limit = _mm256_set1_pd(0x1p52), signBit = _mm256_set1_pd(-0.0), zero = _mm256_setzero_pd();
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256d scaled = _mm256_mul_pd(_mm256_set_pd(row[j + 3].Score, row[j + 2].Score, row[j + 1].Score,
                                                           row[j].Score),
                                             scale);
        const __m256d magnitude = _mm256_andnot_pd(signBit, scaled);
        if (_mm256_movemask_pd(_mm256_cmp_pd(magnitude, limit, _CMP_LT_OQ)) != 0xF) {
            SpotUnitsOneByOne(row, j, j + 4, units);
            continue;
        }
        const __m256d truncated = _mm256_round_pd(_mm256_add_pd(magnitude, half), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d whole = _mm256_and_pd(truncated, _mm256_cmp_pd(magnitude, half, _CMP_GE_OQ));
        const __m256i value =
            _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(whole, limit)), _mm256_castpd_si256(limit));
        const __m256i negative = _mm256_castpd_si256(_mm256_cmp_pd(scaled, zero, _CMP_LT_OQ));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(units + j),
                            _mm256_sub_epi64(_mm256_xor_si256(value, negative), negative));
    }
    SpotUnitsOneByOne(row, j, n, units);
}
#endif

}  // namespace

void SpotUnitsOfRow(const CellSample* row, int n, int64_t* units) {
#if defined(__x86_64__)
    if (HasAvx2()) return SpotUnitsAvx2(row, n, units);
#endif
    SpotUnitsOneByOne(row, 0, n, units);
}

namespace {

constexpr int kMinTopsPerThread = 32;  // each thread first sums Side rows of its own

struct BestSquare {
    int64_t sum = -1;
    int top = 0, left = 0;
};

// The best square whose top row is one of First .. Last - 1: column sums
// over the square's rows, moved down one row at a time. The units of the
// square's rows are kept in a ring, row R in slot R mod Side, so that each
// cell is read from the grid once: the grid is far larger than the caches,
// and reading every row twice (as it enters and as it leaves) made the
// spot wait on memory.
BestSquare BestSquareFromTops(const CellGrid& cells, int side, int first, int last) {
    const int columns = cells.Columns();
    const size_t width = static_cast<size_t>(columns);
    std::vector<int64_t> columnSums(width, 0), ring(static_cast<size_t>(side) * width), entering(width);
    const auto slot = [&](int row) { return ring.data() + static_cast<size_t>(row % side) * width; };
    for (int row = first; row < first + side; ++row) {
        int64_t* units = slot(row);
        SpotUnitsOfRow(cells[row], columns, units);
        for (size_t column = 0; column < width; ++column) columnSums[column] += units[column];
    }
    BestSquare best;
    for (int top = first;; ++top) {
        int64_t sum = 0;
        for (int column = 0; column < side; ++column) sum += columnSums[static_cast<size_t>(column)];
        for (int left = 0;; ++left) {
            if (sum > best.sum) best = {sum, top, left};
            if (left + side >= columns) break;
            sum += columnSums[static_cast<size_t>(left + side)] - columnSums[static_cast<size_t>(left)];
        }
        if (top + 1 >= last) break;
        // Row Top leaves the square and row Top + Side enters: the same slot.
        int64_t* units = slot(top);
        SpotUnitsOfRow(cells[top + side], columns, entering.data());
        for (size_t column = 0; column < width; ++column) {
            columnSums[column] += entering[column] - units[column];
            units[column] = entering[column];
        }
    }
    return best;
}

}  // namespace

SharpSpot FindSharpSpot(const CellGrid& cells, int threads) {
    const int rows = cells.Rows(), columns = cells.Columns(), side = SharpSpotSide(rows, columns);
    if (side == 0) return {};
    // The tops are split between the threads; of their bests the largest
    // wins, and of equal ones the first (the nearest the top), as in one pass.
    std::mutex lock;
    std::vector<std::pair<int, BestSquare>> bests;
    ParallelRanges(rows - side + 1, threads, kMinTopsPerThread, [&](int first, int last) {
        const BestSquare best = BestSquareFromTops(cells, side, first, last);
        std::lock_guard hold(lock);
        bests.emplace_back(first, best);
    });
    std::sort(bests.begin(), bests.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    BestSquare best;
    for (const auto& [first, found] : bests)
        if (found.sum > best.sum) best = found;
    return {true, best.top, best.left, side, MeanOf(best.sum, side)};
}

SharpSpot FindSharpSpotPlain(const CellGrid& cells) {
    SharpSpot spot;
    const int rows = cells.Rows(), columns = cells.Columns(), side = SharpSpotSide(rows, columns);
    if (side == 0) return spot;
    int64_t best = -1;
    for (int top = 0; top + side <= rows; ++top)
        for (int left = 0; left + side <= columns; ++left) {
            int64_t sum = 0;
            for (int row = top; row < top + side; ++row)
                for (int column = left; column < left + side; ++column) sum += SpotUnitsPlain(cells[row][column].Score);
            if (sum > best) {
                best = sum;
                spot = {true, top, left, side, 0.0};
            }
        }
    spot.score = MeanOf(best, side);
    return spot;
}

double GreenShare(const CellGrid& cells) {
    const int rows = cells.Rows() - 2, columns = cells.Columns() - 2;
    if (rows <= 0 || columns <= 0) return 0.0;
    const MapShadeLimits limits = MapLimits();
    int64_t green = 0;
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= columns; ++column) green += limits.Of(cells[row][column].Score) == 0;
    return static_cast<double>(green) / (static_cast<double>(rows) * columns);
}

}  // namespace orlenta
