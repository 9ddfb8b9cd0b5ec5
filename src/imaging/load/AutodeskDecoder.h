#pragma once
// Autodesk Animator pictures (CEL and PIC): a 32-byte header marked 0x9119,
// a palette of 256 colours and one byte a pixel, top row first.
#include <QImage>
#include <string>

#include "imaging/load/FileBytes.h"

namespace orlenta {

// The picture of File; null, with Failure saying why, when it cannot be had.
QImage DecodeAutodesk(const FileBytes& file, std::string& failure);

}  // namespace orlenta
