#include "imaging/region/PictureRegion.h"

#include <algorithm>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Orientation.h"
#include "imaging/codec/JpegReader.h"
#include "imaging/load/LoadFailures.h"
#include "imaging/load/PictureLoader.h"
#include "imaging/region/JpegRegion.h"

namespace orlenta {

namespace {

// The whole picture as the analysis loads it: the JPEG reader, then the
// generic loader for everything it refuses. Empty when nothing loaded.
std::string LoadWhole(const std::string& path, Bitmap32& picture, FileIdentity* identity) {
    if (ReadJpegBitmap32(picture, path, identity)) return {};
    std::string failure;
    LoadPicture32(path, picture, failure, identity);
    if (failure.empty() && picture.Empty()) failure = kUnknownFormat;
    return failure;
}

bool Refuse(const std::string& failure, Bitmap32& out, std::string* reason) {
    out.SetSize(0, 0);
    if (reason) *reason = failure;
    return false;
}

}  // namespace

void CopyRect(const Bitmap32& picture, const PixelRect& rect, Bitmap32& out) {
    out.SetSize(0, 0);
    out.SetSize(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        const uint32_t* from = picture.ScanLine(rect.y + y) + rect.x;
        std::copy(from, from + rect.width, out.ScanLine(y));
    }
}

bool ReadUprightRegionPlain(const std::string& path, int orientation, const PixelRect& upright, Bitmap32& out,
                            std::string* reason, FileIdentity* identity) {
    Bitmap32 picture;
    const std::string failure = LoadWhole(path, picture, identity);
    if (!failure.empty()) return Refuse(failure, out, reason);
    TurnUpright(picture, orientation);
    CopyRect(picture, ClipRect(upright, picture.Width(), picture.Height()), out);
    if (reason) reason->clear();
    return true;
}

bool ReadUprightRegion(const std::string& path, int orientation, const PixelRect& upright, Bitmap32& out,
                       std::string* reason, FileIdentity* identity) {
    if (ReadJpegUprightRegion(path, orientation, upright, out, identity)) {
        if (reason) reason->clear();
        return true;
    }
    // Every other file, and every JPEG the region's decoding cannot vouch
    // for, whole: then the loader says what is wrong with it.
    return ReadUprightRegionPlain(path, orientation, upright, out, reason, identity);
}

}  // namespace orlenta
