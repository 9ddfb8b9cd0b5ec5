#pragma once
// libtiff, which Qt's TIFF reader stands on, prints its errors and warnings
// on stderr unless told otherwise; a damaged TIFF or EPS preview would then
// write into the terminal of whoever started the program.

namespace orlenta {

// From the first call on, libtiff's messages go to the log. Its handlers
// belong to the whole process, so this is done once, before Qt reads any
// TIFF.
void RouteTiffMessagesToLog();

}  // namespace orlenta
