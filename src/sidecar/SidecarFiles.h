#pragma once
// The file side of a sidecar: finding it, reading it without following a
// link, and replacing it in one step (a temporary file beside it, renamed
// over it), so that a reader sees the old sidecar or the new one, never half.
#include <string>

#include "sidecar/Sidecar.h"

namespace orlenta::sidecar {

// Lstat: does anything (a link included) exist under Name?
bool NameTaken(const std::string& name);

struct SidecarText : Outcome {
    bool exists = false;
    std::string text;
};

// The bytes of the sidecar Name; a missing one is empty and no problem.
SidecarText ReadSidecarText(const std::string& name);

// Replaces (or creates) the file Name with Text. An existing file keeps its
// permissions; a new one gets those of a new file under the umask.
Outcome ReplaceSidecar(const std::string& name, const std::string& text);

}  // namespace orlenta::sidecar
