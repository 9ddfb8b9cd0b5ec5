#pragma once
// The calls between the loader and its loadable part that holds
// GraphicsMagick's library. Only plain C types cross: the part takes no
// other of the program's units and no Qt, and what it decodes goes straight
// into pixels the loader allocates.
#include <cstddef>
#include <cstdint>

extern "C" {

// What one decoding gave.
enum OrlentaMagickResult : int32_t {
    kMagickOk = 0,
    kMagickDamaged = 1,        // the library read nothing usable
    kMagickResourceLimit = 2,  // a limit stopped the library (the stated size, or memory)
    kMagickUnknownFormat = 3,  // the reader did not take the content
    kMagickNoPixels = 4,       // the loader gave no pixels for the picture's size
    kMagickFatal = 5,          // the library cannot go on; Reason says why
    kMagickNoMemory = 6,       // the part itself ran out of memory
};

// Pixels for a picture of Width x Height: Width * Height * 4 bytes, rows
// top first without padding, each pixel B, G, R, A in memory order; null
// when the loader will not have the picture (its size, or no memory).
typedef unsigned char* (*OrlentaMagickPixels)(void* context, uint32_t width, uint32_t height, int32_t alpha);
typedef void (*OrlentaMagickLog)(const char* line);

struct OrlentaMagickCalls {
    uint32_t version;  // kOrlentaMagickVersion of the part's build
    // Starts the library once, with Log for its messages (any thread, any
    // number of times); kMagickFatal, with Reason, when it cannot start.
    int32_t (*start)(OrlentaMagickLog log, char* reason, size_t reasonSize);
    // Reads the file Path with the reader Coder alone, whatever its content
    // says, into Pixels; Reason (of ReasonSize bytes) receives the text of
    // kMagickFatal.
    int32_t (*decode)(const char* coder, const char* path, OrlentaMagickPixels pixels, void* context, char* reason,
                      size_t reasonSize);
};

inline constexpr uint32_t kOrlentaMagickVersion = 1;
inline constexpr const char* kOrlentaMagickModule = "magick-formats.so";
inline constexpr const char* kOrlentaMagickEntry = "OrlentaMagickModuleCalls";

// The one name the part exports.
const OrlentaMagickCalls* OrlentaMagickModuleCalls();
}
