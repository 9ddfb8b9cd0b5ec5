#pragma once
// The formats read through GraphicsMagick's library: ZSoft Paintbrush,
// SGI, Kodak Photo-CD and Dr. Halo. The library
// stays behind this one unit: it is started once with only these readers
// left registered, its limits set to the program's picture limits, and its
// messages go to the log, never to the terminal.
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

// Starts the library once (safe to call from any thread, any number of
// times). The tests call it before using the library's writers.
void StartMagick();

}  // namespace orlenta
