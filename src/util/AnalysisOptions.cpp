#include "util/AnalysisOptions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace orlenta {

namespace {

constexpr int kMostThreads = 64;

}  // namespace

int ProcessorThreads() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads); }

AnalysisOptions AnalysisOptions::FromEnvironment() {
    AnalysisOptions options;
    if (const char* chosen = std::getenv("ORLENTA_THREADS")) {
        const int n = std::atoi(chosen);
        if (n >= 1) options.threads = std::min(n, kMostThreads);
    }
    const char* reference = std::getenv("ORLENTA_REFERENCE");
    options.reference = reference && std::strcmp(reference, "1") == 0;
    return options;
}

}  // namespace orlenta
