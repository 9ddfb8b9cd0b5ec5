#pragma once
// A trace of the batch for timing it from outside: with ORLENTA_TRACE_FILE
// set to a path, the queue appends one line per picture event to that file,
//
//   <seconds on the monotonic clock, nine decimals> <event> <picture index>\n
//
// "taken" when the worker begins a picture, "shown" when its slot has got
// its thumbnail, "failed" when the worker gives it up (the window is told
// so next). The clock is CLOCK_MONOTONIC, the one a measuring script
// reads too, so the lines can be set against its own times. Unset or empty
// (the normal case): nothing is read, timed or written. A trace that cannot
// be written is dropped silently; it never disturbs the batch.
namespace orlenta {

inline constexpr const char* kTraceTaken = "taken";
inline constexpr const char* kTraceShown = "shown";
inline constexpr const char* kTraceFailed = "failed";

void TraceBatchEvent(const char* event, int index);

}  // namespace orlenta
