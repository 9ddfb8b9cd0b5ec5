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
    } catch (const std::system_error&) {
        // The system gives no more threads (a process limit, no memory for
        // a stack): the jobs that started take every picture between them.
    }
    loop();  // the calling thread is one of the workers
}

}  // namespace orlenta::score
