#pragma once
// What the worker does with one waiting picture.
#include "batch/PictSt.h"

namespace orlenta {

// Start, the training-table export ("Stat.txt" in the current folder), then
// Compact. A failure passes through, but only after Compact has released
// whatever the failed stage left behind; a failure of the export alone
// comes as TableWriteError, the picture analysed and "Finish".
void AnalysePicture(TSharpPic& picture);

}  // namespace orlenta
