#pragma once
// Qt's readers of BMP, GIF and XBM files fill whatever a file that ends too
// early does not hold (with black, or nothing) and call the picture a
// success. A score of that filler would be a lie, so these files are looked
// at first: does the file hold all the picture data its header promises?
#include <QByteArray>
#include <QSize>

#include "imaging/load/FileBytes.h"

namespace orlenta {

// False when File, to be decoded as Format (Qt's format name), ends before
// its picture data does. StatedSize: the size the reader found in the
// header (invalid when it found none). Formats whose readers refuse a file
// cut short themselves, and data too damaged to be judged, count as
// complete: their decoders have the last word.
bool PictureDataComplete(const QByteArray& format, const FileBytes& file, QSize statedSize);

}  // namespace orlenta
