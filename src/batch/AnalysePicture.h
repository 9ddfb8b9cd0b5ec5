#pragma once
// What the worker does with one waiting picture.
#include <functional>

#include "batch/PictSt.h"

namespace orlenta {

// Start, the training-table export ("Stat.txt" in the current folder), then
// Compact. A failure passes through, but only after Compact has released
// whatever the failed stage left behind; a failure of the export alone
// comes as TableWriteError, the picture analysed and "Finish".
// FirstStageDone goes to Start (see TSharpPic::Start): the rows are
// exported after it, so a caller that waits there for the pictures before
// keeps the table in their order.
void AnalysePicture(TSharpPic& picture, const std::function<void()>& firstStageDone);

}  // namespace orlenta
