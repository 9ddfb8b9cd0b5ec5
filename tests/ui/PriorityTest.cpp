// The process priority follows the application's activation, and never goes
// where it could not come back from.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ui/ProcessPriority.h"

namespace orlenta::ui {
namespace {

int OwnNice() { return getpriority(PRIO_PROCESS, 0); }

TEST(NiceRightsTest, LoweringIsAllowedByTheCapabilityOrTheNiceLimit) {
    struct Case {
        bool capability;
        rlim_t limit;
        int nice;
        bool allowed;
    } cases[] = {
        {true, 0, -20, true},   {false, RLIM_INFINITY, -20, true},
        {false, 0, 19, false},                         // limit 0: only 20 and above, which does not exist
        {false, 0, 0, false},   {false, 20, 0, true},  // limit 20: down to 0
        {false, 20, -1, false}, {false, 25, -5, true},
        {false, 25, -6, false}, {false, 1, 19, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayLowerNiceTo(c.nice, NiceRights{c.capability, c.limit}), c.allowed)
            << c.capability << " " << c.limit << " " << c.nice;
}

// Deactivating lowers the priority only when it can be raised again, and
// activating always returns to where it started. Returns a failure text.
std::string DeactivateAndReactivate() {
    const int start = OwnNice();
    ProcessPriority priority;
    const bool canReturn = MayLowerNiceTo(start, CurrentNiceRights());
    priority.SetActive(false);
    const int inactive = OwnNice();
    if (canReturn && inactive != ProcessPriority::kIdleNice) return "not lowered: " + std::to_string(inactive);
    if (!canReturn && inactive != start) return "lowered without a way back: " + std::to_string(inactive);
    priority.SetActive(true);
    if (OwnNice() != start) return "not back: " + std::to_string(OwnNice());
    return {};
}

TEST(ProcessPriorityTest, InactiveAndBackAgain) { EXPECT_EQ(DeactivateAndReactivate(), ""); }

TEST(ProcessPriorityTest, WithoutRightsThePriorityIsLeftAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "runs unprivileged already: see InactiveAndBackAgain";
    // A child that has given up root and every capability.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit none{0, 0};
        const bool dropped = setrlimit(RLIMIT_NICE, &none) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        if (!dropped) _exit(2);
        const int start = OwnNice();
        ProcessPriority priority;
        priority.SetActive(false);
        const bool untouched = OwnNice() == start;
        priority.SetActive(true);
        _exit(untouched && OwnNice() == start ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the priority changed; 2: could not drop the rights";
}

TEST(ProcessPriorityTest, MainThreadIsRaisedOnlyWhenThatIsAllowed) {
    const int start = OwnNice();
    ProcessPriority priority;
    priority.RaiseMainThread();
    const int expected = MayLowerNiceTo(start - 2, CurrentNiceRights()) ? std::max(-20, start - 2) : start;
    EXPECT_EQ(OwnNice(), expected);
    EXPECT_EQ(priority.MainThreadNice(), expected);
    setpriority(PRIO_PROCESS, 0, start);
}

}  // namespace
}  // namespace orlenta::ui
