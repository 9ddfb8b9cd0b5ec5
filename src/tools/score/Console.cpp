#include "tools/score/Console.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "tools/score/ReportFormat.h"
#include "tools/score/ScoreOptions.h"
#include "tools/score/StopSignals.h"

namespace orlenta::score {

Console::Console(size_t pictures) : pictures_(pictures), showProgress_(pictures > 1 && ::isatty(STDERR_FILENO)) {}

Console::~Console() { ClearProgress(); }

void Console::Result(const std::string& text) {
    std::lock_guard lock(mutex_);
    ClearProgress();
    // Flushed at once: a reader of the pipe sees each picture when it is done.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        const int code = errno;
        if (code == EPIPE)
            StopForSignal(SIGPIPE);
        else if (writeFailure_.empty())
            writeFailure_ = std::string("cannot write the results: ") + std::strerror(code);
        std::clearerr(stdout);
    }
    DrawProgress();
}

std::string Console::WriteFailure() {
    std::lock_guard lock(mutex_);
    return writeFailure_;
}

void Console::Error(const std::string& message) {
    std::lock_guard lock(mutex_);
    ClearProgress();
    // Messages carry names, which may hold anything but a '/' and a 0 byte.
    std::fprintf(stderr, "%s: %s\n", kToolName, TerminalText(message).c_str());
    DrawProgress();
}

void Console::Warning(const std::string& message) { Error("warning: " + message); }

void Console::Progress(const std::string& name) {
    std::lock_guard lock(mutex_);
    ++done_;
    // A name could carry control characters that the terminal would obey.
    lastName_ = TerminalText(name);
    DrawProgress();
}

void Console::DrawProgress() {
    if (!showProgress_ || done_ == 0) return;
    // Erase to the end of the line: a shorter name must not leave the tail
    // of a longer one behind.
    std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", done_, pictures_, lastName_.c_str());
    std::fflush(stderr);
    progressShown_ = true;
}

void Console::ClearProgress() {
    if (!progressShown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    progressShown_ = false;
}

}  // namespace orlenta::score
