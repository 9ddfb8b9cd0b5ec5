// The JPEG readers on hostile bytes. ReadJpegBitmap32 and the read-ahead
// decoder are what the programs call; each must give exactly the pixels of
// the other, and of ReadJpegBitmap at full size, or refuse the same file.
// ReadJpegBitmap is also tried at every scale and with and without a forced
// pixel format: a true answer must come with the promised size.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/codec/JPEG_IO.h"
#include "imaging/codec/JpegLibrary.h"

namespace {

using namespace orlenta;

// Decoding a picture of the allowed 200 megapixels is legitimate but takes
// seconds; the fuzzer learns nothing from it that a small one does not show.
constexpr uint64_t kMaxFuzzedPixels = 4'000'000;

struct Header {
    bool read = false;
    uint64_t width = 0, height = 0;
};

Header PeekHeader(const uint8_t* data, size_t size) {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    cinfo.err = AttachErrorManager(errors);
    Header header;
    if (RunGuarded(errors, [&] { jpeg_create_decompress(&cinfo); })) {
        header.read = RunGuarded(errors, [&] {
            jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
            jpeg_read_header(&cinfo, TRUE);
        });
        header.width = cinfo.image_width;
        header.height = cinfo.image_height;
    }
    jpeg_destroy_decompress(&cinfo);
    return header;
}

int ScaledSide(int side, uint8_t scale) {
    const int divisor = scale >= 1 && scale <= 3 ? 1 << scale : 1;
    return (side + divisor - 1) / divisor;
}

void CheckRead(const std::string& path, uint8_t scale, const Header& header) {
    Dib bitmap(3, 2, PixelFormat::Bits32);
    if (!ReadJpegBitmap(&bitmap, path, true, scale)) return;
    if (!header.read) std::abort();  // libjpeg itself refused these bytes
    if (bitmap.Width() != ScaledSide(static_cast<int>(header.width), scale) ||
        bitmap.Height() != ScaledSide(static_cast<int>(header.height), scale))
        std::abort();
    if (bitmap.Format() != PixelFormat::Bits8 && bitmap.Format() != PixelFormat::Bits24) std::abort();
}

// Without a forced format the 24-bit bitmap keeps its format; a refusal
// before decoding leaves it untouched.
void CheckKeepFormat(const std::string& path) {
    Dib bitmap(2, 2, PixelFormat::Bits24);
    ReadJpegBitmap(&bitmap, path, false, 0);
    if (bitmap.Format() != PixelFormat::Bits24) std::abort();
}

// The pixel of the plain reader's bitmap at (X, Y) as a 32-bit pixel.
uint32_t PlainPixel(Dib& dib, int x, int y) {
    const uint8_t* row = static_cast<const uint8_t*>(dib.ScanLine(y));
    if (dib.Format() == PixelFormat::Bits8) {
        const uint32_t grey = row[x];
        return 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
    const uint8_t* p = row + 3 * x;  // blue, green, red
    return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// ReadJpegBitmap32 against ReadJpegBitmap at full size: the same answer
// and, when true, the same pixels with alpha 255.
void Check32(const std::string& path, const Header& header, Bitmap32& read32, bool& accepted) {
    Dib plain(3, 2, PixelFormat::Bits32);
    const bool plainRead = ReadJpegBitmap(&plain, path, true, 0);
    accepted = ReadJpegBitmap32(read32, path);
    if (accepted != plainRead) std::abort();
    if (!accepted) return;
    if (!header.read || read32.Width() != static_cast<int>(header.width) ||
        read32.Height() != static_cast<int>(header.height))
        std::abort();
    for (int y = 0; y < read32.Height(); ++y) {
        const uint32_t* row = static_cast<const uint32_t*>(read32.ScanLine(y));
        for (int x = 0; x < read32.Width(); ++x)
            if (row[x] != PlainPixel(plain, x, y)) std::abort();
    }
}

// The read-ahead decoder, as the analysis drives it: opened, started, its
// rows followed by a reader as they are published (and, when they may go,
// handed back behind it), finished. It accepts exactly what
// ReadJpegBitmap32 accepts (or refuses before decoding, and the caller then
// falls back to that reader), and every row it publishes is that reader's.
// Keep: 0 keeps every row; any other value lets the rows read go.
void CheckReadAhead(const std::string& path, const Bitmap32& read32, bool accepted, int keep) {
    JpegReadAhead ahead;
    if (!ahead.Open(path)) return;
    Bitmap32 bitmap;
    RowGate& rows = ahead.Rows();
    RowReader reader(keep != 0 ? &rows : nullptr);
    ahead.Start(bitmap, keep != 0);
    const size_t rowBytes = static_cast<size_t>(ahead.Width()) * 4;
    for (int y = 0; y < ahead.Height() && rows.WaitFor(y + 1); ++y) {
        if (accepted && std::memcmp(bitmap.ScanLine(y), read32.ScanLine(y), rowBytes) != 0) std::abort();
        reader.Release(y + 1);
    }
    reader.Release(RowGate::kAllRows);
    if (ahead.Finish() != accepted) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static orlenta::fuzz::ScratchFile file("picture.jpg");
    const Header header = PeekHeader(data, size);
    if (header.read && header.width * header.height > kMaxFuzzedPixels) return -1;
    const std::string& path = file.Write(data, size);
    for (uint8_t scale : {0, 1, 2, 3, 7}) CheckRead(path, scale, header);
    CheckKeepFormat(path);
    Bitmap32 read32;
    bool accepted = false;
    Check32(path, header, read32, accepted);
    CheckReadAhead(path, read32, accepted, 0);
    CheckReadAhead(path, read32, accepted, -1);
    CheckReadAhead(path, read32, accepted, 1 + static_cast<int>(size % 40));
    return 0;
}
