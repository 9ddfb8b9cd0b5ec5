#include "tools/score/StopSignals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "batch/PictSt.h"

namespace orlenta::score {

namespace {

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

extern "C" void OnStopSignal(int signal) { StopForSignal(signal); }

}  // namespace

void StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

void StopForSignal(int signal) {
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
    StopRequested = true;
}

int StopSignal() { return stopSignal.load(); }

void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);  // should the signal be blocked
}

}  // namespace orlenta::score
