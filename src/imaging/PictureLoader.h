#pragma once
// The generic picture loader (any format Qt's image readers know, by content
// first, then by extension) and the fitting of a picture into a box with the
// cubic kernel resampler. Also the path shortening of the thumbnail captions.
#include <QFontMetrics>
#include <QString>
#include <string>

namespace orlenta {

class Bitmap32;

// Loads FileName into Dest (32-bit; alpha 255 unless the picture carries its
// own). Dest is left empty (0 x 0) when nothing could be loaded; a missing
// file and a failed load are logged at level 5.
void LoadPicture32(const std::string& fileName, Bitmap32& dest);

// Scales Source down into the box of Target's current size (0 counts as 64),
// keeping the aspect ratio and never enlarging. FloatError for an empty Source.
void FitPicture(Bitmap32& source, Bitmap32& target);
void StretchPicture(Bitmap32& source, Bitmap32& target, double scale);

int MeasureTextWidth(const QString& text, const QFontMetrics& metrics);
QString EllipsizePath(const QString& text, int maxWidth, const QFontMetrics& metrics);

}  // namespace orlenta
