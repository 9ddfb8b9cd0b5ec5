#pragma once
// The score badge: the mean score with one decimal on a light box in the
// thumbnail's top-left corner, coloured by its band, with a white edge and a
// black shadow.

namespace orlenta {

class Bitmap32;

void DrawBadge(Bitmap32& thumb, double mean);

// The first badge of a run finds and loads its font, which takes longer
// than a picture's analysis on some systems: this does it ahead, on any
// thread, once the application object exists.
void PrepareBadgeFont();

}  // namespace orlenta
