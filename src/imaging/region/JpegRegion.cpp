#include "imaging/region/JpegRegion.h"

#include <algorithm>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Orientation.h"
#include "imaging/codec/JpegDecoder.h"
#include "imaging/region/PictureRegion.h"

namespace orlenta {

namespace {

// The columns to ask the library for. It begins a cropped row at the edge
// of an MCU, and there its smooth chroma upsampling takes the neighbour
// beyond the edge for a copy of the edge sample, as at the picture's own
// edge; likewise at the crop's right end. One MCU more on each side keeps
// that away from the wanted columns, and keeps each channel's cropped row
// wide enough (above two samples) for the smooth upsampling to be used
// at all.
void WidenColumns(const PixelRect& stored, int group, int pictureWidth, int& left, int& width) {
    left = std::max(stored.x - group, 0);
    width = std::min(stored.Right() + group, pictureWidth) - left;
}

}  // namespace

bool ReadJpegUprightRegion(const std::string& path, int orientation, const PixelRect& upright, Bitmap32& out,
                           FileIdentity* identity) {
    JpegSource source(path);
    if (!source.StartThirtyTwoBit()) return false;
    const JpegFrame frame = source.Frame();
    const bool swaps = ValidOrientation(orientation) && SwapsSides(orientation);
    const PixelRect wanted = ClipRect(upright, swaps ? frame.height : frame.width, swaps ? frame.width : frame.height);
    if (wanted.Empty()) {
        out.SetSize(0, 0);
        if (identity) *identity = source.Identity();
        return true;
    }
    const PixelRect stored = StoredRect(wanted, orientation, frame.width, frame.height);
    JpegDecoder& decoder = source.Decoder();
    if (!decoder.CoefficientsComplete()) return false;
    int left = 0, width = 0;
    WidenColumns(stored, decoder.ColumnGroup(), frame.width, left, width);
    if (width < frame.width && !decoder.CropColumns(left, width)) return false;
    if (!decoder.SkipRows(stored.y)) return false;
    Bitmap32 band(width, stored.height);
    const auto rowOf = [&band, &stored](int y) { return reinterpret_cast<JSAMPROW>(band.ScanLine(y - stored.y)); };
    if (!decoder.ReadRowsTo(stored.Bottom(), rowOf) || !source.Unchanged()) return false;
    CopyRect(band, {stored.x - left, 0, stored.width, stored.height}, out);
    TurnUpright(out, orientation);
    if (identity) *identity = source.Identity();
    return true;
}

}  // namespace orlenta
