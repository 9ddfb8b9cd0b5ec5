#include "util/RowGate.h"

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

}  // namespace orlenta
