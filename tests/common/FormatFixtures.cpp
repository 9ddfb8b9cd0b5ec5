/*
 * Builds small picture files as byte strings, either through GraphicsMagick or by laying out
 * headers and pixel data by hand. The hand-made builders append their fields through PutLittle and
 * PutBig, so the order of the statements is the layout of the file and cannot be changed freely.
 * Nested blocks are put together from the inside out, because a block states the length of
 * contents that must exist first. OwnFormatSamples runs the builders and pairs each result with a
 * label and an extension.
 */
#include "common/FormatFixtures.h"

// clang-format off
#include <magick/api.h>
// clang-format on

#include <zlib.h>

#include <QTemporaryDir>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/PictureFixtures.h"
#include "common/TestFiles.h"
#include "imaging/load/MagickDecoder.h"

namespace orlenta::test {

namespace {

// Fields wider than the value (up to 8 bytes) are filled with zero bytes.
void PutLittle(std::string& bytes, uint64_t value, int size) {
    // Lowest byte first: 0x1234 in two bytes comes out as 34 12. Bits above the given size are
    // dropped.
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// Highest byte first, by counting the shift down: 0x1234 in two bytes comes out as 12 34.
void PutBig(std::string& bytes, uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) bytes += static_cast<char>(value >> (8 * i));
}

// One pixel of a Truevision file as it is stored.
std::string TargaPixel(uint32_t argb, uint8_t depth) {
    const uint32_t r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF, a = argb >> 24;
    std::string p;
    switch (depth) {
        case 15:
        // Five bits a channel below one bit of alpha. 0xFF123456 gives 0x8000 | 2 << 10 | 6 << 5 |
        // 10 = 0x88CA, stored as CA 88.
        case 16: PutLittle(p, (a >= 0x80 ? 0x8000 : 0) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3, 2); break;
        case 24: p = {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)}; break;
        default: p = {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(a)};
    }
    return p;
}

}  // namespace

QImage PictureImage() {
    QImage picture(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) picture.setPixel(x, y, kPicture[y][x]);
    return picture;
}

// Lets the GraphicsMagick writer named by coder put the picture into a temporary file and returns
// that file's bytes. It throws when the image cannot be made or nothing was written, so a caller
// does not get an empty string back.
std::string MagickEncode(const QImage& picture, const char* coder) {
    StartMagick();
    // With 32 bits a pixel the scan lines have no padding, so the bits can be handed over in one
    // piece. "BGRA" is how 0xAARRGGBB lies in memory on a little-endian machine.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    Image* image = ConstituteImage(argb.width(), argb.height(), "BGRA", CharPixel, argb.constBits(), &exception);
    if (!image) throw std::runtime_error("ConstituteImage failed");
    bool translucent = false;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) translucent = translucent || qAlpha(argb.pixel(x, y)) != 255;
    // One pixel with an alpha below 255 is enough to make the alpha channel count; otherwise the
    // image is marked as opaque.
    image->matte = translucent ? MagickTrue : MagickFalse;
    // Through a file: not every writer can write into memory.
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("picture")).toStdString();
    ImageInfo* info = CloneImageInfo(nullptr);
    // The prefix before the colon picks the writer by name, as the path has no extension to tell
    // it by.
    const std::string target = std::string(coder) + ":" + path;
    std::strncpy(image->filename, target.c_str(), sizeof(image->filename) - 1);
    std::strcpy(info->magick, coder);
    std::strcpy(image->magick, coder);
    const bool written = WriteImage(info, image);
    // Copied here because DestroyImage frees the exception's text, which the error message below
    // still needs.
    const std::string reason = image->exception.reason ? image->exception.reason : "";
    DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(&exception);
    // Must be read while folder is in scope: QTemporaryDir deletes the directory when it is
    // destroyed.
    const std::string bytes = written ? ReadWholeFile(path) : std::string();
    if (bytes.empty()) throw std::runtime_error(std::string("writing ") + coder + " failed: " + reason);
    return bytes;
}

// Writes the 18-byte header, the identification text, the colour map if the type has one, and then
// the pixels. Types below 9 store the pixels plainly, the others in packets.
std::string TargaFile(uint8_t type, uint8_t depth, uint8_t descriptor, bool footer) {
    const bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11;
    std::string t;
    t += static_cast<char>(3);  // an identification text of 3 bytes
    t += static_cast<char>(mapped ? 1 : 0);
    t += static_cast<char>(type);
    // The map starts at index 5, so that a decoder must subtract it.
    PutLittle(t, mapped ? 5 : 0, 2);
    // Twelve map entries of 24 bits, one for each pixel of the picture, so the stored indices run
    // from 5 to 16.
    PutLittle(t, mapped ? 12 : 0, 2);
    t += static_cast<char>(mapped ? 24 : 0);
    PutLittle(t, 0, 4);  // origin
    PutLittle(t, 4, 2);
    PutLittle(t, 3, 2);
    t += static_cast<char>(depth);
    t += static_cast<char>(descriptor);
    t += "id!";
    if (mapped)
        for (int i = 0; i < 12; ++i) t += TargaPixel(kPicture[i / 4][i % 4], 24);
    // Pixels in file order.
    std::vector<std::string> pixels;
    // Each entry of pixels is one whole pixel of one to four bytes, so the packing below counts
    // pixels and not bytes. A grey pixel at a depth other than 8 has a second byte, 0x80 + x,
    // behind its level.
    for (int row = 0; row < 3; ++row) {
        // Without bit 0x20 the bottom row comes first, so row 0 of the file is y = 2. Bit 0x10
        // mirrors the columns in the same way: column 0 is then x = 3.
        const int y = descriptor & 0x20 ? row : 2 - row;
        for (int column = 0; column < 4; ++column) {
            const int x = descriptor & 0x10 ? 3 - column : column;
            // A mapped pixel counts from the map's first index: x = 2, y = 1 is stored as 5 + 4 +
            // 2 = 11, which means entry 6 of the map.
            if (mapped)
                pixels.push_back(std::string(1, static_cast<char>(5 + y * 4 + x)));
            else if (grey && depth == 8)
                pixels.push_back(std::string(1, static_cast<char>(kGreyPicture[y][x])));
            else if (grey)
                pixels.push_back({static_cast<char>(kGreyPicture[y][x]), static_cast<char>(0x80 + x)});
            else
                pixels.push_back(TargaPixel(kPicture[y][x], depth));
        }
    }
    if (type < 9) {
        for (const std::string& p : pixels) t += p;
    } else {
        // Raw packets of three pixels and runs of one, so that packets run on
        // from one row into the next.
        for (size_t i = 0; i < pixels.size();) {
            const size_t raw = std::min<size_t>(3, pixels.size() - i);
            // A raw packet begins with its pixel count less one, so three pixels are announced by
            // 2.
            t += static_cast<char>(raw - 1);
            for (size_t k = 0; k < raw; ++k) t += pixels[i + k];
            i += raw;
            if (i < pixels.size()) {
                // The high bit marks a run and the other seven hold its length less one, so 0x80
                // is a run of one, followed by that pixel once.
                t += static_cast<char>(0x80);
                t += pixels[i++];
            }
        }
    }
    // A footer of 26 bytes: two offsets of four bytes, both zero for areas the file does not have,
    // and the signature. The length 18 is spelt out so that the closing zero byte is kept.
    if (footer) t += std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18);
    return t;
}

// The fixed header and three empty sections come first, then the packed lengths of all rows, then
// the rows. The colours are stored channel after channel, not pixel after pixel.
std::string PhotoshopFile() {
    std::string p = "8BPS";
    PutBig(p, 1, 2);
    p += std::string(6, '\0');
    PutBig(p, 3, 2);  // channels
    PutBig(p, 3, 4);  // rows
    PutBig(p, 4, 4);  // columns
    PutBig(p, 8, 2);  // bits a channel
    PutBig(p, 3, 2);  // RGB
    PutBig(p, 0, 4);  // colour mode data
    PutBig(p, 0, 4);  // image resources
    PutBig(p, 0, 4);  // layers and masks
    PutBig(p, 1, 2);  // PackBits
    // Every row of every channel: a literal of two bytes, then a run of one
    // byte twice where the next two are alike, else another literal.
    std::vector<std::string> rows;
    // The shifts take red, green and blue out of 0xAARRGGBB, in the order in which the channels
    // must stand.
    for (int shift : {16, 8, 0}) {
        for (int y = 0; y < 3; ++y) {
            std::string row;
            uint8_t v[4];
            for (int x = 0; x < 4; ++x) v[x] = static_cast<uint8_t>(kPicture[y][x] >> shift);
            // A count of n from 0 up announces n + 1 literal bytes, and -n repeats the next byte n
            // + 1 times. The blue bytes of the first row, 00 00 FF FF, become 01 00 00 FF FF: the
            // fourth byte is the count -1.
            row += {1, static_cast<char>(v[0]), static_cast<char>(v[1])};
            if (v[2] == v[3])
                row += {static_cast<char>(-1), static_cast<char>(v[2])};
            else
                row += {1, static_cast<char>(v[2]), static_cast<char>(v[3])};
            rows.push_back(row);
        }
    }
    // The nine lengths stand together before the first row, which is why the rows were gathered
    // before any was appended.
    for (const std::string& row : rows) PutBig(p, static_cast<uint32_t>(row.size()), 2);
    for (const std::string& row : rows) p += row;
    return p;
}

std::string EpsWithTiff(const std::string& preview) {
    const std::string postscript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4 3\nshowpage\n";
    std::string e = "\xC5\xD0\xD3\xC6";
    // The header takes 30 bytes (4 + 4 + 4 + 8 + 4 + 4 + 2), so the PostScript starts at 30 and
    // the preview right behind it. A field added to the header would shift both offsets.
    PutLittle(e, 30, 4);
    PutLittle(e, static_cast<uint32_t>(postscript.size()), 4);
    PutLittle(e, 0, 8);  // no metafile
    PutLittle(e, static_cast<uint32_t>(30 + postscript.size()), 4);
    PutLittle(e, static_cast<uint32_t>(preview.size()), 4);
    PutLittle(e, 0xFFFF, 2);  // no checksum
    return e + postscript + preview;
}

std::string EpsWithBitmap(bool withPreview) {
    std::string e = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 4 3\n%%EndComments\n";
    if (withPreview) {
        // Width, height, bits a sample and the number of text lines that follow. The last is 3
        // because each row gets a line of its own.
        e += "%%BeginPreview: 4 3 8 3\n";
        static const char kHex[] = "0123456789abcdef";
        for (const auto& row : kGreyPicture) {
            e += "% ";
            // Two hex digits a level, the high four bits first: the first row reads "% 004080ff".
            for (const uint8_t v : row) e += {kHex[v >> 4], kHex[v & 15]};
            e += "\n";
        }
        e += "%%EndPreview\n";
    }
    return e + "0 0 moveto 4 3 lineto stroke\nshowpage\n%%EOF\n";
}

namespace {

// Puts a block header before data: mark, id and length. Before version 4 a second length, initial,
// stands ahead of the total; it says how many bytes of fields come before any nested blocks. From
// version 4 on the chunks inside carry their own lengths, so it is left out.
std::string PspBlock(int major, uint16_t id, const std::string& data, uint32_t initial = 0) {
    std::string b("~BK\0", 4);
    PutLittle(b, id, 2);
    if (major < 4) PutLittle(b, initial, 4);
    PutLittle(b, static_cast<uint32_t>(data.size()), 4);
    return b + data;
}

// A chunk: from version 4 on, its own length first.
std::string PspChunk(int major, const std::string& fields) {
    std::string c;
    // The length counts its own four bytes: 12 bytes of fields are announced as 16.
    if (major >= 4) PutLittle(c, static_cast<uint32_t>(fields.size() + 4), 4);
    return c + fields;
}

// Packs the samples of one channel: 0 stores them plainly, 1 as runs, any other value as a zlib
// stream. Width matters for plain storage only, where bytes must hold whole rows, or the copy
// would run past the end.
std::string PspPack(int compression, const std::vector<uint8_t>& bytes, int width) {
    std::string out;
    if (compression == 0) {
        for (size_t i = 0; i < bytes.size(); i += width) {
            out.append(bytes.begin() + i, bytes.begin() + i + width);
            // Fills each row up to a multiple of four bytes: a width of 2 gets two zeros. The
            // outer remainder keeps a width of 4 from getting four.
            out.append((4 - width % 4) % 4, '\0');
        }
    } else if (compression == 1) {
        // Each byte as a run of one (129, byte): simple, and every count is a run.
        for (const uint8_t v : bytes) out += {static_cast<char>(129), static_cast<char>(v)};
    } else {
        // compressBound gives the most room the result can need; compress then sets length to what
        // it used, and the string is cut to that.
        uLongf length = compressBound(bytes.size());
        std::string packed(length, '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &length, bytes.data(), bytes.size());
        out = packed.substr(0, length);
    }
    return out;
}

// A channel block: packed size, unpacked size, the bitmap it belongs to, the colour it holds, then
// the samples. The initial length 12 is the size of those four fields. Callers pass bitmap 1 for a
// transparency mask and 0 otherwise, and kinds 1 to 3 for red, green and blue.
std::string PspChannel(int major, int compression, const std::vector<uint8_t>& bytes, int width, uint16_t bitmap,
                       uint16_t kind) {
    const std::string data = PspPack(compression, bytes, width);
    std::string f;
    PutLittle(f, static_cast<uint32_t>(data.size()), 4);
    PutLittle(f, static_cast<uint32_t>(bytes.size()), 4);
    PutLittle(f, bitmap, 2);
    PutLittle(f, kind, 2);
    return PspBlock(major, 5, PspChunk(major, f) + data, major < 4 ? 12 : 0);
}

// Right and bottom lie one past the last pixel: (1, 1, 3, 2) is 2 wide and 1 high.
std::string PspRect(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
    std::string r;
    for (uint32_t v : {left, top, right, bottom}) PutLittle(r, v, 4);
    return r;
}

// A layer over Rect holding Channels (channel blocks).
std::string PspLayer(int major, const std::string& rect, const std::string& channels, uint16_t count) {
    std::string info;
    // The name is a length and its letters from version 4 on, and before that a fixed field of 256
    // bytes, 5 letters and 251 zeros.
    if (major >= 4) {
        PutLittle(info, 5, 2);
        info += "Layer";
    } else {
        info += std::string("Layer") + std::string(251, '\0');
    }
    info += static_cast<char>(major >= 4 ? 1 : 0);  // raster
    info += rect + rect;                            // where it stands, where its pixels are
    info += {static_cast<char>(255), 0, 1, 0, 0};   // opacity, normal blending, visible, ...
    info += std::string(16 + 16 + 2, '\0');         // mask rectangles, mask flags
    info += std::string(43, '\0');                  // blend ranges
    std::string bitmaps;
    PutLittle(bitmaps, count > 3 ? 2 : 1, 2);
    PutLittle(bitmaps, count, 2);
    // From version 4 on the layer's fields and its bitmap counts are two chunks. Before that they
    // run on as one piece, whose size is the initial length by which a reader finds the channel
    // blocks.
    const std::string body = major >= 4 ? PspChunk(major, info.substr(0, info.size() - 43) + std::string(43, '\0')) +
                                              PspChunk(major, bitmaps)
                                        : info + bitmaps;
    return PspBlock(major, 4, body + channels, major < 4 ? static_cast<uint32_t>(body.size()) : 0);
}

// Describes the picture as a whole. Compression must match what the caller passes to PspChannel,
// since the channel blocks do not say how they were packed.
std::string PspAttributes(int major, uint32_t width, uint32_t height, uint16_t compression, uint16_t depth, bool grey,
                          uint16_t layers) {
    std::string f;
    PutLittle(f, width, 4);
    PutLittle(f, height, 4);
    f += std::string(8, '\0');  // resolution
    f += '\0';                  // its unit
    PutLittle(f, compression, 2);
    PutLittle(f, depth, 2);
    PutLittle(f, 1, 2);  // planes
    PutLittle(f, depth == 24 ? 0 : 256, 4);
    f += static_cast<char>(grey ? 1 : 0);
    PutLittle(f, 0, 4);  // total size
    PutLittle(f, 0, 4);  // active layer
    PutLittle(f, layers, 2);
    if (major >= 5) PutLittle(f, 1, 4);  // contents: raster
    return PspBlock(major, 0, PspChunk(major, f), major < 4 ? static_cast<uint32_t>(f.size()) : 0);
}

// The twelve samples of one channel, row by row: shift 16 gives red, 8 green and 0 blue.
std::vector<uint8_t> Plane(int shift) {
    std::vector<uint8_t> bytes;
    for (const auto& row : kPicture)
        for (const uint32_t v : row) bytes.push_back(static_cast<uint8_t>(v >> shift));
    return bytes;
}

}  // namespace

// Writes a signature filled up to 32 bytes, the version, the attributes and then the layers. A
// major other than 3 or 4 takes the last branch, with its own number in the header.
std::string PaintShopProFile(int major) {
    std::string p = std::string("Paint Shop Pro Image File\n\x1a") + std::string(5, '\0');
    PutLittle(p, major, 2);
    PutLittle(p, 0, 2);
    const std::string full = PspRect(0, 0, 4, 3);
    if (major == 3) {
        p += PspAttributes(major, 4, 3, 1, 24, false, 1);
        std::string channels;
        // 24 - 8 * kind turns the channel number into a shift: 1 gives 16, 2 gives 8 and 3 gives
        // 0.
        for (uint16_t kind : {1, 2, 3}) channels += PspChannel(major, 1, Plane(24 - 8 * kind), 4, 0, kind);
        p += PspBlock(major, 3, PspLayer(major, full, channels, 3));
    } else if (major == 4) {
        p += PspAttributes(major, 4, 3, 2, 8, true, 2);
        std::vector<uint8_t> grey;
        for (const auto& row : kGreyPicture) grey.insert(grey.end(), row, row + 4);
        const std::string bottom = PspLayer(major, full, PspChannel(major, 2, grey, 4, 0, 0), 1);
        // With the mask FF 00 the level 0x20 at (1, 1) is covered by 0xEE, while 0x30 beside it at
        // (2, 1) shows through.
        const std::string top =
            PspLayer(major, PspRect(1, 1, 3, 2),
                     PspChannel(major, 2, {0xEE, 0xEE}, 2, 0, 0) + PspChannel(major, 2, {0xFF, 0x00}, 2, 1, 0), 2);
        p += PspBlock(major, 3, bottom + top);
    } else {
        p += PspAttributes(major, 4, 3, 0, 24, false, 1);
        std::string channels;
        for (uint16_t kind : {1, 2, 3}) channels += PspChannel(major, 0, Plane(24 - 8 * kind), 4, 0, kind);
        std::string attributes;
        PutLittle(attributes, 4, 4);
        PutLittle(attributes, 3, 4);
        PutLittle(attributes, 24, 2);
        PutLittle(attributes, 0, 2);  // stored plain
        PutLittle(attributes, 1, 2);
        PutLittle(attributes, 0, 4);
        PutLittle(attributes, 0, 2);  // the composite, not a thumbnail
        std::string counts;
        PutLittle(counts, 1, 2);
        PutLittle(counts, 3, 2);
        const std::string image = PspBlock(major, 9, PspChunk(major, counts) + channels);
        std::string bank;
        PutLittle(bank, 1, 4);
        // Block 16 holds the number of composites and block 17, which in turn holds the attributes
        // and block 9 with the counts and channels. Each is finished before it is wrapped, so that
        // its length is known.
        p += PspBlock(major, 16, PspChunk(major, bank) + PspBlock(major, 17, PspChunk(major, attributes) + image));
        // A layer of plain green that the composite stands for.
        std::string green;
        // Full green and nothing else, so a loader that took this layer would agree with kPicture
        // in one pixel only, the second of the first row.
        for (uint16_t kind : {1, 2, 3})
            green += PspChannel(major, 0, std::vector<uint8_t>(12, kind == 2 ? 0xFF : 0), 4, 0, kind);
        p += PspBlock(major, 3, PspLayer(major, full, green, 3));
    }
    return p;
}

// A header of 740 bytes is followed by a table of row offsets and the packed rows.
std::string AliasWavefrontFile(bool turned) {
    const uint32_t width = turned ? 3 : 4, height = turned ? 4 : 3;
    // Turned swaps the indices: pixel (2, 0) is then kPicture[2][0], which otherwise stands at (0,
    // 2).
    auto pixel = [turned](uint32_t x, uint32_t y) { return turned ? kPicture[x][y] : kPicture[y][x]; };
    std::string h;
    // Two windows, each as first and last column, then first and last row. Both ends are included,
    // so the upright picture gives 0, 3, 0, 2.
    for (uint32_t corner : {0u, width - 1, 0u, height - 1, 0u, width - 1, 0u, height - 1}) PutBig(h, corner, 2);
    PutBig(h, 1, 2);       // frame
    PutBig(h, 0, 2);       // storage: 8-bit integers
    PutBig(h, 3, 2);       // colour channels
    PutBig(h, 0, 2);       // matte channels
    PutBig(h, 0, 2);       // auxiliary channels
    PutBig(h, 0xFFFE, 2);  // revision
    // Fills with zeros up to the fixed place of the next field. The size must not be below what is
    // already written, or the end would be cut off.
    h.resize(580, '\0');
    h += std::string("rgb") + std::string(29, '\0');  // channel space
    h.resize(658, '\0');
    PutBig(h, 8, 2);  // bits a channel
    h.resize(740, '\0');
    // The scan-line table lists the bottom row first; each row holds its
    // red, green and blue runs, each a length and one literal packet.
    std::vector<std::string> rows(height);
    for (uint32_t y = 0; y < height; ++y) {
        for (int shift : {16, 8, 0}) {
            // The length covers the count byte and the samples. A negative count announces that
            // many literal bytes, so the first red run is 00 05 FC FF 00 00 FF.
            PutBig(rows[y], 1 + width, 2);
            rows[y] += static_cast<char>(-static_cast<int>(width));
            for (uint32_t x = 0; x < width; ++x) rows[y] += static_cast<char>(pixel(x, y) >> shift);
        }
    }
    // Offsets count from the start of the file, so the first lies behind header and table: 740 + 3
    // * 4 = 752. A row 4 wide takes 3 * 7 = 21 bytes, which puts the next two at 773 and 794.
    uint32_t offset = 740 + height * 4;
    for (uint32_t y = height; y-- > 0;) {
        PutBig(h, offset, 4);
        offset += static_cast<uint32_t>(rows[y].size());
    }
    // The same order as in the table, or the offsets would lead to the wrong rows. Testing before
    // the decrement lets the unsigned y reach 0 and stop there.
    for (uint32_t y = height; y-- > 0;) h += rows[y];
    return h;
}

std::string DrHaloFile() {
    std::string c;
    PutLittle(c, 4, 2);
    PutLittle(c, 3, 2);
    PutLittle(c, 0, 2);
    for (int y = 0; y < 3; ++y) {
        // A run of the first level twice when the row starts with two alike
        // would be a run; here: one literal packet of the row.
        PutLittle(c, 1 + 4 + 1, 2);
        c += static_cast<char>(4);
        for (int x = 0; x < 4; ++x) c += static_cast<char>(kGreyPicture[y][x]);
        // A zero count ends the row. It is the last of the 6 bytes announced above: count, four
        // levels, end.
        c += '\0';
    }
    return c;
}

std::string AutodeskFile(uint16_t width, uint16_t height) {
    std::string a;
    PutLittle(a, 0x9119, 2);
    PutLittle(a, width, 2);
    PutLittle(a, height, 2);
    PutLittle(a, 0, 4);  // position
    a += static_cast<char>(8);
    a += '\0';
    // The cast comes before the product, since two large 16-bit sizes would overflow an int.
    PutLittle(a, static_cast<uint32_t>(width) * height, 4);
    a += std::string(16, '\0');
    // Components run from 0 to 63, so four entries share each step. Level 0x40 becomes 16, 16, 47;
    // as red and blue differ in every entry, a mix-up of the two shows.
    for (int i = 0; i < 256; ++i) {
        a += static_cast<char>(i / 4);
        a += static_cast<char>(i / 4);
        a += static_cast<char>(63 - i / 4);
    }
    // The remainders repeat the 4 x 3 table over larger sizes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) a += static_cast<char>(kGreyPicture[y % 3][x % 4]);
    return a;
}

// Makes the files anew at each call, and an encoder that fails throws from here. By default scaled
// ignores the proportions, so the Photo-CD picture really becomes 768 x 512.
std::vector<FormatSample> OwnFormatSamples() {
    return {
        {"run-length Targa", "tga", TargaFile(10, 24, 0, false)},
        {"colour-mapped Targa with footer", "tga", TargaFile(1, 8, 0x20, true)},
        {"PCX", "pcx", MagickEncode(PictureImage(), "PCX")},
        {"SGI", "sgi", MagickEncode(PictureImage(), "SGI")},
        {"Alias/Wavefront", "rla", AliasWavefrontFile()},
        {"Dr. Halo", "cut", DrHaloFile()},
        {"Autodesk Animator", "cel", AutodeskFile()},
        {"Photoshop", "psd", PhotoshopFile()},
        {"Paint Shop Pro 5", "psp", PaintShopProFile(3)},
        {"Paint Shop Pro 7", "psp", PaintShopProFile(4)},
        {"Paint Shop Pro 8", "psp", PaintShopProFile(5)},
        {"EPS with a TIFF preview", "eps", EpsWithTiff(EncodeWith(PictureImage(), "TIFF"))},
        {"EPS with a bitmap preview", "eps", EpsWithBitmap()},
        {"Photo-CD", "pcd", MagickEncode(PictureImage().scaled(768, 512), "PCD")},
    };
}

}  // namespace orlenta::test
