#pragma once
// The two file functions of the picture record: reading a picture of any
// format into a 32-bit bitmap, and writing a 32-bit bitmap as a JPEG.
#include <string>

#include "imaging/codec/JPEG_IO.h"
#include "util/FileIdentity.h"

namespace orlenta {

class Bitmap32;

// Loads the picture file Path into Dest: the JPEG reader first, the generic
// loader when it refuses. Dest is left empty (0 x 0) when nothing loads.
void ReadPictureFile(const std::string& path, Bitmap32& dest);
// The same, and says why no picture came out: Failure becomes empty when
// the picture loaded, else a clause in plain words for "<name>: " + Failure
// (from the generic loader, which tried last). Dest may then hold a part of
// a damaged picture. Identity, when given, receives the identity of the
// file the picture was read from.
void ReadPictureFile(const std::string& path, Bitmap32& dest, std::string& failure, FileIdentity* identity = nullptr);
// Writes Source as a 24-bit JPEG of Quality (alpha dropped).
// Start writes its temporary files into names it has just taken
// exclusively (made empty where no file was, never through a link).
void WriteJpegFile(const std::string& path, const Bitmap32& source, int quality, CreateMode mode = CreateMode::Replace);

}  // namespace orlenta
