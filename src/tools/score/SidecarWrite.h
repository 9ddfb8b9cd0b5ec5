#pragma once
// --xmp and --reject-below: the results into the picture's sidecar, and what
// came of it in words for the terminal.
#include <optional>
#include <string>

#include "tools/score/PictureReport.h"

namespace orlenta::score {

SidecarReport WriteSidecar(const std::string& picture, double mean, std::optional<double> rejectBelow);

// The column after the path in a line: "written", "rejected", "kept N" or "failed".
std::string SidecarColumn(const SidecarReport& sidecar);
// {"sidecar", "action" (the column's word), "rating" when kept, "error" when failed}.
std::string SidecarJson(const SidecarReport& sidecar);

}  // namespace orlenta::score
