#pragma once
// libtiff, which Qt's TIFF reader stands on, prints its errors and warnings
// on stderr unless told otherwise; a damaged TIFF or EPS preview would then
// write into the terminal of whoever started the program. The handlers that
// send them to the log live in a loadable part (tiff-messages.so), so that
// libtiff is loaded only when Qt's readers are about to be used.
#include <string>

extern "C" {
typedef void (*OrlentaTiffLog)(const char* line);
typedef void (*OrlentaTiffRoute)(OrlentaTiffLog log);
// The one name the part exports: its routing call, which works once per
// process and may be called from any thread.
OrlentaTiffRoute OrlentaTiffMessagesRoute();
}

namespace orlenta {

inline constexpr const char* kTiffMessagesModule = "tiff-messages.so";
inline constexpr const char* kTiffMessagesEntry = "OrlentaTiffMessagesRoute";

// From the first call on, libtiff's messages go to the log. Its handlers
// belong to the whole process, so this is done once, before Qt reads any
// TIFF. False, with the reason in the log, when the part cannot be loaded:
// the messages then reach the terminal as libtiff prints them.
bool RouteTiffMessagesToLog();

}  // namespace orlenta
