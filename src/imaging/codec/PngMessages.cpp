#include "imaging/codec/PngMessages.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "util/Log.h"

// libpng's own declarations, without its headers: only these two calls
// and the opaque structure are needed.
extern "C" {
struct png_struct_def;
using PngMessageFunction = void (*)(png_struct_def*, const char*);
void png_set_error_fn(png_struct_def* png, void* errorPointer, PngMessageFunction errorFunction,
                      PngMessageFunction warningFunction);
}

namespace orlenta {

namespace {

std::atomic<bool> routed{false};

void LogPngMessage(const char* kind, const char* message) {
    try {
        WriteLog(std::string("libpng ") + kind + ": " + (message != nullptr ? message : ""), 1);
    } catch (...) {
        // No memory for the line: it is lost, never printed.
    }
}

// libpng requires an error function not to return: like libpng's own, it
// jumps back to the reader's recovery point, which then reports a picture
// it could not read.
[[noreturn]] void LogPngError(png_struct_def* png, const char* message) {
    LogPngMessage("error", message);
    using LongJump = void (*)(png_struct_def*, int);
    static const auto longJump = reinterpret_cast<LongJump>(::dlsym(RTLD_DEFAULT, "png_longjmp"));
    if (longJump != nullptr) longJump(png, 1);
    std::abort();  // what libpng itself does without a recovery point
}

void LogPngWarning(png_struct_def*, const char* message) { LogPngMessage("warning", message); }

}  // namespace

void SendPngMessagesToLog() { routed.store(true); }

}  // namespace orlenta

// The program's own definition comes before libpng's for every library that
// calls it (Qt's PNG reader among them): it fills in the functions a caller
// left out, which libpng would have printed with, and passes the rest on.
extern "C" void png_set_error_fn(png_struct_def* png, void* errorPointer, PngMessageFunction errorFunction,
                                 PngMessageFunction warningFunction) {
    using SetErrorFunction = void (*)(png_struct_def*, void*, PngMessageFunction, PngMessageFunction);
    static const auto next = reinterpret_cast<SetErrorFunction>(::dlsym(RTLD_NEXT, "png_set_error_fn"));
    if (next == nullptr) return;
    if (orlenta::routed.load()) {
        if (errorFunction == nullptr) errorFunction = orlenta::LogPngError;
        if (warningFunction == nullptr) warningFunction = orlenta::LogPngWarning;
    }
    next(png, errorPointer, errorFunction, warningFunction);
}
