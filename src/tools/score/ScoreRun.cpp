#include "tools/score/ScoreRun.h"

#include <atomic>
#include <new>

#include "tools/score/Console.h"
#include "tools/score/JobRunner.h"
#include "tools/score/PictureReport.h"
#include "tools/score/ReportFormat.h"
#include "tools/score/StopSignals.h"
#include "util/Turnstile.h"

namespace orlenta::score {

int RunScoring(const ScoreOptions& options) {
    const JobSettings settings{options.mapDir, options.statFile, options.xmp, options.rejectBelow, options.analysis};
    std::atomic<bool> anyFailed{false};
    Console console(options.files.size());
    OrderedDelivery<PictureReport> delivery(options.files.size(), [&](size_t, const PictureReport& report) {
        if (StopSignal() != 0) return;  // stopped: the rest is not wanted
        if (!report.Ok()) {
            anyFailed = true;
            console.Error(report.error);
        }
        if (!report.warning.empty()) console.Warning(report.warning);
        if (report.sidecar.action == SidecarReport::Action::Failed) {
            anyFailed = true;
            console.Error(report.sidecar.error);
        }
        if (options.json)
            console.Result(FormatJson(report));
        else if (report.Ok())
            console.Result(FormatLine(report));
    });
    Turnstile statTurns;
    MemoryShare memory;
    RunParallel(options.files.size(), options.jobs, [&](size_t index) {
        PictureReport report = ScorePicture(options.files[index], index, settings, statTurns, &memory);
        try {
            console.Progress(report.path);
        } catch (const std::bad_alloc&) {  // only the progress line is lost
        }
        try {
            delivery.Arrive(index, std::move(report));
        } catch (const std::bad_alloc&) {
            // Kept, not printed: the next picture's arrival prints it, or
            // the end of the run does.
            anyFailed = true;
        }
    });
    try {
        delivery.DeliverWaiting();
    } catch (const std::bad_alloc&) {
        anyFailed = true;
    }
    if (const std::string failure = console.WriteFailure(); !failure.empty()) {
        console.Error(failure);
        return 1;
    }
    return anyFailed ? 1 : 0;
}

}  // namespace orlenta::score
