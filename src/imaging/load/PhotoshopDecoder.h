#pragma once
// Photoshop documents (PSD, and PDD from PhotoDeluxe): the merged picture
// that every document carries after its layers, in grey, indexed, RGB or
// CMYK, 8 or 16 bits a channel, stored plain or PackBits-compressed.
#include <QImage>
#include <string>

#include "imaging/load/FileBytes.h"

namespace orlenta {

// The picture of File; null, with Failure saying why, when it cannot be had.
QImage DecodePhotoshop(const FileBytes& file, std::string& failure);

}  // namespace orlenta
