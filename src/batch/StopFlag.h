#pragma once
#include <atomic>

namespace orlenta {

// Set once when the main window is asked to close; read by both threads.
extern std::atomic<bool> StopRequested;

}  // namespace orlenta
