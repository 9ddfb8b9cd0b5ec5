#pragma once
// Reading parts of an open picture file by position, for the checks that
// look into a file's structure before its decoder does. The file's own
// position is never moved, so a decoder on the same handle is not disturbed,
// and every check sees the very file the decoder will read, not whatever
// the name points to by then.
#include <cstdint>
#include <string>

namespace orlenta {

class FileBytes {
public:
    // Handle: an open file (not owned). Size: its size when it was opened;
    // nothing past it is read.
    FileBytes(int handle, int64_t size) : handle_(handle), size_(size) {}
    int64_t Size() const { return size_; }
    int Handle() const { return handle_; }
    // Up to Count bytes from Offset; fewer where the file ends (or cannot
    // be read any further).
    std::string At(int64_t offset, size_t count) const;

private:
    int handle_;
    int64_t size_;
};

// Walks a file front to back through a buffer, for structures of many small
// blocks that would cost one system call each.
class FileCursor {
public:
    FileCursor(const FileBytes& file, int64_t offset) : file_(file), offset_(offset) {}
    int64_t Offset() const { return offset_; }
    // False when the file ends first.
    bool Byte(uint8_t& value);
    bool Bytes(size_t count, std::string& value);
    bool Skip(int64_t count);
    // False (staying put) when Offset is outside the file; its end is inside.
    bool MoveTo(int64_t offset);

private:
    const FileBytes& file_;
    int64_t offset_;
    std::string buffer_;
    int64_t bufferStart_ = 0;
};

// Little- and big-endian numbers at Offset of Bytes (which must hold them).
uint32_t Little16(const std::string& bytes, size_t offset);
uint32_t Little32(const std::string& bytes, size_t offset);
uint32_t Big32(const std::string& bytes, size_t offset);

}  // namespace orlenta
