#include "common/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace orlenta::test {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

}  // namespace

int RunUnprivileged(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("no child process for the unprivileged part");
    if (child == 0) {
        ::alarm(60);  // a child that hangs ends as a failure
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0 || ::geteuid() == 0))
            ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 126;
    return WEXITSTATUS(status);
}

void GiveToUnprivileged(const std::string& path) {
    if (::geteuid() != 0) return;
    if (::chown(path.c_str(), kNobody, kNogroup) != 0)
        throw std::runtime_error("cannot hand " + path + " to the unprivileged user");
}

}  // namespace orlenta::test
