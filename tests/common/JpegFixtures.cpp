/*
 * Makes JPEG files with libjpeg and edits the bytes of finished ones. The public encoders differ
 * in the options and scan layout they give to Encode, which owns the libjpeg state and the output
 * buffer. Compress does the work, with SetUp choosing the parameters and FillRow supplying one row
 * at a time. An error in libjpeg jumps back into Compress, which returns false, and Encode throws
 * after its cleanup. The remaining functions change the frame size in place or insert an Exif
 * segment behind the first two bytes.
 */
#include "common/JpegFixtures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "common/TestFiles.h"

namespace orlenta::test {

namespace {

// pub must stay the first member: libjpeg hands back a pointer to it, which JumpBack casts to the
// whole struct to reach jump.
struct FixtureErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<FixtureErrors*>(cinfo->err)->jump, 1); }
void Quiet(j_common_ptr) {}

enum class ScanLayout { One, Progressive, OnePerChannel };

uint8_t Clamp255(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// Row Y of Picture in the bytes the encoder takes for Kind.
void FillRow(const Bitmap32& picture, int y, JpegKind kind, std::vector<uint8_t>& row) {
    const uint32_t* pixels = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
        const uint8_t r = (pixels[x] >> 16) & 0xFF, g = (pixels[x] >> 8) & 0xFF, b = pixels[x] & 0xFF;
        if (kind == JpegKind::Cmyk) {
            uint8_t* p = &row[4 * x];
            // The inks are the plain complement with no black: pure red becomes 0, 255, 255, 0.
            p[0] = 255 - r, p[1] = 255 - g, p[2] = 255 - b, p[3] = 0;
        } else {
            uint8_t* p = &row[3 * x];
            p[0] = r, p[1] = g, p[2] = b;
        }
    }
}

// Only the first channel gets the larger factors; a 2 there halves the other two in that
// direction. H2V1 thus keeps one colour sample for two pixels side by side. It needs three
// channels, so SetUp calls it for Colour only.
void SetSampling(jpeg_compress_struct& cinfo, JpegSampling sampling) {
    const int across = sampling == JpegSampling::H2V2 || sampling == JpegSampling::H2V1 ? 2 : 1;
    const int down = sampling == JpegSampling::H2V2 || sampling == JpegSampling::H1V2 ? 2 : 1;
    cinfo.comp_info[0].h_samp_factor = across;
    cinfo.comp_info[0].v_samp_factor = down;
    for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
}

void SetUp(jpeg_compress_struct& cinfo, const Bitmap32& picture, const JpegOptions& options, ScanLayout layout) {
    const int quality = options.quality;
    const JpegKind kind = options.kind;
    cinfo.image_width = static_cast<JDIMENSION>(picture.Width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.Height());
    cinfo.input_components = kind == JpegKind::Cmyk ? 4 : 3;
    cinfo.in_color_space = kind == JpegKind::Cmyk ? JCS_CMYK : JCS_RGB;
    // Reads in_color_space, so the input fields must be set before it. It also resets the other
    // parameters, so the adjustments must come after it.
    jpeg_set_defaults(&cinfo);
    // The input stays RGB with three bytes a pixel; libjpeg reduces it to brightness itself.
    if (kind == JpegKind::Grey) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (kind == JpegKind::Colour) SetSampling(cinfo, options.sampling);
    cinfo.restart_in_rows = options.restartRows;
    if (layout == ScanLayout::Progressive && options.scansStopShort) {
        // Static because cinfo keeps only the pointer, and libjpeg reads the scans after SetUp has
        // returned.
        static jpeg_scan_info scans[2];
        const int channels = cinfo.num_components;
        scans[0] = jpeg_scan_info{channels, {0, 1, 2, 0}, 0, 0, 0, 0};
        // Coefficients 1 to 63 of the first channel without their lowest bit. No later scan brings
        // that bit or the fine detail of the other channels.
        scans[1] = jpeg_scan_info{1, {0, 0, 0, 0}, 1, 63, 0, 1};
        cinfo.scan_info = scans;
        cinfo.num_scans = 2;
    } else if (layout == ScanLayout::Progressive) {
        jpeg_simple_progression(&cinfo);
    }
    if (layout == ScanLayout::OnePerChannel) {
        // Sequential, but each channel in a scan of its own.
        static jpeg_scan_info scans[3];
        // Coefficients 0 to 63 with no bit held back make each scan complete for its channel.
        for (int c = 0; c < 3; ++c) scans[c] = jpeg_scan_info{1, {c, 0, 0, 0}, 0, 63, 0, 0};
        cinfo.scan_info = scans;
        cinfo.num_scans = 3;
    }
}

}  // namespace

// The same size and seed give the same picture, as the noise is a fixed sequence in wrapping
// 32-bit arithmetic.
Bitmap32 MakeTestPicture(int width, int height, uint32_t seed) {
    Bitmap32 picture(width, height);
    uint32_t noise = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top four bits, 0 to 15, become a grain of -8 to 7, shared by the three colours.
            const int grain = static_cast<int>(noise >> 28) - 8;
            int r = 40 + 160 * x / std::max(width, 1) + grain;
            int g = 60 + 140 * y / std::max(height, 1) + grain;
            int b = 200 - 120 * (x + y) / std::max(width + height, 1) + grain;
            // Hard-edged shapes: a diagonal band and a grid of dark squares.
            if (std::abs((x - y) % 97) < 6) r += 60, g += 60, b += 60;
            // Squares of 12 pixels in cells of 24, where the cell's column and row add up to a
            // multiple of 5, such as (0, 0) and (2, 3).
            if ((x / 24 + y / 24) % 5 == 0 && x % 24 < 12 && y % 24 < 12) r -= 50, g -= 50, b -= 30;
            // The band can lift red to 199 + 7 + 60 = 266, which without the clamp would spill
            // into the alpha bits.
            row[x] = 0xFF000000u | (Clamp255(r) << 16) | (Clamp255(g) << 8) | Clamp255(b);
        }
    }
    return picture;
}

namespace {

// The whole compression; false when libjpeg failed. Nothing here lives past
// a failure's jump but what the caller owns.
bool Compress(jpeg_compress_struct& cinfo, FixtureErrors& errors, const Bitmap32& picture, const JpegOptions& options,
              ScanLayout layout, std::vector<uint8_t>& row, unsigned char** buffer, unsigned long* size) {
    // Set before the first libjpeg call, as creating the object can already fail. After an error,
    // control comes back here with 1.
    if (setjmp(errors.jump) != 0) return false;
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    SetUp(cinfo, picture, options, layout);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        FillRow(picture, static_cast<int>(cinfo.next_scanline), options.kind, row);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

std::string Encode(const Bitmap32& picture, const JpegOptions& options, ScanLayout layout) {
    jpeg_compress_struct cinfo{};
    FixtureErrors errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpBack;
    errors.pub.output_message = Quiet;
    // Null and 0 make jpeg_mem_dest allocate the memory itself with malloc, hence std::free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Room for the widest case, four bytes a pixel for CMYK; the other kinds fill three quarters
    // of it.
    std::vector<uint8_t> row(static_cast<size_t>(picture.Width()) * 4);
    const bool made = Compress(cinfo, errors, picture, options, layout, row, &buffer, &size);
    std::string bytes = made ? std::string(reinterpret_cast<const char*>(buffer), size) : std::string();
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    if (!made) throw std::runtime_error("cannot make the test JPEG");
    return bytes;
}

}  // namespace

std::string EncodeJpeg(const Bitmap32& picture, int quality, JpegKind kind) {
    return Encode(picture, {quality, kind}, ScanLayout::One);
}

// scansStopShort has an effect only together with progressive, as SetUp looks at it in that layout
// alone.
std::string EncodeJpegWith(const Bitmap32& picture, const JpegOptions& options) {
    return Encode(picture, options, options.progressive ? ScanLayout::Progressive : ScanLayout::One);
}

std::string EncodeProgressiveJpeg(const Bitmap32& picture, int quality) {
    return Encode(picture, {quality, JpegKind::Colour}, ScanLayout::Progressive);
}

std::string EncodeOneScanPerChannelJpeg(const Bitmap32& picture, int quality) {
    return Encode(picture, {quality, JpegKind::Colour}, ScanLayout::OnePerChannel);
}

void WriteJpeg(const std::string& path, const Bitmap32& picture, int quality, JpegKind kind) {
    WriteWholeFile(path, EncodeJpeg(picture, quality, kind));
}

void WriteGeneratedJpeg(const std::string& path, int width, int height, JpegKind kind, int quality) {
    WriteJpeg(path, MakeTestPicture(width, height), quality, kind);
}

// Changes only the size the header states; the coded pixels stay as they are, so the two can
// disagree.
void PatchJpegFrameSize(std::string& jpeg, uint16_t width, uint16_t height) {
    // Segments after SOI: FF, marker, 2-byte length (which counts itself).
    size_t at = 2;
    // The last byte written is at + 8, so nine bytes must be there.
    while (at + 9 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
        const uint8_t marker = static_cast<uint8_t>(jpeg[at + 1]);
        // C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditions).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Length (2), precision (1), then height and width, high byte first.
            jpeg[at + 5] = static_cast<char>(height >> 8), jpeg[at + 6] = static_cast<char>(height);
            jpeg[at + 7] = static_cast<char>(width >> 8), jpeg[at + 8] = static_cast<char>(width);
            return;
        }
        // The marker's two bytes are not in the length: a length of 16 moves on by 18.
        at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
    }
    throw std::runtime_error("no frame header in the JPEG");
}

// A TIFF header and a directory of one entry, 26 bytes in either byte order. The string lengths
// are spelt out because the zero bytes would otherwise end the text.
std::string ExifOrientationBlock(int orientation, bool bigEndian) {
    const char value = static_cast<char>(orientation);
    if (bigEndian)
        return std::string(
                   "MM\x00\x2A\x00\x00\x00\x08"         // header, first directory at 8
                   "\x00\x01"                           // one entry
                   "\x01\x12\x00\x03\x00\x00\x00\x01",  // 0x0112 orientation, SHORT, count 1
                   18) +
               std::string("\x00", 1) + value +
               std::string(
                   "\x00\x00"
                   "\x00\x00\x00\x00",
                   6);
    // With the low byte first the value comes right behind the count, and zeros fill the rest of
    // its four-byte field.
    return std::string(
               "II\x2A\x00\x08\x00\x00\x00"
               "\x01\x00"
               "\x12\x01\x03\x00\x01\x00\x00\x00",
               18) +
           value +
           std::string(
               "\x00\x00\x00"
               "\x00\x00\x00\x00",
               7);
}

std::string WithExifBlock(const std::string& jpeg, const std::string& block) {
    // Counts itself, the six bytes of the Exif mark and the block, but not the marker: 26 bytes
    // give 34. It must fit 16 bits, so block may hold 65527 bytes at most.
    const size_t length = 2 + 6 + block.size();
    std::string segment = "\xFF\xE1";
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += std::string("Exif\x00\x00", 6) + block;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

}  // namespace orlenta::test
