#pragma once
// The decoders of the formats that Qt's image readers do not read (or do
// not read well), behind one call chosen by the format.
#include <QImage>
#include <string>

#include "imaging/load/FileBytes.h"
#include "imaging/load/FormatProbe.h"

namespace orlenta {

// True when Format is decoded here rather than by Qt's readers.
bool HasOwnDecoder(PictureFormat format);

// The picture of File taken as Format (one HasOwnDecoder accepts); null,
// with Failure saying why, when it cannot be had.
QImage DecodeOwnFormat(PictureFormat format, const FileBytes& file, std::string& failure);

}  // namespace orlenta
