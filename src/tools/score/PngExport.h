#pragma once
// The map and the thumbnail of an analysed picture as PNG files.
#include <cstddef>
#include <string>

namespace orlenta {
class TSharpPic;
}

namespace orlenta::score {

// Writes MapBitmap to "<Index + 1>-<base name of Path>.map.png" and
// ThumbBitmap to "...thumb.png" in Folder. The number keeps two arguments
// with the same base name apart. An existing file is never replaced: that
// fails (InOutError) and neither file is left behind.
void WritePicturePngs(const TSharpPic& pic, const std::string& folder, size_t index, const std::string& path);

// The two file names (without the folder) for argument Index and Path.
std::string PngBaseName(size_t index, const std::string& path);

}  // namespace orlenta::score
