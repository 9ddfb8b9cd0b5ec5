#pragma once
// The orientation a camera wrote into a JPEG file's EXIF block, read with
// exiv2. A file without one is upright (1). A damaged block never fails the
// picture: it reads as upright, with a warning that says what was wrong.
#include <cstddef>
#include <string>

namespace orlenta {

struct OrientationRead {
    int orientation = 1;  // 1 to 8
    std::string warning;  // empty unless the EXIF block could not be read
};

// Path: the file system's bytes of the name.
OrientationRead ReadExifOrientation(const std::string& path);
// Tiff: the TIFF structure of an EXIF block (after its "Exif\0\0").
OrientationRead OrientationOfExifBlock(const unsigned char* tiff, size_t size);

}  // namespace orlenta
