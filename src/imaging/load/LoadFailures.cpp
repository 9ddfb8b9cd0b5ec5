#include "imaging/load/LoadFailures.h"

#include "imaging/bitmap/PictureLimits.h"

namespace orlenta {

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

std::string MemoryFailure(int64_t width, int64_t height) {
    return "there is not enough memory to analyse this picture (" + SizeText(width, height) + ")";
}

std::string SizeFailure(int64_t width, int64_t height) {
    if (PictureSizeAllowed(width, height)) return {};
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return "the picture is wider or taller than " + std::to_string(kMaxPictureSide) + " pixels (" +
               SizeText(width, height) + ")";
    return "the picture is larger than " + std::to_string(kMaxPicturePixels / 1'000'000) + " megapixels (" +
           SizeText(width, height) + ")";
}

}  // namespace orlenta
