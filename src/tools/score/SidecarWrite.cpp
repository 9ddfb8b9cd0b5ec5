#include "tools/score/SidecarWrite.h"

#include <cerrno>
#include <cstring>

#include "sidecar/Sidecar.h"
#include "tools/score/ReportFormat.h"

namespace orlenta::score {

namespace {

using sidecar::Problem;

std::string Reason(const sidecar::Outcome& outcome) {
    switch (outcome.problem) {
        case Problem::Link: return "it is a symbolic link; it was left as it is";
        case Problem::NotAFile: return "it is not a plain file";
        case Problem::TooLarge: return "it is too large for a sidecar; it was left as it is";
        case Problem::Unparsable: return "it cannot be read as XMP; it was left untouched";
        case Problem::Unreadable: return std::string("it cannot be read: ") + std::strerror(outcome.error);
        case Problem::FolderNotWritable:
            return std::string("its folder cannot be written to: ") + std::strerror(outcome.error);
        case Problem::WriteFailed: return std::string("writing it failed: ") + std::strerror(outcome.error);
        case Problem::LibraryFailed:
            return outcome.error == ENOMEM ? "there is not enough memory" : "the XMP library could not handle it";
        case Problem::None: break;
    }
    return {};
}

}  // namespace

SidecarReport WriteSidecar(const std::string& picture, double mean, std::optional<double> rejectBelow) {
    SidecarReport report;
    const sidecar::ResultsWritten written =
        sidecar::WriteResults(picture, sidecar::Results{mean, BadgeColourWord(mean)}, rejectBelow);
    report.name = written.sidecar;
    if (!written.Ok()) {
        report.action = SidecarReport::Action::Failed;
        report.error = written.sidecar + ": the sidecar of " + picture + " was not written: " + Reason(written);
    } else if (written.rejected) {
        report.action = SidecarReport::Action::Rejected;
    } else if (written.keptRating) {
        report.action = SidecarReport::Action::Kept;
        report.keptRating = written.before.value;
    } else {
        report.action = SidecarReport::Action::Written;
    }
    return report;
}

std::string SidecarJson(const SidecarReport& sidecar) {
    std::string action = SidecarColumn(sidecar);
    std::string json = "{\"sidecar\":" + JsonString(sidecar.name);
    if (sidecar.action == SidecarReport::Action::Kept) {
        json += ",\"action\":\"kept\",\"rating\":";
        json += sidecar.keptRating ? std::to_string(*sidecar.keptRating) : std::string("null");
    } else {
        json += ",\"action\":" + JsonString(action);
    }
    if (sidecar.action == SidecarReport::Action::Failed) json += ",\"error\":" + JsonString(sidecar.error);
    return json + "}";
}

std::string SidecarColumn(const SidecarReport& sidecar) {
    switch (sidecar.action) {
        case SidecarReport::Action::Written: return "written";
        case SidecarReport::Action::Rejected: return "rejected";
        case SidecarReport::Action::Kept:
            return "kept " + (sidecar.keptRating ? std::to_string(*sidecar.keptRating) : std::string("?"));
        case SidecarReport::Action::Failed: return "failed";
        case SidecarReport::Action::None: break;
    }
    return {};
}

}  // namespace orlenta::score
