#include "imaging/load/TiffMessages.h"

#include <mutex>

#include "util/Log.h"
#include "util/ProgramModules.h"

namespace orlenta {

namespace {

// The level of the loader's other lines about a picture.
constexpr int32_t kLogLevel = 5;

void LogLine(const char* line) noexcept {
    try {
        WriteLog(line, kLogLevel);
    } catch (...) {
        // A line the log cannot take is lost, not the picture.
    }
}

// LastFailure: the reason last logged, so that a missing part is said once.
bool Route(std::string& lastFailure) {
    std::string failure;
    auto entry = reinterpret_cast<OrlentaTiffRoute (*)()>(
        ProgramModuleEntry(kTiffMessagesModule, kTiffMessagesEntry, failure));
    if (!entry) {
        if (failure != lastFailure)
            WriteLog("libtiff's messages cannot be kept off the terminal: " + failure, kLogLevel);
        lastFailure = failure;
        return false;
    }
    entry()(LogLine);
    return true;
}

}  // namespace

bool RouteTiffMessagesToLog() {
    // Tried again until it works: the part's folder is fixed for the
    // program, but not for its tests.
    static std::mutex mutex;
    static bool routed = false;
    static std::string lastFailure;
    const std::lock_guard lock(mutex);
    if (!routed) routed = Route(lastFailure);
    return routed;
}

}  // namespace orlenta
