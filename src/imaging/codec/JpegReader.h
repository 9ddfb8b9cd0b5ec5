#pragma once
// JPEG reading over libjpeg-turbo, straight from the file into the bitmap's
// own rows. No libjpeg failure can end the process: every one comes back as
// false, except a lack of memory (std::bad_alloc, never "damaged").
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "util/FileIdentity.h"
#include "util/RowGate.h"

namespace orlenta {

class Bitmap32;
class Dib;

// Decodes FileName into Bitmap. Scale: 0 full size, 1 half, 2 quarter,
// 3 eighth (any other value: full size). With forcePixelFormat a one-channel
// file gives an 8-bit and a three-channel file a 24-bit bitmap. False for
// every failure (missing or unreadable file, not a JPEG, CMYK, truncated,
// above the picture limits ...).
bool ReadJpegBitmap(Dib* bitmap, const std::string& fileName, bool forcePixelFormat, uint8_t scale);

// ReadJpegBitmap at full size with forcePixelFormat, followed by a copy into
// a 32-bit bitmap (alpha 255), decoded straight into Bitmap's rows instead.
// False for every file ReadJpegBitmap refuses; Bitmap is then empty, or
// untouched when the file was refused before decoding began. Identity, when
// given, receives the file's identity when it was read.
bool ReadJpegBitmap32(Bitmap32& bitmap, const std::string& fileName, FileIdentity* identity = nullptr);

// ReadJpegBitmap32 with the decoding on a thread of its own: the bitmap is
// sized at once and its rows are published as they come, so that work on
// the top of the picture can begin while the rest is still being decoded.
class JpegReadAhead {
public:
    JpegReadAhead();
    // Waits for the decoder: the bitmap may be freed after.
    ~JpegReadAhead();
    JpegReadAhead(const JpegReadAhead&) = delete;
    JpegReadAhead& operator=(const JpegReadAhead&) = delete;

    // Reads the header and readies the decoder. False, with nothing
    // started, for every file that ReadJpegBitmap32 refuses before decoding
    // begins (other formats, CMYK, too large ...).
    bool Open(const std::string& fileName);
    // The picture's size, once open.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The open file's.
    FileIdentity Identity() const;
    // Sizes Bitmap and decodes into it on a thread of its own. With
    // ReleaseRows, the rows that every reader of Rows() is done with go back
    // to the system as the decoding goes on (they read as 0 after); the
    // readers are added before this. The decoder never waits for them. A
    // lack of memory ends the reading here as any failure does: the rows
    // stop coming and Finish says false.
    void Start(Bitmap32& bitmap, bool releaseRows = false);
    // Rows 0 .. n - 1 of the bitmap are final once n is published.
    RowGate& Rows() { return rows_; }
    // Waits for the decoder: true when every row was read and the file did
    // not change meanwhile, as ReadJpegBitmap32 would have it. Otherwise the
    // bitmap holds a mixture and must not be used.
    bool Finish();

private:
    struct Decoding;
    std::unique_ptr<Decoding> decoding_;
    int width_ = 0, height_ = 0;
    RowGate rows_;
    bool read_ = false;
    std::thread thread_;
};

// True when FileName is a JPEG whose every row decodes without lost data,
// in any colour space (CMYK included). Lets another decoder take a JPEG
// that ReadJpegBitmap refuses for its colour space, but never one that is
// cut short or damaged.
// Width and Height, when given, receive the size its header states (0 when
// there is no readable header), so that a refusal can say "too large".
bool JpegDataIntact(const std::string& fileName, int* width = nullptr, int* height = nullptr);

}  // namespace orlenta
