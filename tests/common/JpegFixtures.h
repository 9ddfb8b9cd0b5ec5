#pragma once
// Small JPEG files made on the spot, with libjpeg directly (not with the
// program's own writer), so that tests of anything that reads pictures can
// make their input without stored sample files.
//
//   Bitmap32 picture = MakeTestPicture(64, 48);
//   WriteJpeg(folder.File("a.jpg"), picture);                      // colour, quality 90
//   WriteJpeg(folder.File("g.jpg"), picture, 75, JpegKind::Grey);  // one channel
//   WriteGeneratedJpeg(folder.File("big.jpg"), 6000, 4000);        // photo-like content
//
// Every function throws std::runtime_error when it cannot do its work.
#include <cstdint>
#include <string>

#include "imaging/bitmap/Bitmap32.h"

namespace orlenta::test {

enum class JpegKind {
    Colour,  // three channels, YCbCr, chroma halved both ways (what cameras write)
    Grey,    // one channel: the luma of the picture
    Cmyk,    // four channels: C = 255 - red, M = 255 - green, Y = 255 - blue, K = 0
};

// A deterministic, opaque, photo-like picture: smooth colour gradients, a few
// hard-edged shapes and fine noise. The same arguments give the same pixels.
Bitmap32 MakeTestPicture(int width, int height, uint32_t seed = 1);

// The JPEG file of Picture at Quality (1 .. 100), as bytes.
std::string EncodeJpeg(const Bitmap32& picture, int quality = 90, JpegKind kind = JpegKind::Colour);

// The same picture as a progressive JPEG (three channels, YCbCr), whose
// scans each refine the whole picture.
std::string EncodeProgressiveJpeg(const Bitmap32& picture, int quality = 90);

// The same picture as a sequential JPEG (three channels, YCbCr) that holds
// each channel in a scan of its own.
std::string EncodeOneScanPerChannelJpeg(const Bitmap32& picture, int quality = 90);

// How a colour JPEG samples its chroma against its luma.
enum class JpegSampling {
    H2V2,  // 4:2:0, halved both ways
    H2V1,  // 4:2:2, halved across
    H1V2,  // 4:4:0, halved down
    H1V1,  // 4:4:4, full
};

struct JpegOptions {
    int quality = 90;
    JpegKind kind = JpegKind::Colour;
    JpegSampling sampling = JpegSampling::H2V2;  // colour only
    bool progressive = false;                    // colour or grey
    int restartRows = 0;                         // a restart marker every so many MCU rows (0: none)
    // Progressive only: scans that stop short, as a file cut after its
    // first scans but with its end marker: the DC in full, the luma's AC
    // at half precision (the last bit never sent), the chroma's AC never.
    bool scansStopShort = false;
};

// The JPEG file of Picture made as Options say.
std::string EncodeJpegWith(const Bitmap32& picture, const JpegOptions& options);

// EncodeJpeg's bytes written to Path.
void WriteJpeg(const std::string& path, const Bitmap32& picture, int quality = 90, JpegKind kind = JpegKind::Colour);

// MakeTestPicture(Width, Height) written to Path as a JPEG.
void WriteGeneratedJpeg(const std::string& path, int width, int height, JpegKind kind = JpegKind::Colour,
                        int quality = 90);

// Rewrites the size in the frame header (the first SOFn segment) of Jpeg:
// a file whose header claims a size its data does not have.
void PatchJpegFrameSize(std::string& jpeg, uint16_t width, uint16_t height);

// The TIFF structure of an EXIF block holding one entry, the orientation
// (a SHORT of value Orientation), in Intel or Motorola byte order.
std::string ExifOrientationBlock(int orientation, bool bigEndian = false);
// Jpeg with an APP1 segment holding "Exif\0\0" and Block right after its
// start marker.
std::string WithExifBlock(const std::string& jpeg, const std::string& block);

}  // namespace orlenta::test
