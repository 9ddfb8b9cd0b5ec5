#pragma once
// Icon files (Windows ICO and CUR, Apple ICNS) are directories of pictures,
// each stored as PNG or BMP data with a header of its own. Their decoders
// size a picture by that inner header, not by the directory, so an entry
// that says 256 x 256 can hide a PNG of 30,000 x 30,000 pixels that would be
// decoded in full before anyone could look at its size.
#include <cstdint>
#include <optional>

#include "imaging/load/FileBytes.h"

namespace orlenta {

struct PictureSize {
    int64_t Width = 0;
    int64_t Height = 0;
};

// The first picture of an icon file whose own header states a size above
// the picture limits; nothing when every picture is within them, or when
// the file is no icon file. Every entry is looked at, not only the one a
// decoder would pick.
std::optional<PictureSize> OversizedIconPicture(const FileBytes& file);

// True when File begins like an ICO or CUR directory that holds no picture.
// Qt's icon reader claims such a file all the same, and every uncompressed
// Truevision (TGA) picture begins that way.
bool EmptyIconDirectory(const FileBytes& file);

}  // namespace orlenta
