#pragma once
// The running sum of the cell scores behind the mean score. Each addition
// is made in extended precision and rounded back to a double, so the order
// of the cells is part of the result: row by row, left to right. The rows
// are scored in bands on several threads; whichever thread finishes the
// band next in line adds it (and the bands after it already scored), so the
// sum is nearly complete when the last band is.
#include <map>
#include <mutex>

namespace orlenta {

class CellGrid;

// One step of the mean's running sum: the addition in extended precision,
// stored back as a double.
inline double AddToScoreSum(double sum, double score) {
    return static_cast<double>(static_cast<long double>(sum) + score);
}

class OrderedSum {
public:
    explicit OrderedSum(const CellGrid& cells) : cells_(cells) {}

    // Rows First .. Last - 1 are scored and will not change.
    void RowsScored(int first, int last);
    // The sum over every cell (rows not yet reported are added now).
    double Total();

private:
    void AddRows(int first, int last);

    const CellGrid& cells_;
    std::mutex lock_;
    std::map<int, int> waiting_;  // bands scored but not yet added: first -> last
    int next_ = 0;                // the first row not yet added
    bool adding_ = false;         // a thread is adding; only it touches sum_
    double sum_ = 0.0;
};

}  // namespace orlenta
