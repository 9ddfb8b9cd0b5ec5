#pragma once
// libpng prints its errors itself ("libpng error: insufficient memory") on
// stderr whenever its user gives it no error function, as Qt's PNG reader
// does: only warnings reach Qt's message handler there.
namespace orlenta {

// From now on a libpng error that would go to stderr goes to the log
// instead; libpng then gives up on the picture exactly as before. The
// program must call it (it also links in the replacement of
// png_set_error_fn that does the work, see PngMessages.cpp).
void SendPngMessagesToLog();

}  // namespace orlenta
