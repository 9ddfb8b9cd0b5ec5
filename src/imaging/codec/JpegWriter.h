#pragma once
// JPEG writing over libjpeg-turbo, straight from the bitmap's own rows into
// the file. No libjpeg failure can end the process: every one comes back as
// JpegWriteError.
#include <string>

namespace orlenta {

class Bitmap32;
class Dib;

enum class CreateMode {
    Replace,    // an existing file is replaced
    Exclusive,  // the file must not exist yet and is never opened through a link
};
// Writes an 8-bit or 24-bit bitmap as a JPEG of Quality; always true when it
// returns, JpegWriteError for every failure.
bool WriteJpegBitmap(Dib& bitmap, const std::string& fileName, int quality, CreateMode mode = CreateMode::Replace);

// WriteJpegBitmap of a 24-bit copy of Bitmap (its alpha dropped), the same
// file bytes, without the copy.
bool WriteJpegBitmap32(const Bitmap32& bitmap, const std::string& fileName, int quality,
                       CreateMode mode = CreateMode::Replace);

}  // namespace orlenta
