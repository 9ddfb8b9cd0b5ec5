#pragma once
// Limits on the pictures the program accepts. Every decoder checks a
// picture's size against them from its header, before it allocates the
// pixels, so a file that claims 65,000 x 65,000 pixels costs nothing.
//
// 200 megapixels is above every camera sensor sold today (the largest
// medium-format backs reach about 150 MP) and leaves room for stitched
// panoramas; analysing such a picture needs about 11 bytes per pixel, 2.2 GB.
#include <cstdint>

namespace orlenta {

inline constexpr int64_t kMaxPicturePixels = 200'000'000;
// The longest side a picture may have (a blur line holds at most 1,000,001
// pixels; JPEG itself stops at 65,500).
inline constexpr int32_t kMaxPictureSide = 1'000'000;

// True when a picture of Width x Height pixels may be decoded.
constexpr bool PictureSizeAllowed(int64_t width, int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

}  // namespace orlenta
