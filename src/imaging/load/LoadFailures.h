#pragma once
// The reasons the loader gives when a picture cannot be had, shared by every
// decoder so that one kind of fault always reads the same. Each is a clause
// that follows the file name in a message ("<name>: " + reason).
#include <cstdint>
#include <string>

namespace orlenta {

inline constexpr const char* kUnknownFormat = "this is not a picture this program can read";
inline constexpr const char* kDamaged = "the picture is damaged or cut short";
inline constexpr const char* kNoPreview =
    "this PostScript file carries no preview picture, and this program does not run PostScript";

// "W x H pixels".
std::string SizeText(int64_t width, int64_t height);

// Empty when a picture of Width x Height may be decoded, else why not.
std::string SizeFailure(int64_t width, int64_t height);

}  // namespace orlenta
