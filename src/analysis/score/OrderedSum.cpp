#include "analysis/score/OrderedSum.h"

#include "analysis/grid/CellGrid.h"

namespace orlenta {

void OrderedSum::RowsScored(int first, int last) {
    std::unique_lock hold(lock_);
    waiting_.emplace(first, last);
    if (adding_) return;  // the thread that is adding takes this band as well
    adding_ = true;
    for (auto band = waiting_.find(next_); band != waiting_.end(); band = waiting_.find(next_)) {
        const int from = band->first, to = band->second;
        waiting_.erase(band);
        hold.unlock();
        AddRows(from, to);
        hold.lock();
        next_ = to;
    }
    adding_ = false;
}

double OrderedSum::Total() {
    std::lock_guard hold(lock_);
    AddRows(next_, cells_.Rows());
    next_ = cells_.Rows();
    return sum_;
}

void OrderedSum::AddRows(int first, int last) {
    const int columns = cells_.Columns();
    // A local sum: as far as the compiler knows the member might share
    // memory with a score, so it would be stored back at every cell.
    double sum = sum_;
    for (int k = first; k < last; ++k) {
        const CellSample* row = cells_[k];
        for (int i = 0; i < columns; ++i) sum = AddToScoreSumFast(sum, row[i].Score);
        if (rowAdded_) rowAdded_(k);
    }
    sum_ = sum;
}

}  // namespace orlenta
