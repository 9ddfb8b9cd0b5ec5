#pragma once
// The first stages of the analysis overlapped with the decoding of the
// picture: a JPEG is decoded on a thread of its own while the work picture,
// the thumbnail and the scores follow the decoder down the picture. The
// results are those of the stages run one after another.
#include <string>

namespace orlenta {

class TSharpPic;

// Reads Path into the picture's SourceBitmap, builds the grid once from its
// size, fits WorkBitmap (with the map's base from that grid) and
// ThumbBitmap, and computes the scores of that grid, smoothed SmoothPasses
// times, as Start's stages up to the smoothing do (the scores alone for a
// picture that wants ScoresOnly). False, with the picture as it was, when
// the file is not a JPEG that can be read this way, is too small for a
// grid, or its reading failed: the caller then runs the stages one after another, which also
// words the failure for the photographer.
// A failure of the fitting or the scoring is raised as those stages raise it.
// SourceBitmap is left empty when nothing needs it any more: the map then
// has its base (MapBase) and draws without the picture.
bool ReadFitScoreAndSmooth(TSharpPic& picture, const std::string& path);

}  // namespace orlenta
