// The analysis of one small picture as Start runs it, from the fitting to
// the badge. The first four bytes give the width and height (1 to 200
// pixels each); the rest are the pixels, repeated to fill the picture.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "batch/PictSt.h"
#include "imaging/load/PictureLoader.h"
#include "util/Errors.h"

namespace {

using namespace orlenta;

constexpr int kLongestSide = 200;

int SideFrom(const uint8_t* bytes) { return 1 + (bytes[0] | bytes[1] << 8) % kLongestSide; }

void FillPixels(Bitmap32& bitmap, const uint8_t* data, size_t size) {
    uint32_t* pixels = bitmap.Bits();
    const size_t count = static_cast<size_t>(bitmap.Width()) * bitmap.Height();
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel = 0xFF000000u;
        for (int byte = 0; byte < 3 && size > 0; ++byte, at = (at + 1) % size)
            pixel |= static_cast<uint32_t>(data[at]) << (8 * byte);
        pixels[i] = pixel;
    }
}

void Analyse(TSharpPic& pic) {
    pic.ThumbBitmap->SetSize(pic.ThumbWidth, pic.ThumbHeight);
    pic.WorkBitmap->SetSize(pic.WorkWidth, pic.WorkHeight);
    pic.MapBitmap->SetSize(pic.WorkWidth, pic.WorkHeight);
    FitPicture(*pic.SourceBitmap, *pic.WorkBitmap);
    FitPicture(*pic.WorkBitmap, *pic.ThumbBitmap);
    pic.ComputeScores();
    pic.SmoothScores(pic.SmoothPasses);
    pic.DrawMap();
    pic.DrawBadge(pic.MeanScore);
}

// What every finished analysis must satisfy, whatever the pixels.
void CheckResults(const TSharpPic& pic) {
    const Bitmap32& source = *pic.SourceBitmap;
    if (pic.WorkBitmap->Width() > source.Width() || pic.WorkBitmap->Height() > source.Height())
        std::abort();  // enlarged
    if (pic.ThumbBitmap->Width() > 96 || pic.ThumbBitmap->Height() > 96) std::abort();
    if (!std::isfinite(pic.MeanScore)) std::abort();
    if (pic.Cells.Rows() != static_cast<int>(pic.RowCentres.size()) ||
        pic.Cells.Columns() != static_cast<int>(pic.ColumnCentres.size()))
        std::abort();
    for (const CellSample& cell : pic.Cells)
        if (!std::isfinite(cell.Score)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orlenta::fuzz::StartQtOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return -1;
    TSharpPic pic;
    pic.ThumbWidth = pic.ThumbHeight = 96;
    pic.WorkWidth = 1200;
    pic.WorkHeight = 900;
    pic.SourceBitmap = std::make_unique<Bitmap32>(SideFrom(data), SideFrom(data + 2));
    FillPixels(*pic.SourceBitmap, data + 4, size - 4);
    try {
        Analyse(pic);
    } catch (const orlenta::Error&) {
        return 0;  // a refusal with a message is a sound answer
    }
    CheckResults(pic);
    return 0;
}
