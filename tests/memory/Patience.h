#pragma once
// A run that may hang under a lack of memory, given a bounded time: a run
// still going after kPatience ends the test program, failing, and names
// itself. A hung thread cannot be taken back, so nothing else could follow.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace orlenta::test {

// Far beyond what one run takes (a tenth of a second) even under a sanitizer.
inline constexpr std::chrono::seconds kPatience{60};
inline constexpr int kPatienceMs = 60'000;

[[noreturn]] inline void EndHung(const std::string& run) {
    // On stdout, beside the test's own report: a test may hold stderr.
    std::printf("\n%s did not end within %lld s: a thread is stuck\n", run.c_str(),
                static_cast<long long>(kPatience.count()));
    std::fflush(stdout);
    std::_Exit(3);
}

// Runs Work on a thread of its own and waits for it, at most kPatience.
template <class Work>
void RunWithinPatience(const std::string& run, Work work) {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread runner([&] {
        try {
            work();
        } catch (const std::exception& e) {
            ADD_FAILURE() << run << " threw " << e.what();
        }
        std::lock_guard hold(lock);
        done = true;
        ended.notify_all();
    });
    {
        std::unique_lock hold(lock);
        if (!ended.wait_for(hold, kPatience, [&] { return done; })) EndHung(run);
    }
    runner.join();
}

}  // namespace orlenta::test
