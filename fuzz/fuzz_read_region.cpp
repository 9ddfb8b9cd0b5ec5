// A region of a picture read from hostile bytes: the first nine bytes are
// the orientation and the rectangle, the rest is the file. Whenever the
// whole picture can be read, the region must be read too, with exactly the
// pixels the whole picture turned upright has there, whether the JPEG
// region's decoding gave them or the whole picture did. A file refused
// whole may still give a region (a JPEG damaged only below it), but never
// pixels of another size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/codec/JpegLibrary.h"
#include "imaging/region/JpegRegion.h"
#include "imaging/region/PictureRegion.h"

namespace {

using namespace orlenta;

// Every region is checked against a whole decode and a whole turn; large
// pictures only slow the fuzzer down.
constexpr uint64_t kMaxFuzzedPixels = 1'000'000;
constexpr size_t kPrefix = 9;

// The size libjpeg reads from the header, or 0 x 0.
bool HeaderSize(const uint8_t* data, size_t size, uint64_t& width, uint64_t& height) {
    jpeg_decompress_struct cinfo{};
    JpegErrorManager errors{};
    cinfo.err = AttachErrorManager(errors);
    bool read = false;
    if (RunGuarded(errors, [&] { jpeg_create_decompress(&cinfo); })) {
        read = RunGuarded(errors, [&] {
            jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
            jpeg_read_header(&cinfo, TRUE);
        });
        width = cinfo.image_width;
        height = cinfo.image_height;
    }
    jpeg_destroy_decompress(&cinfo);
    return read;
}

int16_t Signed(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

bool Same(const Bitmap32& a, const Bitmap32& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.Width()) * 4) != 0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static orlenta::fuzz::ScratchFile file("picture.jpg");
    orlenta::fuzz::StartQtOnce();
    if (size < kPrefix) return -1;
    const int orientation = data[0] % 10;  // 0 and 9 are no orientation
    const PixelRect rect{Signed(data + 1), Signed(data + 3), Signed(data + 5), Signed(data + 7)};
    data += kPrefix;
    size -= kPrefix;
    uint64_t width = 0, height = 0;
    if (HeaderSize(data, size, width, height) && width * height > kMaxFuzzedPixels) return -1;
    const std::string& path = file.Write(data, size);

    Bitmap32 plain, read, fast;
    const bool plainRead = ReadUprightRegionPlain(path, orientation, rect, plain);
    const bool regionRead = ReadUprightRegion(path, orientation, rect, read);
    const bool fastRead = ReadJpegUprightRegion(path, orientation, rect, fast);
    if (plainRead && (!regionRead || !Same(read, plain))) std::abort();
    if (plainRead && fastRead && !Same(fast, plain)) std::abort();
    // Without the whole picture, a region is still no larger than asked.
    if (regionRead && (read.Width() > std::max(0, int{rect.width}) || read.Height() > std::max(0, int{rect.height})))
        std::abort();
    return 0;
}
