#pragma once
// Error messages about one picture: they name the picture and say in plain
// words what went wrong, because the photographer reads them in a message
// box or on a terminal, far from the stage that failed.
#include <string>

namespace orlenta {

class Error;

// Throws an error of the same class as Cause (and the same code for an
// InOutError) whose message is "<name>: <Cause's message>".
[[noreturn]] void RethrowNamed(const Error& cause, const std::string& name);

}  // namespace orlenta
