#pragma once
// What orlenta-score reports about one picture, and how it gets it.
#include <cstdint>
#include <optional>
#include <string>

#include "util/AnalysisOptions.h"

namespace orlenta {
class Turnstile;
}  // namespace orlenta

namespace orlenta::score {

class MemoryShare;

// Inner cells of the grid by the colour the map gives their smoothed score.
struct MapCellCounts {
    int64_t green = 0;
    int64_t yellow = 0;
    int64_t red = 0;
};

// What --xmp did with the picture's sidecar.
struct SidecarReport {
    enum class Action { None, Written, Rejected, Kept, Failed };
    Action action = Action::None;
    std::string name;               // the sidecar
    std::optional<int> keptRating;  // Kept: the photographer's rating (none: not a number)
    std::string error;              // Failed: why, naming the sidecar
};

struct PictureReport {
    std::string path;   // the argument as typed
    std::string error;  // empty when the picture was analysed
    bool shortOfMemory = false;  // the error is a lack of memory
    int width = 0;      // the picture as loaded
    int height = 0;
    int orientation = 1;  // EXIF, 1 to 8: how the pictures made of it are turned
    std::string warning;  // something the picture's analysis did without
    int columns = 0;      // the sampling grid
    int rows = 0;
    double mean = 0.0;
    MapCellCounts cells;
    // The sharp spot's mean score and its rectangle in the upright picture's
    // pixels (found: false without cells), and the share of green cells.
    bool sharpestFound = false;
    double sharpest = 0.0;
    int sharpestX = 0, sharpestY = 0, sharpestWidth = 0, sharpestHeight = 0;
    double sharpShare = 0.0;
    SidecarReport sidecar;

    bool Ok() const { return error.empty(); }
};

// Whether the picture failed for lack of memory, as the failure's class
// said (std::bad_alloc or MemoryError), whatever its words.
bool ShortOfMemory(const PictureReport& report);

// The report of a picture for which not even the report could be made.
// Never throws: without the memory for the words it says only that.
PictureReport MemoryReport(const std::string& path) noexcept;

struct JobSettings {
    std::string mapDir;                   // empty: no PNG files
    std::optional<std::string> statFile;  // the training table
    bool xmp = false;
    std::optional<double> rejectBelow;
    AnalysisOptions analysis;
};

// Analyses the picture at Path (argument number Index, from 0), exports its
// training rows when asked (in the order of the indices, through
// StatTurns), writes its PNG files when asked, and releases it with its
// temporary files. A failure of the picture is the report's error.
// With Share, the picture is analysed as one of the pictures side by side,
// and once more alone when it found too little memory beside them.
PictureReport ScorePicture(const std::string& path, size_t index, const JobSettings& settings, Turnstile& statTurns,
                           MemoryShare* share = nullptr);

}  // namespace orlenta::score
