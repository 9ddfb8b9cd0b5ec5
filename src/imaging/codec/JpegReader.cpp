// ReadJpegBitmap: the header first, every check that can refuse the file
// before the bitmap is touched, then the rows straight into the bitmap.
#include <algorithm>
#include <memory>
#include <new>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/bitmap/PictureLimits.h"
#include "imaging/codec/JpegDecoder.h"
#include "imaging/codec/JpegReader.h"
#include "util/Errors.h"

namespace orlenta {

namespace {

// The decoded size at Scale: each side divided by 2, 4 or 8, rounded up.
JpegFrame ScaledFrame(JpegFrame frame, uint8_t scale) {
    if (scale >= 1 && scale <= 3) {
        const int divisor = 1 << scale;
        frame.width = (frame.width + divisor - 1) / divisor;
        frame.height = (frame.height + divisor - 1) / divisor;
    }
    return frame;
}

constexpr int kJpegRowsPublished = 64;  // rows handed to the readers at a time

void EmptyBitmap(Dib& bitmap) {
    bitmap.SetHeight(0);
    bitmap.SetWidth(0);
}

// Empties Bitmap, gives it the pixel format of Channels when asked to, and
// the size of Target.
void PrepareBitmap(Dib& bitmap, bool forcePixelFormat, int channels, const JpegFrame& target) {
    EmptyBitmap(bitmap);
    if (forcePixelFormat) bitmap.SetPixelFormat(channels == 1 ? PixelFormat::Bits8 : PixelFormat::Bits24);
    bitmap.SetWidth(target.width);
    bitmap.SetHeight(target.height);
}

// The decoding proper, once the bitmap may be changed. On false the bitmap
// is empty; an error of the bitmap itself empties it too and passes on.
bool DecodeInto(JpegDecoder& decoder, Dib& bitmap, bool forcePixelFormat, int channels, const JpegFrame& target) {
    try {
        PrepareBitmap(bitmap, forcePixelFormat, channels, target);
        SectionDescription section;
        if (bitmap.GetSection(section) && decoder.ReadRows([&bitmap](int y) { return bitmap.ScanLine(y); }))
            return true;
    } catch (...) {
        EmptyBitmap(bitmap);
        throw;
    }
    EmptyBitmap(bitmap);
    return false;
}

}  // namespace

bool ReadJpegBitmap(Dib* bitmap, const std::string& fileName, bool forcePixelFormat, uint8_t scale) {
    if (!bitmap) return false;
    const int bitmapChannels = JpegChannelsOf(*bitmap);
    if (bitmapChannels == 0 && !forcePixelFormat) return false;
    JpegSource source(fileName);
    if (!source.HeaderRead() || !source.Decodable()) return false;
    const int channels = forcePixelFormat ? source.Frame().channels : bitmapChannels;
    const JpegFrame target = ScaledFrame(source.Frame(), scale);
    if (!source.Decoder().Start(scale, channels == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR, channels, target)) return false;

    if (!DecodeInto(source.Decoder(), *bitmap, forcePixelFormat, channels, target)) return false;
    if (!source.Unchanged()) {
        EmptyBitmap(*bitmap);
        return false;
    }
    bitmap->Changed();
    return true;
}

// The library turns grey into blue = green = red and fills the alpha byte
// with 255, so the rows are those of a 24-bit or 8-bit decode widened to
// 0xFFRRGGBB, without the whole-picture copy in between.
namespace {

// Where the decoder puts row Y: the bitmap's own row.
auto RowsOf(Bitmap32& bitmap) {
    return [&bitmap](int y) { return reinterpret_cast<JSAMPROW>(bitmap.ScanLine(y)); };
}

}  // namespace

bool ReadJpegBitmap32(Bitmap32& bitmap, const std::string& fileName, FileIdentity* identity) {
    JpegSource source(fileName);
    if (!source.StartThirtyTwoBit()) return false;
    const JpegFrame frame = source.Frame();
    try {
        bitmap.SetSize(0, 0);
        bitmap.SetSize(frame.width, frame.height);
        if (source.Decoder().ReadRows(RowsOf(bitmap)) && source.Unchanged()) {
            if (identity) *identity = source.Identity();
            return true;
        }
    } catch (...) {
        bitmap.SetSize(0, 0);
        throw;
    }
    bitmap.SetSize(0, 0);
    return false;
}

struct JpegReadAhead::Decoding {
    explicit Decoding(const std::string& fileName) : source(fileName) {}
    JpegSource source;
};

JpegReadAhead::JpegReadAhead() = default;

JpegReadAhead::~JpegReadAhead() {
    if (thread_.joinable()) thread_.join();
}

bool JpegReadAhead::Open(const std::string& fileName) {
    auto decoding = std::make_unique<Decoding>(fileName);
    JpegSource& source = decoding->source;
    if (!source.StartThirtyTwoBit()) return false;
    const JpegFrame frame = source.Frame();
    decoding_ = std::move(decoding);
    width_ = frame.width;
    height_ = frame.height;
    return true;
}

FileIdentity JpegReadAhead::Identity() const { return decoding_ ? decoding_->source.Identity() : FileIdentity(); }

void JpegReadAhead::Start(Bitmap32& bitmap, bool releaseRows) {
    if (!decoding_) throw AssertionError("A JPEG file must be open before it is read");
    // Every row is written over, so a bitmap of the right size is kept.
    try {
        bitmap.SetSize(width_, height_);
    } catch (const std::bad_alloc&) {
        // Its readers are let go as by any failed reading; Finish says so.
        rows_.Close();
        return;
    }
    // Rows go only when some reader says it is done with them.
    if (rows_.Released() == RowGate::kAllRows) releaseRows = false;
    // The decoder never waits for the readers: on two processors the
    // readers are the slower side, and a decoder made to wait leaves a
    // processor idle while the work left for after the reading grows (a
    // 24-megapixel photo took a tenth longer with 512 rows held).
    auto decode = [this, &bitmap](bool releaseRows) {
        int discarded = 0;
        int published = 0;
        const auto onRows = [&](int rows) {
            // Rows go out in batches: a reader that catches up with the
            // decoder sleeps until the next batch, and each wake-up
            // costs a context switch that also delays the decoder.
            if (rows == bitmap.Height() || rows - published >= kJpegRowsPublished) {
                rows_.Publish(rows);
                published = rows;
            }
            if (!releaseRows) return;
            const int released = std::min(rows_.Released(), rows);
            if (released > discarded) {
                // The rows below are yet to be decoded, each written whole
                // before it is published: they take the memory of the rows
                // let go, and the system clears fewer fresh pages.
                bitmap.RecycleRowsAbove(released, rows);
                discarded = released;
            }
        };
        // A lack of memory on this thread ends the reading like a damaged
        // file; the caller then reads the picture the plain way, which
        // raises it where it can be reported.
        try {
            read_ = decoding_->source.Decoder().ReadRows(RowsOf(bitmap), onRows);
        } catch (...) {
            read_ = false;
        }
        rows_.Close();
    };
    try {
        thread_ = std::thread(decode, releaseRows);
    } catch (...) {
        // Without a thread (none to be had, or no memory for one) the rows
        // are read here, all of them kept (the readers have not started),
        // and published all the same.
        decode(false);
    }
}

bool JpegReadAhead::Finish() {
    if (thread_.joinable()) thread_.join();
    return decoding_ && read_ && decoding_->source.Unchanged();
}

bool JpegDataIntact(const std::string& fileName, int* width, int* height) {
    JpegSource source(fileName);
    if (!source.HeaderRead()) return false;
    const JpegFrame frame = source.Frame();
    if (width) *width = frame.width;
    if (height) *height = frame.height;
    return PictureSizeAllowed(frame.width, frame.height) && source.Decoder().ReadAndDiscard() && source.Unchanged();
}

}  // namespace orlenta
