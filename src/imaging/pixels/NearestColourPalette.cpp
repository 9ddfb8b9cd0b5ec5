#include "imaging/pixels/NearestColourPalette.h"

#include <limits>
#include <utility>

namespace orlenta {

NearestColourPalette::NearestColourPalette(std::vector<PaletteEntry> entries) : entries_(std::move(entries)) {}

int NearestColourPalette::NearestIndex(uint32_t colour) const {
    const int red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < Count(); ++i) {
        const PaletteEntry& e = entries_[i];
        const int dr = e.red - red, dg = e.green - green, db = e.blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0) break;
        }
    }
    return best;
}

}  // namespace orlenta
