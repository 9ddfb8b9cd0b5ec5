#pragma once
// Ctrl-C, a hang-up, a termination request or a closed output pipe stop the
// run the way closing the window stops the program: the picture in work
// gives up at its next check, the rest are skipped, and the temporary files
// are still removed before the process ends.
namespace orlenta::score {

// Installs the handlers (SIGINT, SIGTERM, SIGHUP) and ignores SIGPIPE, so
// that a closed pipe shows as a failed write (see StopForSignal).
void StopOnSignals();
// Requests the stop as if Signal had arrived (the console does this for a
// write that failed because nobody reads any more).
void StopForSignal(int signal);
// The signal that stopped the run, 0 when none did.
int StopSignal();
// Ends the process the way Signal would have ended it, so that the caller
// sees the usual status (130 for Ctrl-C in a shell).
[[noreturn]] void EndBySignal(int signal);

}  // namespace orlenta::score
