#include "util/RowGate.h"

#include <algorithm>

namespace orlenta {

void RowGate::Publish(int rows) {
    {
        std::lock_guard hold(lock_);
        if (rows <= ready_.load(std::memory_order_relaxed)) return;
        ready_.store(rows, std::memory_order_release);
    }
    changed_.notify_all();
}

void RowGate::Close() {
    {
        std::lock_guard hold(lock_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool RowGate::WaitFor(int rows) const {
    if (ready_.load(std::memory_order_acquire) >= rows) return true;
    std::unique_lock hold(lock_);
    changed_.wait(hold, [&] { return closed_ || ready_.load(std::memory_order_relaxed) >= rows; });
    return ready_.load(std::memory_order_relaxed) >= rows;
}

int RowGate::AddReader() {
    std::lock_guard hold(lock_);
    readers_.push_back(0);
    return static_cast<int>(readers_.size()) - 1;
}

void RowGate::Release(int reader, int row) {
    {
        std::lock_guard hold(lock_);
        int& mark = readers_.at(static_cast<size_t>(reader));
        if (row <= mark) return;
        mark = row;
    }
    changed_.notify_all();
}

int RowGate::Released() const {
    std::lock_guard hold(lock_);
    return readers_.empty() ? kAllRows : *std::min_element(readers_.begin(), readers_.end());
}

void RowGate::WaitForRelease(int row) const {
    if (row <= 0) return;
    std::unique_lock hold(lock_);
    changed_.wait(hold, [&] {
        return readers_.empty() || *std::min_element(readers_.begin(), readers_.end()) >= row;
    });
}

}  // namespace orlenta
