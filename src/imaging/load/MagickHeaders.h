#pragma once
// The picture size that the header of a file in one of the library-read
// formats states, read by the program itself so that a picture above the
// limits is refused before the library allocates anything for it.
#include <optional>

#include "imaging/load/FileBytes.h"
#include "imaging/load/FormatProbe.h"
#include "imaging/load/IconContainers.h"

namespace orlenta {

// Nothing when the header is too short to state a size, or the format has
// a fixed one (Photo-CD's largest picture is 3072 x 2048).
std::optional<PictureSize> StatedMagickSize(PictureFormat format, const FileBytes& file);

// False when File ends before the picture data its header promises, where
// the library's reader would fill the rest in silently (ZSoft Paintbrush);
// true for the other formats, whose readers refuse such a file themselves.
bool MagickDataComplete(PictureFormat format, const FileBytes& file);

}  // namespace orlenta
