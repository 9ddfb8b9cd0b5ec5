#pragma once
// Which picture format a file holds, told from its first bytes in a fixed
// order (the first format that accepts the file wins), or from its
// extension when no header is recognised.
#include <string>

#include "imaging/load/FileBytes.h"

namespace orlenta {

// In probe order. Dr. Halo pictures start with nothing but their size, so
// they are only ever known by their extension.
enum class PictureFormat {
    Unknown,
    Targa,
    Tiff,
    Eps,
    Pcx,
    AliasWavefront,
    Sgi,
    Photoshop,
    Netpbm,
    Autodesk,
    PhotoCd,
    Gif,
    DrHalo,
    PaintShopPro,
    Png,
};

// The first format, in probe order, whose header File begins with.
PictureFormat ProbeFormat(const FileBytes& file);

// The format registered for Extension (lower case, without the dot).
PictureFormat FormatOfExtension(const std::string& extension);

// True when File is long enough to hold Format's signature and does not: a
// file only named after the format. Formats without a signature (Targa,
// Dr. Halo) never lack one, and a file cut before its signature's place is
// left to the decoder, which calls it damaged.
bool LacksFormatMark(PictureFormat format, const FileBytes& file);

// True for a Truevision header that is consistent in every field the format
// fixes (it has no signature; the 2.0 footer is optional).
bool LooksLikeTarga(const FileBytes& file);

}  // namespace orlenta
