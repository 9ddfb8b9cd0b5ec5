#pragma once
// The file extensions that the picture-loader target gives its input: the
// first byte of an input picks one. Shared with the seed generator, which
// must pick the same ones.
#include <cstddef>
#include <string_view>

namespace orlenta::fuzz {

inline constexpr std::string_view kLoaderExtensions[] = {
    "bin",  "jpg",  "png", "bmp", "gif", "tif", "tga", "webp", "ppm", "pgm", "pbm", "ico", "xpm", "xbm", "cur",
    "wbmp", "icns", "jp2", "svg", "dds", "pcx", "psd", "eps",  "psp", "cel", "sgi", "rla", "pcd", "cut"};
inline constexpr size_t kLoaderExtensionCount = std::size(kLoaderExtensions);

}  // namespace orlenta::fuzz
