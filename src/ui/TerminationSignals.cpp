#include "ui/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace orlenta::ui {

namespace {

int wakeFds[2] = {-1, -1};

// How long the orderly end may take once a signal asked for it: the worker
// stops at the next stage of its picture, which takes a second or two on
// the largest photos.
constexpr unsigned kEndGraceSeconds = 15;
volatile sig_atomic_t endRequested = 0;

void WakeEventLoop(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already wakes the loop.
    [[maybe_unused]] ssize_t written = ::write(wakeFds[0], &byte, 1);
    // Should the main thread be stuck where no event reaches it (a library
    // lock that a failed allocation left taken), the program ends all the
    // same: by SIGALRM's default action once the grace is over.
    if (!endRequested) ::alarm(kEndGraceSeconds);
    endRequested = 1;
}

}  // namespace

void OnTerminationSignals(std::function<void()> handler) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0) return;
    auto* notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
        char bytes[16];
        while (::read(wakeFds[1], bytes, sizeof bytes) > 0) {
        }
        handler();
    });
    struct sigaction action {};
    action.sa_handler = WakeEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
    std::signal(SIGALRM, SIG_DFL);
}

}  // namespace orlenta::ui
