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

// One set of rights, and where the priority must go with them: inactive,
// active again, and with the main thread raised. Worked out from the rules
// of setpriority: raising the nice value is always allowed; lowering it to
// N needs CAP_SYS_NICE (root) or a nice limit of at least 20 - N.
struct RightsCase {
    const char* label;
    bool root;
    rlim_t niceLimit;
    int start;
    int inactive;
    int mainThread;
};

// Nice limits above 0 would need the right to raise a hard limit, which CI's
// root lacks; the rule for them is checked on its own above.
const RightsCase kRightsCases[] = {
    {"root from 0", true, 0, 0, 19, -2},
    {"root from 5", true, 0, 5, 19, 3},
    {"root from -19", true, 0, -19, 19, -20},
    {"user without a nice limit", false, 0, 0, 0, 0},  // could not come back: left alone
    {"user from 7", false, 0, 7, 7, 7},
};

// In a child with the case's rights: 0 when every step went where the case
// says, else the number of the first step that did not (9: the rights
// could not be set up).
int PriorityStepsWith(const RightsCase& c) {
    const rlimit limit{c.niceLimit, c.niceLimit};
    if (setrlimit(RLIMIT_NICE, &limit) != 0 || setpriority(PRIO_PROCESS, 0, c.start) != 0) return 9;
    if (!c.root && (setgid(65534) != 0 || setuid(65534) != 0)) return 9;
    if (OwnNice() != c.start) return 9;
    ProcessPriority priority;
    priority.SetActive(false);
    if (OwnNice() != c.inactive) return 1;
    priority.SetActive(true);
    if (OwnNice() != c.start) return 2;
    priority.RaiseMainThread();
    if (OwnNice() != c.mainThread || priority.MainThreadNice() != c.mainThread) return 3;
    return 0;
}

// Each set of rights in a child of its own, since a process that gave up
// root cannot take it back. Setting them up needs root, as CI has.
TEST(ProcessPriorityTest, InactiveBackAgainAndRaisedAsTheRightsAllow) {
    if (geteuid() != 0) GTEST_SKIP() << "setting up the rights needs root, as CI has";
    for (const RightsCase& c : kRightsCases) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(PriorityStepsWith(c));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.label;
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << c.label << " (1: inactive, 2: active again, 3: main thread raised, 9: rights not set up)";
    }
}

TEST(ProcessPriorityTest, WithoutRightsThePriorityIsLeftAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "giving up root needs root, as CI has";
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

}  // namespace
}  // namespace orlenta::ui
