#pragma once
// One run of orlenta-score over the pictures of the command line.
#include "tools/score/ScoreOptions.h"

namespace orlenta::score {

// Analyses every file and prints the results in the order given. Returns
// the exit status: 0 when every picture was analysed, 1 when any failed.
int RunScoring(const ScoreOptions& options);

}  // namespace orlenta::score
