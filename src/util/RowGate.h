#pragma once
// The rows of a picture that one thread fills from the top while other
// threads work on the rows already filled. Readers may also say which rows
// they are done with, so that the filler can let those go; the filler never
// waits for its readers.
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace orlenta {

// Thrown by work that waited for rows that will never come; whoever started
// the work knows why the filling stopped.
class RowsAbandoned : public std::runtime_error {
public:
    RowsAbandoned() : std::runtime_error("the picture's rows stopped coming") {}
};

class RowGate {
public:
    static constexpr int kAllRows = INT_MAX;

    // Rows 0 .. Rows - 1 are complete (counts only ever rise).
    void Publish(int rows);
    // No more rows will come.
    void Close();
    // Blocks until Rows rows are complete; false when the filling stopped
    // short of them.
    bool WaitFor(int rows) const;
    // WaitFor, throwing RowsAbandoned instead of returning false.
    void Require(int rows) const {
        if (!WaitFor(rows)) throw RowsAbandoned();
    }

    // A reader that will read no row below Row any more (Row only rises;
    // kAllRows when it is done). Readers are added before the filling
    // starts; each starts at row 0.
    int AddReader();
    void Release(int reader, int row);
    // The lowest row that some reader may still read (kAllRows without
    // readers): every row above it may go.
    int Released() const;

private:
    std::atomic<int> ready_{0};  // read without the lock on the way through
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool closed_ = false;
    std::vector<int> readers_;  // the first row each reader may still read
    // The row counts the blocked readers wait for, so that a batch of rows
    // wakes them only when it gives one of them what it needs: a woken
    // thread that finds nothing to do costs two context switches, and a
    // reader far behind would otherwise wake at every batch.
    mutable std::vector<int> rowWaits_;
    mutable int blindWaits_ = 0;  // waiters that could not be listed
    int LowestReader() const;     // under lock_
};

// Releases everything a reader holds when it goes out of scope, whichever
// way its work ends, so that no row is kept for a reader that left.
class RowReader {
public:
    explicit RowReader(RowGate* gate) : gate_(gate), id_(gate ? gate->AddReader() : -1) {}
    ~RowReader() { Release(RowGate::kAllRows); }
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;
    void Release(int row) {
        if (gate_) gate_->Release(id_, row);
    }

private:
    RowGate* gate_;
    int id_;
};

// Rows that a filler is still filling, as one of their readers sees them:
// wait for a row before reading it, and say which rows are done with.
struct FollowedRows {
    const RowGate& gate;
    RowReader& reader;
};

}  // namespace orlenta
