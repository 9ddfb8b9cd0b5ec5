#pragma once
// The command line of orlenta-score.
#include <optional>
#include <string>
#include <vector>

#include "util/AnalysisOptions.h"

namespace orlenta::score {

struct ScoreOptions {
    bool json = false;
    std::string mapDir;                   // empty: no pictures written
    std::optional<std::string> statFile;  // the training table, when asked for
    int jobs = 1;
    bool xmp = false;                   // results into each picture's sidecar
    std::optional<double> rejectBelow;  // and a reject below this mean (implies xmp)
    std::vector<std::string> files;     // as typed: the file system's bytes
    AnalysisOptions analysis;           // from the environment, not the command line
};

enum class Action { Score, Help, Version, UsageError };

struct ParsedArguments {
    Action action = Action::Score;
    ScoreOptions options;
    std::string error;  // for UsageError
};

// Options and names may be mixed; "--" ends the options. --jobs defaults to
// the number of processors.
ParsedArguments ParseArguments(int argc, const char* const* argv);

std::string UsageText();  // the short usage, ending in a newline
std::string HelpText();   // the usage and what each option does

inline constexpr const char* kToolName = "orlenta-score";
inline constexpr const char* kToolVersion = "orlenta-score 0.2";

}  // namespace orlenta::score
