// The sampling grid over the full-size picture and the blur-difference
// features recorded at its centres.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/PictSt.h"
#include "imaging/pixels/UQPixels.h"
#include "util/Errors.h"

namespace orlenta {

namespace {

// One fewer centre than whole strips: the last strip stays a margin, so the
// blur's reach never runs a centre into the far edge.
int CentreCount(int extent, int step) { return extent / step - 1; }

std::vector<int32_t> Centres(int count, int step) {
    std::vector<int32_t> centres(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) centres[i] = i * step + step / 2;
    return centres;
}

int ChannelDifference(uint32_t a, uint32_t b) {
    return std::abs(static_cast<int>(a & 255u) - static_cast<int>(b & 255u));
}

}  // namespace

std::vector<int32_t> GridCentres(int extent, int step) {
    return step > 0 ? Centres(std::max(CentreCount(extent, step), 0), step) : std::vector<int32_t>{};
}

Spans MapSquareSpans(const std::vector<int32_t>& centres, int step) {
    const int half = step / 2;
    Spans spans;
    for (size_t i = 1; i + 1 < centres.size(); ++i) spans.emplace_back(centres[i] - half, centres[i] + half);
    return spans;
}

void TSharpPic::BuildGrid() {
    if (!SourceBitmap) throw AssertionError("There is no picture to analyse");
    if (GridStep <= 0) throw RangeError("The sampling grid step must be positive");
    const int width = SourceBitmap->Width();
    const int height = SourceBitmap->Height();
    const int columns = CentreCount(width, GridStep);
    const int rows = CentreCount(height, GridStep);
    if (columns < 0 || rows < 0)
        throw RangeError("The picture is too small to analyse (" + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels)");
    ColumnCentres = Centres(columns, GridStep);
    RowCentres = Centres(rows, GridStep);
    Cells.Resize(rows, columns);
    MapShades = {};
}

// The blur copy reads back as 0x00BBGGRR, the source as 0xAARRGGBB: the
// channels are paired by colour, not by byte position.
void TSharpPic::SampleBlurPass(int pass) {
    if (pass < 0 || pass > 2) throw RangeError("Blur pass " + std::to_string(pass) + " does not exist");
    if (!BlurPixels || !SourceBitmap) throw AssertionError("The blur copy is not ready for sampling");
    const int rows = static_cast<int>(RowCentres.size());
    const int columns = static_cast<int>(ColumnCentres.size());
    const int first = 3 * pass;
    // The 24-bit copy is read straight from its rows, as the accessor reads
    // it (blue, green, red in memory become 0x00BBGGRR), without an indirect
    // call per cell.
    const bool direct = BlurBitmap && BlurBitmap->Format() == PixelFormat::Bits24;
    for (int k = 0; k < rows; ++k) {
        const int y = RowCentres[k];
        CellSample* row = Cells[k];
        const uint8_t* blurRow = direct ? BlurBitmap->ScanLine(y) : nullptr;
        for (int i = 0; i < columns; ++i) {
            const int x = ColumnCentres[i];
            const uint8_t* p = direct ? blurRow + 3 * x : nullptr;
            const uint32_t blurred = direct ? uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16
                                            : BlurPixels->GetPixel(x, y);
            const uint32_t source = SourceBitmap->Pixel(x, y);
            uint8_t* d = row[i].dRGB;
            d[first + 0] = static_cast<uint8_t>(ChannelDifference(blurred, source >> 16));
            d[first + 1] = static_cast<uint8_t>(ChannelDifference(blurred >> 8, source >> 8));
            d[first + 2] = static_cast<uint8_t>(ChannelDifference(blurred >> 16, source));
        }
    }
}

}  // namespace orlenta
