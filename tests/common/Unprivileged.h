#pragma once
// Runs a part of a test as a user without privileges, as a photographer
// runs the programs. The tests run as root in CI, and root may write where
// nobody else may, so a test of a refusal runs that part in a child
// process that has given up root for the user "nobody".
#include <functional>
#include <string>

namespace orlenta::test {

// The child's exit code: Body's result, or 125 when the child could not
// give up root, 126 when it ended without exiting (a signal).
int RunUnprivileged(const std::function<int()>& body);

// Hands Path (a file or folder made by this process) to the user that
// RunUnprivileged runs as; nothing when this process is not root.
void GiveToUnprivileged(const std::string& path);

}  // namespace orlenta::test
