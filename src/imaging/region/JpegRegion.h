#pragma once
// A rectangle of a JPEG picture decoded on its own: the rows above it pass
// through the entropy decoder only, the columns beside it and the rows below
// it are not decoded at all.
#include <string>

#include "imaging/bitmap/PixelRect.h"
#include "util/FileIdentity.h"

namespace orlenta {

class Bitmap32;

// ReadUprightRegion for a JPEG file, with the same pixels as the whole
// picture read by ReadJpegBitmap32. False, with Out untouched, whenever it
// cannot give them: not a JPEG this program's reader takes, damaged or
// cut short in the rows it reads, changed while it was read, or a
// progressive file whose scans stop short of some coefficients (the
// library smooths those, and a part of the picture differently from the
// whole). The caller then reads the whole picture.
// The file is not read below the rectangle, so a file damaged only there
// still gives the rectangle's pixels.
// Identity, when given, receives the file's identity when it was read.
bool ReadJpegUprightRegion(const std::string& path, int orientation, const PixelRect& upright, Bitmap32& out,
                           FileIdentity* identity = nullptr);

}  // namespace orlenta
