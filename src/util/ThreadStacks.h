#pragma once
// The stack every thread of the process gets from the moment this is set:
// those of this program and those the libraries start (Qt's event reader,
// its pool, the bus connection). Set once at the start of main, before any
// thread runs.
#include <cstddef>

namespace orlenta {

// The system's default stack is 8 MB of address space per thread. The
// program's threads go no deeper than a few tens of kilobytes (24 KB at
// most, measured on large photos through every stage of the analysis),
// and the libraries' threads are shallow too; but under a limit on the
// address space ten threads' worth of default stacks is room a picture
// needs. This leaves each thread many times what it was seen to use.
inline constexpr size_t kThreadStackBytes = size_t{2} << 20;

// False when the system refused (the default stays).
bool UseProgramThreadStacks();

}  // namespace orlenta
