#include "util/SharedPoolThreads.h"

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace orlenta {

namespace {

// How many of Wanted threads can live at once beside the running ones:
// each one started waits until the last has been tried. QThreadPool does
// not say whether its thread started, so the count is found with threads
// of our own. They have the default stack, as the pool's threads do, and
// once joined their stacks stay in the C library's cache, where the pool's
// threads started right after find them.
int ThreadsToBeHad(int wanted) {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    std::vector<std::thread> probes;
    probes.reserve(static_cast<size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        try {
            probes.emplace_back([&] {
                std::unique_lock hold(lock);
                opened.wait(hold, [&] { return open; });
            });
        } catch (...) {  // no thread, or no memory to start one
            break;
        }
    }
    {
        std::lock_guard hold(lock);
        open = true;
    }
    opened.notify_all();
    for (std::thread& probe : probes) probe.join();
    return static_cast<int>(probes.size());
}

}  // namespace

int KeepSharedPoolThreads(int most) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool == nullptr) return 0;
    const int kept = ThreadsToBeHad(std::clamp(pool->maxThreadCount(), 1, std::max(most, 1)));
    if (kept == 0) return 0;
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(kept);
    // Each task holds its thread until all have started, so each starts a
    // thread of its own. The semaphores outlive the tasks' last touch.
    struct Gates {
        QSemaphore running, release, finished;
    };
    const auto gates = std::make_shared<Gates>();
    for (int i = 0; i < kept; ++i) {
        pool->start([gates] {
            gates->running.release();
            gates->release.acquire();
            gates->finished.release();
        });
    }
    gates->running.acquire(kept);
    gates->release.release(kept);
    gates->finished.acquire(kept);
    return kept;
}

}  // namespace orlenta
