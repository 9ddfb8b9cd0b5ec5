#pragma once
// Everything orlenta-score writes to the terminal: results on stdout, error
// messages and the progress line on stderr. Safe from any thread.
#include <cstddef>
#include <mutex>
#include <string>

namespace orlenta::score {

class Console {
public:
    // The progress line shows only on a terminal and only for more than
    // one picture.
    explicit Console(size_t pictures);
    ~Console();  // clears the progress line

    // Stdout, as it is. A reader that has gone away (closed pipe) stops the
    // run; any other failure shows in WriteFailure.
    void Result(const std::string& text);
    void Error(const std::string& message);    // "orlenta-score: <message>"
    void Warning(const std::string& message);  // "orlenta-score: warning: <message>"
    // One more picture is done: "\r[done/n] name".
    void Progress(const std::string& name);

    // Why a result could not be written ("" when all were).
    std::string WriteFailure();

private:
    void ClearProgress();
    void DrawProgress();

    std::mutex mutex_;
    size_t done_ = 0;
    size_t pictures_;
    bool showProgress_;
    bool progressShown_ = false;
    std::string lastName_;
    std::string writeFailure_;
};

}  // namespace orlenta::score
