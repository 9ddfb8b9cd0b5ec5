#pragma once
// SIGTERM, SIGINT and SIGHUP end the program the way closing its window
// does: the signal only wakes the event loop, which then runs Handler on
// the main thread. An end that has not come 15 seconds after the signal is
// forced (SIGALRM), so that a stuck thread cannot keep the program alive.
#include <functional>

namespace orlenta::ui {

// Once, on the main thread, with the application's event loop to come.
void OnTerminationSignals(std::function<void()> handler);

}  // namespace orlenta::ui
