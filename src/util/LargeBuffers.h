#pragma once
// How a program's process gets memory for its large buffers; set once at
// the start of main, before any thread runs.
namespace orlenta {

// Every picture's analysis allocates and frees buffers of tens or hundreds
// of megabytes. By default glibc raises its mmap threshold after the first
// such free and from then on keeps up to twice that much freed memory in the
// worker's arena for good. A fixed threshold serves every large buffer from
// its own mapping, which goes back to the system the moment it is freed.
// Every thread that allocates would also get an arena of its own, each
// holding 64 MB of address space for good (the window's idle process held
// four, 256 MB of its 390); with the large buffers in mappings of their
// own, one arena serves the small blocks as well, and under a limit on the
// address space that room is left for the pictures.
void ReturnLargeBuffersAtOnce();

}  // namespace orlenta
