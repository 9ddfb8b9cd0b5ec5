#include "batch/AnalysePicture.h"

#include "analysis/ExportStat.h"

namespace orlenta {

void AnalysePicture(TSharpPic& picture) {
    try {
        picture.Start();
        ExportStat(picture, "Stat.txt");
    } catch (...) {
        picture.Compact();
        throw;
    }
    picture.Compact();
}

}  // namespace orlenta
