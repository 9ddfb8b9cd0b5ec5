// orlenta-score: rates the sharpness of pictures on the command line.
#include <cstdio>
#include <exception>

#include "batch/TempFolder.h"
#include "tools/score/QtStartup.h"
#include "tools/score/ReportFormat.h"
#include "tools/score/ScoreOptions.h"
#include "tools/score/ScoreRun.h"
#include "tools/score/StopSignals.h"
#include "util/LargeBuffers.h"
#include "util/ThreadStacks.h"

using namespace orlenta::score;

int main(int argc, char** argv) {
    const ParsedArguments parsed = ParseArguments(argc, argv);
    switch (parsed.action) {
        case Action::Help: std::fputs(HelpText().c_str(), stdout); return 0;
        case Action::Version: std::printf("%s\n", kToolVersion); return 0;
        case Action::UsageError:
            std::fprintf(stderr, "%s: %s\n%s", kToolName, TerminalText(parsed.error).c_str(), UsageText().c_str());
            return 2;
        case Action::Score: break;
    }
    orlenta::ReturnLargeBuffersAtOnce();
    orlenta::UseProgramThreadStacks();
    try {
        StopOnSignals();
        const bool drawsPictures = !parsed.options.mapDir.empty();
        const auto app = StartHeadless(argv[0], drawsPictures);
        const std::jthread font = drawsPictures ? PrepareBadgeFontAside() : std::jthread();
        ScoreOptions options = parsed.options;
        options.analysis = orlenta::AnalysisOptions::FromEnvironment();
        const int status = RunScoring(options);
        orlenta::RemoveTempFolder();
        if (const int signal = StopSignal()) EndBySignal(signal);
        return status;
    } catch (const std::exception& e) {  // the start-up itself failed
        std::fprintf(stderr, "%s: %s\n", kToolName, TerminalText(e.what()).c_str());
        orlenta::RemoveTempFolder();
        return 1;
    }
}
