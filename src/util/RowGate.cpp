#include "util/RowGate.h"

#include <algorithm>
#include <new>

namespace orlenta {

namespace {

// Waits on Changed until Ready, with Target listed in Waits meanwhile. A
// waiter that finds no memory to list itself counts as a blind waiter,
// woken by every change.
template <class Ready>
void WaitListed(std::unique_lock<std::mutex>& hold, std::condition_variable& changed, std::vector<int>& waits,
                int& blind, int target, Ready ready) {
    if (ready()) return;
    try {
        waits.push_back(target);
    } catch (const std::bad_alloc&) {
        ++blind;
        changed.wait(hold, ready);
        --blind;
        return;
    }
    changed.wait(hold, ready);
    waits.erase(std::find(waits.begin(), waits.end(), target));
}

bool AnyAtMost(const std::vector<int>& waits, int blind, int value) {
    return blind > 0 || std::any_of(waits.begin(), waits.end(), [&](int wait) { return wait <= value; });
}

}  // namespace

void RowGate::Publish(int rows) {
    bool wake = false;
    {
        std::lock_guard hold(lock_);
        if (rows <= ready_.load(std::memory_order_relaxed)) return;
        ready_.store(rows, std::memory_order_release);
        wake = AnyAtMost(rowWaits_, blindWaits_, rows);
    }
    if (wake) changed_.notify_all();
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
    WaitListed(hold, changed_, rowWaits_, blindWaits_, rows,
               [&] { return closed_ || ready_.load(std::memory_order_relaxed) >= rows; });
    return ready_.load(std::memory_order_relaxed) >= rows;
}

int RowGate::AddReader() {
    std::lock_guard hold(lock_);
    readers_.push_back(0);
    return static_cast<int>(readers_.size()) - 1;
}

void RowGate::Release(int reader, int row) {
    std::lock_guard hold(lock_);
    int& mark = readers_.at(static_cast<size_t>(reader));
    mark = std::max(mark, row);
}

int RowGate::LowestReader() const {
    return readers_.empty() ? kAllRows : *std::min_element(readers_.begin(), readers_.end());
}

int RowGate::Released() const {
    std::lock_guard hold(lock_);
    return LowestReader();
}

}  // namespace orlenta
