#pragma once
// The generic picture loader (any format Qt's image readers know, by content
// first, then by extension); with it, as one unit, the fitting of a picture
// into a box and the path shortening of the thumbnail captions.
#include <QImage>
#include <QString>
#include <string>

#include "imaging/resample/FitPicture.h"
#include "imaging/text/EllipsizePath.h"

namespace orlenta {

class Bitmap32;

// Loads FileName into Dest (32-bit; alpha 255 unless the picture carries its
// own). Dest is left empty (0 x 0) when nothing could be loaded; a missing
// file and a failed load are logged at level 5.
void LoadPicture32(const std::string& fileName, Bitmap32& dest);

// The same, and says why nothing was loaded: Failure becomes empty when the
// picture was loaded, else a clause in plain words that follows the file
// name in a message ("<name>: " + Failure), for instance "the file does not
// exist", "the file is empty", "this is not a picture this program can
// read", "the picture is larger than 200 megapixels (65000 x 65000
// pixels)" (also for a picture hidden in an icon file) or "the file changed
// while it was being read". Dest may hold a part of a damaged picture even
// with a failure.
// Only a lack of memory raises: an Error that says how large the picture
// is ("there is not enough memory to analyse this picture (W x H
// pixels)") once its size is known, std::bad_alloc before.
void LoadPicture32(const std::string& fileName, Bitmap32& dest, std::string& failure);

// What one load produced: the decoded picture (null when nothing was
// decoded) and the reason of a failure (empty when there was none).
struct PictureHolder {
    QImage Picture;
    std::string Failure;
    // The size the file's header gives, when a reader told it (also when
    // the decoding then ran out of memory); invalid otherwise.
    QSize StatedSize;
};

// The decoding step of LoadPicture32: removes double quotes from FileName,
// logs a missing file as "<name>: File is not found" and every failure to
// decode as "<name>: Loading error" (level 5); an empty name logs nothing.
// Every failure ends in Holder.Failure, but a lack of memory, which is no
// fault of the file: std::bad_alloc.
void LoadPicture(const std::string& fileName, PictureHolder& holder);

}  // namespace orlenta
