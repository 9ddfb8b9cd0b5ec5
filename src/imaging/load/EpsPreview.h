#pragma once
// Encapsulated PostScript files, read through the preview picture they
// carry: the TIFF of a DOS EPS binary header, or the hexadecimal bitmap of
// an EPSI preview section. The PostScript itself is never run.
#include <QImage>
#include <string>

#include "imaging/load/FileBytes.h"

namespace orlenta {

// The preview of File; null, with Failure saying why (for a file without a
// preview: that it has none), when it cannot be had.
QImage DecodeEpsPreview(const FileBytes& file, std::string& failure);

}  // namespace orlenta
