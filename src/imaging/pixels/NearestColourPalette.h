#pragma once
// A palette that answers which of its entries lies nearest to a colour, for
// the bitmaps of 8 bits or less whose pixels are palette indices. Nearest means the smallest sum
// of squared red, green and blue differences; of equally near entries the
// lowest index wins, so an exact match always returns its (first) entry.
#include <cstdint>
#include <vector>

namespace orlenta {

// One entry as a logical palette stores it: red, green, blue, flags.
struct PaletteEntry {
    uint8_t red = 0, green = 0, blue = 0, flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

class NearestColourPalette {
public:
    explicit NearestColourPalette(std::vector<PaletteEntry> entries);
    // Colour: 0x00BBGGRR (the top byte is ignored). 0 for an empty palette.
    int NearestIndex(uint32_t colour) const;
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<PaletteEntry> entries_;
};

}  // namespace orlenta
