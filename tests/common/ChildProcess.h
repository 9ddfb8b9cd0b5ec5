#pragma once
// A part of a test run in a child process of its own, for what must not
// touch the test program itself (a limit on the address space, a room
// kept), and the process's own figures read as the system reports them.
#include <cstdint>
#include <functional>

namespace orlenta::test {

// Body's result as the child's exit code; 128 + the signal when the child
// ended on one, -1 when no child could be started.
int RunInChild(const std::function<int()>& body);

// A field of /proc/self/status given in kB ("VmSize:", "VmPeak:"), in
// bytes; 0 when unread.
uint64_t ProcessStatusBytes(const char* field);

}  // namespace orlenta::test
