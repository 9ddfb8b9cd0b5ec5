#include "batch/AnalysePicture.h"

#include <mutex>

#include "analysis/table/ExportStat.h"

namespace orlenta {

void AnalysePicture(TSharpPic& picture) {
    // Start holds the picture's lock itself. The export reads the file name,
    // which Rename may change on the main thread the moment Start is done,
    // so it holds the lock too (and Compact along with it).
    try {
        picture.Start();
        std::lock_guard hold(picture.Lock);
        ExportStat(picture, "Stat.txt");
    } catch (...) {
        std::lock_guard hold(picture.Lock);
        picture.Compact();
        throw;
    }
    std::lock_guard hold(picture.Lock);
    picture.Compact();
}

}  // namespace orlenta
