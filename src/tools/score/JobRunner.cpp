#include "tools/score/JobRunner.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace orlenta::score {

void RunParallel(size_t count, int threads, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    auto loop = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    const size_t helpers = std::min<size_t>(count, std::max(threads, 1)) - (count > 0 ? 1 : 0);
    std::vector<std::jthread> pool;
    pool.reserve(helpers);
    try {
        for (size_t t = 0; t < helpers; ++t) pool.emplace_back(loop);
    } catch (...) {
        // The system gives no more threads (a process limit, no memory for
        // a stack or for the thread's start): the jobs that started take
        // every picture between them.
    }
    loop();  // the calling thread is one of the workers
}

MemoryShare::Side::Side(MemoryShare* share) : share_(share) {
    if (share_ == nullptr) return;
    std::unique_lock lock(share_->mutex_);
    share_->changed_.wait(lock, [&] { return share_->waitingAlone_ == 0 && !share_->alone_; });
    if (++share_->running_ > 1) {
        ++share_->crowdings_;
        crowded_ = true;
    }
    epoch_ = share_->crowdings_;
}

MemoryShare::Side::~Side() {
    if (share_ == nullptr) return;
    {
        std::lock_guard lock(share_->mutex_);
        --share_->running_;
    }
    share_->changed_.notify_all();
}

bool MemoryShare::Side::Crowded() const {
    if (share_ == nullptr) return false;
    std::lock_guard lock(share_->mutex_);
    return crowded_ || share_->crowdings_ != epoch_ || share_->running_ > 1;
}

MemoryShare::Alone::Alone(MemoryShare& share) : share_(share) {
    std::unique_lock lock(share_.mutex_);
    ++share_.waitingAlone_;
    share_.changed_.wait(lock, [&] { return share_.running_ == 0 && !share_.alone_; });
    --share_.waitingAlone_;
    share_.alone_ = true;
}

MemoryShare::Alone::~Alone() {
    {
        std::lock_guard lock(share_.mutex_);
        share_.alone_ = false;
    }
    share_.changed_.notify_all();
}

}  // namespace orlenta::score
