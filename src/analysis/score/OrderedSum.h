#pragma once
// The running sum of the cell scores behind the mean score. Each addition
// is made in extended precision and rounded back to a double, so the order
// of the cells is part of the result: row by row, left to right. The rows
// are scored in bands on several threads; whichever thread finishes the
// band next in line adds it (and the bands after it already scored), so the
// sum is nearly complete when the last band is.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace orlenta {

class CellGrid;

// One step of the mean's running sum: the addition in extended precision,
// stored back as a double.
inline double AddToScoreSum(double sum, double score) {
    return static_cast<double>(static_cast<long double>(sum) + score);
}

// The same step with the same bits, mostly in double arithmetic, whose
// addition has a third of the latency of the extended one stored back (the
// sum is one long chain of dependent additions). Rounding the exact sum to
// 64 bits and then to 53 gives what rounding it once to 53 gives unless the
// 64-bit value lands exactly halfway between two doubles; the exact error
// of the double addition tells whether the sum lies that close to a
// halfway point, and only then is the extended step taken.
inline double AddToScoreSumFast(double sum, double score) {
    const double rounded = sum + score;
    const double back = rounded - sum;
    const double error = (sum - (rounded - back)) + (score - back);  // sum + score == rounded + error
    if (error == 0) return rounded;
    if (rounded > 0 && rounded < 0x1p1000) {
        const uint64_t bits = std::bit_cast<uint64_t>(rounded);
        const double neighbour = std::bit_cast<double>(error > 0 ? bits + 1 : bits - 1);
        const double halfway = std::fabs(neighbour - rounded) / 2;
        // A 64-bit rounding moves the sum by at most rounded * 2^-63.
        if (std::fabs(std::fabs(error) - halfway) > rounded * 0x1p-60) return rounded;
    }
    return AddToScoreSum(sum, score);
}

class OrderedSum {
public:
    // RowAdded, when given, is told each row once it is in the sum, in
    // order, one row at a time.
    explicit OrderedSum(const CellGrid& cells, std::function<void(int row)> rowAdded = {})
        : cells_(cells), rowAdded_(std::move(rowAdded)) {}

    // Rows First .. Last - 1 are scored and will not change.
    void RowsScored(int first, int last);
    // The sum over every cell (rows not yet reported are added now).
    double Total();

private:
    void AddRows(int first, int last);

    const CellGrid& cells_;
    const std::function<void(int)> rowAdded_;
    std::mutex lock_;
    std::map<int, int> waiting_;  // bands scored but not yet added: first -> last
    int next_ = 0;                // the first row not yet added
    bool adding_ = false;         // a thread is adding; only it touches sum_
    double sum_ = 0.0;
};

}  // namespace orlenta
