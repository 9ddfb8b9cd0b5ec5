#include "imaging/load/IconContainers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "imaging/bitmap/PictureLimits.h"

namespace orlenta {

namespace {

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Signature, the first chunk's length and type, then width and height.
constexpr size_t kPngHeaderBytes = 24;

std::optional<PictureSize> Oversized(PictureSize size) {
    if (PictureSizeAllowed(size.Width, size.Height)) return std::nullopt;
    return size;
}

// The size a PNG states in its IHDR chunk, when Bytes begin with one.
std::optional<PictureSize> PngSize(const std::string& bytes) {
    if (bytes.size() < kPngHeaderBytes || bytes.compare(0, 8, kPngSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    return PictureSize{Big32(bytes, 16), Big32(bytes, 20)};
}

// The size a BMP info header without the file header states. Its height
// counts the colour rows and the mask rows below them, hence the half.
std::optional<PictureSize> IconBmpSize(const std::string& bytes) {
    if (bytes.size() < 12) return std::nullopt;
    const uint32_t headerSize = Little32(bytes, 0);
    if (headerSize == 12) return PictureSize{Little16(bytes, 4), Little16(bytes, 6) / 2};
    if (headerSize < 40) return std::nullopt;
    const auto width = static_cast<int32_t>(Little32(bytes, 4));
    const auto height = static_cast<int32_t>(Little32(bytes, 8));
    return PictureSize{std::llabs(width), std::llabs(height) / 2};
}

// ICO and CUR: reserved 0, type 1 (icon) or 2 (cursor), the number of
// entries, then 16 bytes per entry with the data's length and offset last.
// The number of entries, or nothing when File is no icon directory.
std::optional<uint32_t> IcoEntryCount(const FileBytes& file) {
    const std::string header = file.At(0, 6);
    if (header.size() < 6 || Little16(header, 0) != 0) return std::nullopt;
    const uint32_t type = Little16(header, 2);
    if (type != 1 && type != 2) return std::nullopt;
    return Little16(header, 4);
}

std::optional<PictureSize> OversizedIcoPicture(const FileBytes& file) {
    const uint32_t count = IcoEntryCount(file).value_or(0);
    const std::string entries = file.At(6, count * 16u);
    for (size_t entry = 0; entry + 16 <= entries.size(); entry += 16) {
        const std::string data = file.At(Little32(entries, entry + 12), kPngHeaderBytes);
        std::optional<PictureSize> size = PngSize(data);
        if (!size) size = IconBmpSize(data);
        if (size && Oversized(*size)) return size;
    }
    return std::nullopt;
}

// ICNS: "icns" and the file's length, then entries of a four-letter type,
// a length that counts its own eight bytes, and the data. The large icons
// hold PNG data; the small, older kinds have fixed sizes.
std::optional<PictureSize> OversizedIcnsPicture(const FileBytes& file) {
    const std::string header = file.At(0, 8);
    if (header.size() < 8 || header.compare(0, 4, "icns") != 0) return std::nullopt;
    FileCursor cursor(file, 8);
    std::string entry;
    while (cursor.Bytes(8, entry)) {
        const int64_t length = Big32(entry, 4);
        const int64_t dataStart = cursor.Offset();
        // The data is looked at even when the length is too short to hold
        // it: a decoder might read on regardless. Such a length ends the
        // walk, as nothing tells where the next entry begins.
        std::string data;
        cursor.Bytes(kPngHeaderBytes, data);
        if (const std::optional<PictureSize> size = PngSize(data); size && Oversized(*size)) return size;
        if (length < 8 || !cursor.MoveTo(dataStart + length - 8)) break;
    }
    return std::nullopt;
}

}  // namespace

bool EmptyIconDirectory(const FileBytes& file) { return IcoEntryCount(file) == 0u; }

std::optional<PictureSize> OversizedIconPicture(const FileBytes& file) {
    if (std::optional<PictureSize> size = OversizedIcoPicture(file)) return size;
    return OversizedIcnsPicture(file);
}

}  // namespace orlenta
