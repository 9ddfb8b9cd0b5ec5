#include "imaging/load/TiffMessages.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "util/Log.h"

namespace orlenta {

namespace {

// The level of the loader's other lines about a picture.
constexpr int32_t kLogLevel = 5;

void LogTiffMessage(const char* module, const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line = "TIFF: ";
    if (module && *module) line += std::string(module) + ": ";
    WriteLog(line + text, kLogLevel);
}

}  // namespace

void RouteTiffMessagesToLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(LogTiffMessage);
        TIFFSetWarningHandler(LogTiffMessage);
    });
}

}  // namespace orlenta
