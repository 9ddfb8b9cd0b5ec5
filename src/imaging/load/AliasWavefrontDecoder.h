#pragma once
// Alias/Wavefront pictures (RLA and RPF): 8-bit red, green, blue and an
// optional matte, each scan line's channels run-length encoded, rows found
// through a table of offsets that lists the bottom row first.
#include <QImage>
#include <string>

#include "imaging/load/FileBytes.h"

namespace orlenta {

// The picture of File; null, with Failure saying why, when it cannot be had.
QImage DecodeAliasWavefront(const FileBytes& file, std::string& failure);

}  // namespace orlenta
