#pragma once
// Pictures analysed side by side, with everything that must happen in the
// order of the command line (the printed results, the training table)
// still happening in that order.
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "util/Turnstile.h"

namespace orlenta::score {

// Calls Work(i) once for every i in 0 .. Count - 1 on Threads threads; the
// indices are taken up in ascending order. Work must not throw. Where the
// system gives fewer threads, the ones it gives (at least the calling one)
// do all the work.
void RunParallel(size_t count, int threads, const std::function<void(size_t)>& work);

// Where the training table's rows wait for their turn (util/Turnstile.h).
using orlenta::Turnstile;

// Collects results that arrive in any order and hands each to Deliver in the
// order of their index, as soon as it and all before it have arrived.
// Deliver runs under the collector's lock, one call at a time.
template <class Result>
class OrderedDelivery {
public:
    OrderedDelivery(size_t count, std::function<void(size_t, const Result&)> deliver)
        : pending_(count), deliver_(std::move(deliver)) {}

    void Arrive(size_t index, Result result) {
        std::lock_guard lock(mutex_);
        pending_[index] = std::move(result);
        for (; next_ < pending_.size() && pending_[next_]; ++next_) {
            deliver_(next_, *pending_[next_]);
            pending_[next_].reset();
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::optional<Result>> pending_;
    std::function<void(size_t, const Result&)> deliver_;
    size_t next_ = 0;
};

}  // namespace orlenta::score
