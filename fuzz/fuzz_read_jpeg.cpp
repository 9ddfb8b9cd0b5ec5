// ReadJpegBitmap on hostile bytes, at every scale and with and without a
// forced pixel format. A true answer must come with the promised size.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static orlenta::fuzz::ScratchFile file("picture.jpg");
    const Header header = PeekHeader(data, size);
    if (header.read && header.width * header.height > kMaxFuzzedPixels) return -1;
    const std::string& path = file.Write(data, size);
    for (uint8_t scale : {0, 1, 2, 3, 7}) CheckRead(path, scale, header);
    CheckKeepFormat(path);
    return 0;
}
