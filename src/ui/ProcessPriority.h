#pragma once
// The process's scheduling priority: the main thread a little above normal,
// the whole process at the lowest priority while the application is
// inactive, and back to normal when it is active again. Best effort: every
// failure is silent.
//
// On Linux the priority is the nice value of each thread. Anybody may raise
// a nice value (lower the priority), but lowering it again needs
// CAP_SYS_NICE or an RLIMIT_NICE that allows it. The process is therefore
// only ever sent to the idle level when it is certain to come back.
#include <sys/resource.h>

namespace orlenta::ui {

struct NiceRights {
    bool capSysNice = false;
    rlim_t niceLimit = 0;  // soft RLIMIT_NICE: the lowest nice allowed is 20 - limit
};

NiceRights CurrentNiceRights();
// Whether a thread with Rights may set its nice value to Nice (-20 .. 19)
// from any higher value.
bool MayLowerNiceTo(int nice, const NiceRights& rights);

class ProcessPriority {
public:
    static constexpr int kIdleNice = 19;
    static constexpr int kMainThreadBoost = 2;

    ProcessPriority();  // remembers the nice value the process was started with

    // Raises the calling (main) thread's priority, if it is allowed.
    void RaiseMainThread();
    // Active: every thread back to its normal level. Inactive: every thread
    // to the idle level, but only when the way back is allowed.
    void SetActive(bool active);

    int MainThreadNice() const { return mainNice_; }

private:
    int startNice_;
    int mainNice_;
    bool lowered_ = false;
};

}  // namespace orlenta::ui
