#pragma once
// How one picture's analysis runs: on how many threads, and whether the plain
// reference paths run instead of the fast ones. Every result is the same
// bytes whichever way it runs (tested); the options only choose how the work
// is done. Each program fills them once from its environment and hands them
// down; no stage reads a setting of its own.

namespace orlenta {

// The number of processors (at least 1).
int ProcessorThreads();

struct AnalysisOptions {
    // Threads one picture's analysis may use (1 .. 64). With two or more, a
    // JPEG is decoded on a thread of its own while the later stages follow
    // the decoder down the picture.
    int threads = ProcessorThreads();
    // The plain reference blur, formula, smoothing, map and resampler run
    // instead of the fast ones (to compare the two).
    bool reference = false;

    // ORLENTA_THREADS (1 .. 64; the number of processors when unset or not
    // a number) and ORLENTA_REFERENCE=1.
    static AnalysisOptions FromEnvironment();
};

}  // namespace orlenta
