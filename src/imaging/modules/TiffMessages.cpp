// The loadable part that sends libtiff's messages to the program's log. It
// is its own part so that libtiff and its codecs are loaded only with the
// first picture that goes to Qt's readers, never for a JPEG.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "imaging/load/TiffMessages.h"

namespace {

OrlentaTiffLog logLine = nullptr;

void LogTiffMessage(const char* module, const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line = "TIFF: ";
    if (module && *module) line += std::string(module) + ": ";
    line += text;
    if (logLine) logLine(line.c_str());
}

void Route(OrlentaTiffLog log) {
    static std::once_flag once;
    std::call_once(once, [log] {
        logLine = log;
        TIFFSetErrorHandler(LogTiffMessage);
        TIFFSetWarningHandler(LogTiffMessage);
    });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) OrlentaTiffRoute OrlentaTiffMessagesRoute() { return Route; }
