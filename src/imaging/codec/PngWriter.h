#pragma once
// PNG writing over libpng, into memory: 8-bit RGB, the alpha dropped, with
// the resolution chunk of a 96-dpi screen and nothing else.
#include <cstdint>
#include <vector>

namespace orlenta {

class Bitmap32;

// The PNG file's bytes for Bitmap. Throws std::bad_alloc when memory runs
// out, std::invalid_argument for an empty bitmap.
std::vector<uint8_t> EncodePngRgb(const Bitmap32& bitmap);

}  // namespace orlenta
