#pragma once
// Whether another thread of this process sleeps in the kernel, waiting on a
// lock or a condition: how a test knows, without guessing a time, that the
// thread has reached a wait it cannot leave by itself.
#include <sys/types.h>

#include <cstddef>

namespace orlenta::test {

// The calling thread's system-wide id, to hand to the test's own thread.
pid_t OwnThreadId();

// Waits (yielding the processor, up to 20 seconds) until thread Id sleeps in
// a futex wait, which is where std::mutex, std::condition_variable and the
// Qt locks block. False when it did not within that time or is gone.
bool WaitUntilBlocked(pid_t id);

// The size of the calling thread's stack, as it was given at its start.
size_t OwnStackBytes();

}  // namespace orlenta::test
