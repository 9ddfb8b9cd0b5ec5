#pragma once
// A rectangle of a picture at 100 %, read from its file when it is needed:
// the source pixels are not kept after the analysis, and a loupe shows only
// a screenful of them.
#include <string>

#include "imaging/bitmap/PixelRect.h"
#include "util/FileIdentity.h"

namespace orlenta {

class Bitmap32;

// The pixels of Upright, a rectangle of the upright picture (the picture as
// the photographer saw it, after its EXIF orientation 1 to 8 is applied;
// any other value leaves it as stored), read from the file Path at 100 %:
// 32-bit pixels as Bitmap32 holds them, alpha included. Upright is in
// upright pixels and is cut to the picture first, so Out's top-left pixel
// is the picture's pixel (max(x, 0), max(y, 0)); a rectangle wholly outside
// gives true and an empty Out.
// False when the picture cannot be read (missing, not a picture, damaged,
// too large, changed while it was being read); Out is then empty and
// Reason, when given, says why in the words the loader uses ("the file
// does not exist" ...). Only a lack of memory raises (std::bad_alloc).
// A JPEG decodes only the rows and columns around the rectangle; every
// other file loads whole. Either way the pixels are those of the whole
// picture loaded as the analysis loads it.
// Identity, when given, receives the identity of the file the pixels were
// read from (untouched when none were): a caller that knows the file the
// analysis read tells by it whether this is still that one.
bool ReadUprightRegion(const std::string& path, int orientation, const PixelRect& upright, Bitmap32& out,
                       std::string* reason = nullptr, FileIdentity* identity = nullptr);

// The same, always by loading the whole picture, turning it upright and
// cutting the rectangle out: the plain form the JPEG path is held to.
bool ReadUprightRegionPlain(const std::string& path, int orientation, const PixelRect& upright, Bitmap32& out,
                            std::string* reason = nullptr, FileIdentity* identity = nullptr);

// Out becomes the pixels of Rect, a rectangle inside Picture.
void CopyRect(const Bitmap32& picture, const PixelRect& rect, Bitmap32& out);

}  // namespace orlenta
