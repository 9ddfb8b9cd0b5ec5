#pragma once
// Which sidecar goes with a picture that is moved to the trash or renamed,
// so that no sidecar is left behind without its picture, and none is taken
// from a picture that still needs it.
#include <string>

namespace orlenta::sidecar {

struct Companion {
    std::string name;     // empty: nothing goes along
    bool isLink = false;  // a link is never moved: it may point anywhere
};

// "NAME.JPG.xmp" if it exists. Otherwise "NAME.xmp" if it exists and no other
// file of the folder is called NAME with another extension: Lightroom names
// the sidecar of a raw file that way, and a JPEG shot beside that raw file
// must not take the raw file's edits with it.
Companion CompanionSidecar(const std::string& picture);

}  // namespace orlenta::sidecar
