#pragma once
// Splitting one picture's work between a few threads; how many, the caller
// says (the analysis takes it from its options).
#include <cstdlib>
#include <functional>
#include <thread>

namespace orlenta {

// Calls Work(first, last) on disjoint ranges that together cover 0 .. Count,
// on at most Threads threads (the calling thread is one of them), in
// ranges of at least MinChunk items. Returns when every call has returned;
// the first exception thrown by any call is rethrown here.
void ParallelRanges(int count, int threads, int minChunk, const std::function<void(int, int)>& work);

// Like ParallelRanges, but the ranges are Chunk items long (the last one
// shorter) and are handed out from the top, in rising order, to whichever
// thread is free: for work that follows rows still being made. After a
// failure no further range is started.
// Late more threads join in once WhenLate has returned in each of them (it
// waits for whatever they need before they start; its failure ends the
// work as a failure of Work does).
void ParallelChunks(int count, int threads, int chunk, const std::function<void(int, int)>& work, int late = 0,
                    const std::function<void()>& whenLate = {});

// Work that whichever thread first needs its result would otherwise do, and
// that a spare core can do ahead: started on a thread of its own, none when
// no thread can be had. A failure there is dropped: the thread that needs
// the result does the work again and meets it. The thread is joined when
// the returned object goes.
std::jthread StartAside(std::function<void()> work);

}  // namespace orlenta
