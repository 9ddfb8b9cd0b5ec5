#include "analysis/grid/Grid.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"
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

bool GridFits(int width, int height, int step) {
    return step > 0 && CentreCount(width, step) >= 0 && CentreCount(height, step) >= 0;
}

void BuildGrid(int width, int height, int step, std::vector<int32_t>& rowCentres, std::vector<int32_t>& columnCentres,
               CellGrid& cells) {
    if (step <= 0) throw RangeError("The sampling grid step must be positive");
    if (!GridFits(width, height, step))
        throw RangeError("The picture is too small to analyse (" + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels)");
    columnCentres = Centres(CentreCount(width, step), step);
    rowCentres = Centres(CentreCount(height, step), step);
    cells.Resize(static_cast<int>(rowCentres.size()), static_cast<int>(columnCentres.size()));
}

// The blur copy reads back as 0x00BBGGRR, the source as 0xAARRGGBB: the
// channels are paired by colour, not by byte position.
void SampleBlurPass(const Dib* blurred, const TQuickPixels& blurPixels, const Bitmap32& source,
                    const std::vector<int32_t>& rowCentres, const std::vector<int32_t>& columnCentres, CellGrid& cells,
                    int pass) {
    if (pass < 0 || pass > 2) throw RangeError("Blur pass " + std::to_string(pass) + " does not exist");
    const int rows = static_cast<int>(rowCentres.size());
    const int columns = static_cast<int>(columnCentres.size());
    const int first = 3 * pass;
    // The 24-bit copy is read straight from its rows, as the accessor reads
    // it (blue, green, red in memory become 0x00BBGGRR), without an indirect
    // call per cell.
    const bool direct = blurred && blurred->Format() == PixelFormat::Bits24;
    for (int k = 0; k < rows; ++k) {
        const int y = rowCentres[k];
        CellSample* row = cells[k];
        const uint8_t* blurRow = direct ? blurred->ScanLine(y) : nullptr;
        for (int i = 0; i < columns; ++i) {
            const int x = columnCentres[i];
            const uint8_t* p = direct ? blurRow + 3 * x : nullptr;
            const uint32_t blurredColour =
                direct ? uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16 : blurPixels.GetPixel(x, y);
            const uint32_t colour = source.Pixel(x, y);
            uint8_t* d = row[i].dRGB;
            d[first + 0] = static_cast<uint8_t>(ChannelDifference(blurredColour, colour >> 16));
            d[first + 1] = static_cast<uint8_t>(ChannelDifference(blurredColour >> 8, colour >> 8));
            d[first + 2] = static_cast<uint8_t>(ChannelDifference(blurredColour >> 16, colour));
        }
    }
}

}  // namespace orlenta
