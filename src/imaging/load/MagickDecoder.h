#pragma once
// The formats read through GraphicsMagick's library: ZSoft Paintbrush,
// SGI, Kodak Photo-CD and Dr. Halo. The library lives in a loadable part of
// the program (magick-formats.so, beside the program's other parts), loaded
// with the first picture that needs it, so that no other picture pays for
// its start; without that part these formats are refused with the reason
// and every other picture reads as before.
#include <QImage>
#include <string>

#include "imaging/load/FileBytes.h"
#include "imaging/load/FormatProbe.h"

namespace orlenta {

// True for the formats DecodeWithMagick reads.
bool MagickReads(PictureFormat format);

// The picture of File taken as Format; null, with Failure saying why, when
// it cannot be had. The size the header states is checked against the
// picture limits before the library sees the file.
QImage DecodeWithMagick(PictureFormat format, const FileBytes& file, std::string& failure);

// Loads the part and starts the library once (safe to call from any
// thread, any number of times); false when the part cannot be loaded. The
// tests call it before using the library's writers.
bool StartMagick();

}  // namespace orlenta
