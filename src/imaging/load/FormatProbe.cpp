#include "imaging/load/FormatProbe.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace orlenta {

namespace {

uint8_t ByteAt(const std::string& bytes, size_t offset) {
    return offset < bytes.size() ? static_cast<uint8_t>(bytes[offset]) : 0;
}

uint32_t Big16(const std::string& bytes, size_t offset) {
    return ByteAt(bytes, offset) << 8 | ByteAt(bytes, offset + 1);
}

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::string_view(bytes).substr(0, prefix.size()) == prefix;
}

bool IsOneOf(uint32_t value, std::initializer_list<uint32_t> allowed) {
    for (const uint32_t a : allowed)
        if (value == a) return true;
    return false;
}

constexpr size_t kTargaHeaderBytes = 18;

bool HasTargaFooter(const FileBytes& file) {
    return file.Size() >= 44 && file.At(file.Size() - 18, 18) == std::string("TRUEVISION-XFILE.\0", 18);
}

// The version byte (0, 2, 3, 4 or 5), run-length encoding 0 or 1, 1 to 8 bits
// a plane and a window whose far corner is not before its near one.
bool LooksLikePcx(const std::string& h) {
    if (h.size() < 66 || ByteAt(h, 0) != 0x0A) return false;
    return IsOneOf(ByteAt(h, 1), {0, 2, 3, 4, 5}) && ByteAt(h, 2) <= 1 && IsOneOf(ByteAt(h, 3), {1, 2, 4, 8}) &&
           Little16(h, 8) >= Little16(h, 4) && Little16(h, 10) >= Little16(h, 6) && IsOneOf(ByteAt(h, 65), {1, 3, 4});
}

// Eight 16-bit window corners, the frame, the storage type, three channel
// counts, then the revision mark 0xFFFE.
bool LooksLikeAliasWavefront(const std::string& h) { return h.size() >= 28 && Big16(h, 26) == 0xFFFE; }

// The magic number 474, run-length or verbatim storage, 1 or 2 bytes a
// channel and 1 to 3 dimensions.
bool LooksLikeSgi(const std::string& h) {
    return h.size() >= 12 && Big16(h, 0) == 474 && ByteAt(h, 2) <= 1 && IsOneOf(ByteAt(h, 3), {1, 2}) &&
           IsOneOf(Big16(h, 4), {1, 2, 3});
}

bool LooksLikeNetpbm(const std::string& h) { return h.size() >= 2 && h[0] == 'P' && h[1] >= '1' && h[1] <= '6'; }

// Animator's mark 0x9119, then width, height, position, 8 bits a pixel and
// no compression.
bool LooksLikeAutodesk(const std::string& h) {
    return h.size() >= 12 && Little16(h, 0) == 0x9119 && Little16(h, 2) > 0 && Little16(h, 4) > 0 &&
           ByteAt(h, 10) == 8 && ByteAt(h, 11) == 0;
}

}  // namespace

bool LooksLikeTarga(const FileBytes& file) {
    const std::string h = file.At(0, kTargaHeaderBytes);
    if (h.size() < kTargaHeaderBytes) return false;
    const uint8_t mapType = ByteAt(h, 1), type = ByteAt(h, 2), depth = ByteAt(h, 16), descriptor = ByteAt(h, 17);
    const uint32_t mapLength = Little16(h, 5);
    const uint8_t mapEntryBits = ByteAt(h, 7);
    if (mapType > 1 || Little16(h, 12) == 0 || Little16(h, 14) == 0 || (descriptor & 0xC0) != 0) return false;
    if (mapType == 1 && (mapLength == 0 || !IsOneOf(mapEntryBits, {15, 16, 24, 32}))) return false;
    // Without a colour map its description should be zero; a cursor file (or
    // another two-byte-zero header) is told apart by the entries it counts
    // there. The 2.0 footer vouches for a file that leaves them filled in.
    if (mapType == 0 && (Little16(h, 3) != 0 || mapLength != 0) && !HasTargaFooter(file)) return false;
    switch (type) {
        case 1:
        case 9: return mapType == 1 && depth == 8;
        case 2:
        case 10: return IsOneOf(depth, {15, 16, 24, 32});
        case 3:
        case 11: return IsOneOf(depth, {8, 16});
        default: return false;
    }
}

PictureFormat ProbeFormat(const FileBytes& file) {
    if (LooksLikeTarga(file)) return PictureFormat::Targa;
    const std::string h = file.At(0, 128);
    if (StartsWith(h, "II*\0") || StartsWith(h, std::string_view("MM\0*", 4))) return PictureFormat::Tiff;
    if (StartsWith(h, "\xC5\xD0\xD3\xC6") || StartsWith(h, "%!PS-Adobe")) return PictureFormat::Eps;
    if (LooksLikePcx(h)) return PictureFormat::Pcx;
    if (LooksLikeAliasWavefront(h)) return PictureFormat::AliasWavefront;
    if (LooksLikeSgi(h)) return PictureFormat::Sgi;
    if (StartsWith(h, std::string_view("8BPS\0\x01", 6))) return PictureFormat::Photoshop;
    if (LooksLikeNetpbm(h)) return PictureFormat::Netpbm;
    if (LooksLikeAutodesk(h)) return PictureFormat::Autodesk;
    if (file.At(2048, 7) == "PCD_IPI") return PictureFormat::PhotoCd;
    if (StartsWith(h, "GIF8")) return PictureFormat::Gif;
    if (StartsWith(h, "Paint Shop Pro Image File\n\x1a")) return PictureFormat::PaintShopPro;
    if (StartsWith(h, "\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
    return PictureFormat::Unknown;
}

namespace {

// Where a format's signature lies in the file, and what it is.
struct FormatMark {
    PictureFormat format;
    size_t offset;
    std::string_view bytes;
};

constexpr FormatMark kMarks[] = {
    {PictureFormat::Eps, 0, "\xC5\xD0\xD3\xC6"},
    {PictureFormat::Eps, 0, "%!PS"},
    {PictureFormat::Pcx, 0, "\x0A"},
    {PictureFormat::AliasWavefront, 26, "\xFF\xFE"},
    {PictureFormat::Sgi, 0, "\x01\xDA"},
    {PictureFormat::Photoshop, 0, "8BPS"},
    {PictureFormat::Autodesk, 0, "\x19\x91"},
    {PictureFormat::PhotoCd, 2048, "PCD_"},
    {PictureFormat::PaintShopPro, 0, "Paint Shop Pro Image File"},
};

}  // namespace

bool LacksFormatMark(PictureFormat format, const FileBytes& file) {
    bool hasMark = false, markable = false;
    for (const FormatMark& mark : kMarks) {
        if (mark.format != format) continue;
        const std::string there = file.At(mark.offset, mark.bytes.size());
        markable = markable || there.size() == mark.bytes.size();
        hasMark = hasMark || there == mark.bytes;
    }
    return markable && !hasMark;
}

PictureFormat FormatOfExtension(const std::string& extension) {
    static const std::pair<const char*, PictureFormat> kTable[] = {
        {"tga", PictureFormat::Targa},
        {"win", PictureFormat::Targa},
        {"vst", PictureFormat::Targa},
        {"vda", PictureFormat::Targa},
        {"icb", PictureFormat::Targa},
        {"tif", PictureFormat::Tiff},
        {"tiff", PictureFormat::Tiff},
        {"fax", PictureFormat::Tiff},
        {"eps", PictureFormat::Eps},
        {"pcx", PictureFormat::Pcx},
        {"pcc", PictureFormat::Pcx},
        {"scr", PictureFormat::Pcx},
        {"rpf", PictureFormat::AliasWavefront},
        {"rla", PictureFormat::AliasWavefront},
        {"sgi", PictureFormat::Sgi},
        {"rgba", PictureFormat::Sgi},
        {"rgb", PictureFormat::Sgi},
        {"bw", PictureFormat::Sgi},
        {"psd", PictureFormat::Photoshop},
        {"pdd", PictureFormat::Photoshop},
        {"ppm", PictureFormat::Netpbm},
        {"pgm", PictureFormat::Netpbm},
        {"pbm", PictureFormat::Netpbm},
        {"cel", PictureFormat::Autodesk},
        {"pic", PictureFormat::Autodesk},
        {"pcd", PictureFormat::PhotoCd},
        {"gif", PictureFormat::Gif},
        {"cut", PictureFormat::DrHalo},
        {"psp", PictureFormat::PaintShopPro},
        {"png", PictureFormat::Png},
    };
    for (const auto& [name, format] : kTable)
        if (extension == name) return format;
    return PictureFormat::Unknown;
}

}  // namespace orlenta
