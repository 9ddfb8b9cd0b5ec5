#pragma once
// Qt's raster painting, and its image scaling and conversion, split large
// work over the threads of Qt's shared thread pool and wait until every
// part is done. The pool starts its threads when work comes and ends them
// after 30 s without work. A thread that cannot be started at that moment
// (the address space used up under a memory limit, the thread limit
// reached) leaves its part undone, and the waiting thread waits for ever:
// the window froze on its first paint, ignoring every key and SIGTERM.
namespace orlenta {

// Starts the shared pool's threads now, while there is room for them,
// keeps them for the whole run and holds the pool to them, so that no
// later work needs a thread that might not start: work beyond them waits in
// the pool's queue instead. Keeps at most Most threads (Qt would start one
// per processor, each with a full stack). Returns how many it keeps; 0
// when not one thread could be started, and then whatever paints or scales
// through Qt may hang, so the caller should not go on.
int KeepSharedPoolThreads(int most = 4);

}  // namespace orlenta
