#include "util/Parallel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace orlenta {

void ParallelRanges(int count, int threads, int minChunk, const std::function<void(int, int)>& work) {
    if (count <= 0) return;
    const int parts = std::clamp(count / std::max(minChunk, 1), 1, std::max(threads, 1));
    if (parts == 1) {
        work(0, count);
        return;
    }
    std::exception_ptr failure;
    std::mutex failureLock;
    auto run = [&](int part) {
        const int first = static_cast<int>(static_cast<long long>(count) * part / parts);
        const int last = static_cast<int>(static_cast<long long>(count) * (part + 1) / parts);
        try {
            work(first, last);
        } catch (...) {
            std::lock_guard lock(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(parts - 1));
    try {
        for (int part = 1; part < parts; ++part) helpers.emplace_back(run, part);
    } catch (...) {
        // No thread to be had: the remaining parts run here.
        for (int part = static_cast<int>(helpers.size()) + 1; part < parts; ++part) run(part);
    }
    run(0);
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

void ParallelChunks(int count, int threads, int chunk, const std::function<void(int, int)>& work, int late,
                    const std::function<void()>& whenLate) {
    if (count <= 0) return;
    chunk = std::max(chunk, 1);
    threads = std::max(threads, 1);
    late = whenLate ? std::max(late, 0) : 0;
    const int chunks = (count - 1) / chunk + 1;
    std::atomic<int> next{0}, started{0};
    const int all = std::min(threads + late, chunks);
    ParallelRanges(all, all, 1, [&](int, int) {
        try {
            // The first to start are the ones that begin at once, so that
            // work runs even where every part has to run on this thread
            // one after the other.
            if (started.fetch_add(1) >= threads) whenLate();
            for (int index = next.fetch_add(1); index < chunks; index = next.fetch_add(1)) {
                const int first = index * chunk;
                work(first, std::min(first + chunk, count));
            }
        } catch (...) {
            next.store(chunks);
            throw;
        }
    });
}

std::jthread StartAside(std::function<void()> work) {
    try {
        return std::jthread([work = std::move(work)] {
            try {
                work();
            } catch (...) {
            }
        });
    } catch (...) {  // no thread, or no memory to start one
        return {};
    }
}

}  // namespace orlenta
