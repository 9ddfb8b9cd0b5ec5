#pragma once
// Pictures analysed side by side, with everything that must happen in the
// order of the command line (the printed results, the training table)
// still happening in that order.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace orlenta::score {

// Calls Work(i) once for every i in 0 .. Count - 1 on Threads threads; the
// indices are taken up in ascending order. Work must not throw. Where the
// system gives fewer threads, the ones it gives (at least the calling one)
// do all the work.
void RunParallel(size_t count, int threads, const std::function<void(size_t)>& work);

// The process's memory, shared by the pictures analysed side by side. Each
// analysis runs as one Side; one that found too little memory beside others
// may run again Alone: that waits until every analysis under way has ended,
// and no new one starts until it is done.
class MemoryShare {
public:
    class Side {
    public:
        explicit Side(MemoryShare* share);  // none: no sharing
        ~Side();
        Side(const Side&) = delete;
        Side& operator=(const Side&) = delete;
        // Whether another analysis ran at some moment beside this one.
        bool Crowded() const;

    private:
        MemoryShare* share_;
        long epoch_ = 0;
        bool crowded_ = false;
    };
    class Alone {
    public:
        explicit Alone(MemoryShare& share);
        ~Alone();
        Alone(const Alone&) = delete;
        Alone& operator=(const Alone&) = delete;

    private:
        MemoryShare& share_;
    };

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
    int waitingAlone_ = 0;
    bool alone_ = false;
    long crowdings_ = 0;  // how often two or more analyses came to run at once
};

// Collects results that arrive in any order and hands each to Deliver in the
// order of their index, as soon as it and all before it have arrived.
// Deliver runs under the collector's lock, one call at a time.
template <class Result>
class OrderedDelivery {
public:
    OrderedDelivery(size_t count, std::function<void(size_t, const Result&)> deliver)
        : pending_(count), deliver_(std::move(deliver)) {}

    // A result whose Deliver threw stays, first in line, for the next call.
    void Arrive(size_t index, Result result) {
        std::lock_guard lock(mutex_);
        pending_[index] = std::move(result);
        DeliverInOrder();
    }
    // Delivers what is in line (after a Deliver that threw).
    void DeliverWaiting() {
        std::lock_guard lock(mutex_);
        DeliverInOrder();
    }

private:
    void DeliverInOrder() {
        for (; next_ < pending_.size() && pending_[next_]; ++next_) {
            deliver_(next_, *pending_[next_]);
            pending_[next_].reset();
        }
    }

    std::mutex mutex_;
    std::vector<std::optional<Result>> pending_;
    std::function<void(size_t, const Result&)> deliver_;
    size_t next_ = 0;
};

}  // namespace orlenta::score
