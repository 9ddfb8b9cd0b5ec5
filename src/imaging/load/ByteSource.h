#pragma once
// Reads a stretch of an open file front to back in large chunks, for the
// decoders that take a picture's data a few bytes at a time.
#include <cstdint>
#include <string>

#include "imaging/load/FileBytes.h"

namespace orlenta {

class ByteSource {
public:
    // Reads File from Offset up to End (exclusive, clipped to the file).
    ByteSource(const FileBytes& file, int64_t offset, int64_t end);
    int64_t Offset() const { return offset_; }
    int64_t Left() const { return end_ - offset_; }
    // False (with nothing promised in Out) when the stretch ends first.
    bool Read(uint8_t* out, size_t count);
    bool Byte(uint8_t& value) { return Read(&value, 1); }
    bool Skip(int64_t count);

private:
    const FileBytes& file_;
    int64_t offset_;
    int64_t end_;
    std::string chunk_;
    int64_t chunkStart_ = 0;
};

}  // namespace orlenta
