#pragma once
// The formats that the decoders' target feeds: the first byte of an input
// picks one, or ORLENTA_FUZZ_FORMAT names it. Shared with the seed
// generator, which must pick the same ones; Extension is the name's ending
// the loader knows each format by.
#include <cstddef>
#include <string_view>

#include "imaging/load/FormatDecoders.h"

namespace orlenta::fuzz {

struct OwnFormat {
    std::string_view name;
    std::string_view extension;
    PictureFormat format;
};

inline constexpr OwnFormat kOwnFormats[] = {
    {"targa", "tga", PictureFormat::Targa},
    {"autodesk", "cel", PictureFormat::Autodesk},
    {"photoshop", "psd", PictureFormat::Photoshop},
    {"paintshop", "psp", PictureFormat::PaintShopPro},
    {"eps", "eps", PictureFormat::Eps},
    {"pcx", "pcx", PictureFormat::Pcx},
    {"sgi", "sgi", PictureFormat::Sgi},
    {"rla", "rla", PictureFormat::AliasWavefront},
    {"pcd", "pcd", PictureFormat::PhotoCd},
    {"cut", "cut", PictureFormat::DrHalo},
};
inline constexpr size_t kOwnFormatCount = std::size(kOwnFormats);

}  // namespace orlenta::fuzz
