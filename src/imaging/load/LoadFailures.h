#pragma once
// The reasons the loader gives when a picture cannot be had, shared by every
// decoder so that one kind of fault always reads the same. Each is a clause
// that follows the file name in a message ("<name>: " + reason).
#include <cerrno>
#include <cstdint>
#include <string>

namespace orlenta {

inline constexpr const char* kUnknownFormat = "this is not a picture this program can read";
inline constexpr const char* kDamaged = "the picture is damaged or cut short";
inline constexpr const char* kNoPreview =
    "this PostScript file carries no preview picture, and this program does not run PostScript";

// "W x H pixels".
std::string SizeText(int64_t width, int64_t height);

// "there is not enough memory to analyse this picture (W x H pixels)".
std::string MemoryFailure(int64_t width, int64_t height);

// Qt's image readers, and the libraries under them, take an allocation that
// failed for a picture they cannot read: they give back nothing and say no
// more. The system's allocator says so in errno (ENOMEM), which no later
// success clears (free keeps it too), so a look at it after a reader gave
// up tells a lack of memory from a damaged file, even when the memory is
// back by then.
class AllocationFailureWatch {
public:
    AllocationFailureWatch() { errno = 0; }
    bool Failed() const { return errno == ENOMEM; }
};

// Empty when a picture of Width x Height may be decoded, else why not.
std::string SizeFailure(int64_t width, int64_t height);

}  // namespace orlenta
