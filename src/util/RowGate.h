#pragma once
// The rows of a picture that one thread fills from the top while other
// threads work on the rows already filled.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace orlenta {

// Thrown by work that waited for rows that will never come; whoever started
// the work knows why the filling stopped.
class RowsAbandoned : public std::runtime_error {
public:
    RowsAbandoned() : std::runtime_error("the picture's rows stopped coming") {}
};

class RowGate {
public:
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

private:
    std::atomic<int> ready_{0};  // read without the lock on the way through
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool closed_ = false;
};

}  // namespace orlenta
