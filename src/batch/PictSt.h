#pragma once
// One picture of the batch (TSharpPic): its file name, its processing state,
// the buffers that the analysis works on and the results the window shows.
// The analysis stages are methods too; each lives in its own file under
// analysis/. Start runs on the worker; construction and destruction on the
// main thread.
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/resample/FastResampler.h"
#include "imaging/codec/JPEG_IO.h"
#include "util/PackedDouble.h"
#include "util/ZeroedBuffer.h"

namespace orlenta {

struct FollowedRows;
class TQuickPixels;

// One cell of the sampling grid.
struct CellSample {
    // 3 * pass + channel: |blurred (pass + 1 times) - source|, channel 0 red,
    // 1 green, 2 blue.
    uint8_t dRGB[9] = {};
    uint8_t B = 0, G = 0, R = 0;  // the source colour at the cell centre
    PackedDouble Score;           // 0.0 until scored
};
static_assert(sizeof(CellSample) == 20, "a cell packs its score right after its twelve bytes");

// Cells[row][column] over one block of memory; no rows when empty.
class CellGrid {
public:
    void Resize(int rows, int columns);  // all fields zero
    void Clear() { Resize(0, 0); }
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    size_t Count() const { return cells_.size(); }
    bool Empty() const { return cells_.empty(); }
    CellSample* operator[](int row) { return cells_.data() + static_cast<size_t>(row) * columns_; }
    const CellSample* operator[](int row) const {
        return cells_.data() + static_cast<size_t>(row) * columns_;
    }
    CellSample* begin() { return cells_.data(); }
    CellSample* end() { return cells_.data() + cells_.size(); }
    const CellSample* begin() const { return cells_.data(); }
    const CellSample* end() const { return cells_.data() + cells_.size(); }

private:
    int rows_ = 0;
    int columns_ = 0;
    ZeroedBuffer<CellSample> cells_;  // fresh zero pages: no filling of megabytes
};

// The map's fit without its squares, made while the picture is read (the
// rows are at hand then): DrawMap adds the squares' share once the scores
// are known, instead of reading the whole picture again.
struct MapBaseSums {
    int sourceWidth = 0, sourceHeight = 0;
    int boxWidth = 0, boxHeight = 0;  // the box the picture was fitted into
    Spans rows, columns;              // the squares' rows and columns in the picture
    FitSums sums;
};

// The map colour (an index into kMapShadeColours) of every inner cell after
// the smoothing, row by row: made by the smoothing while it has the scores
// at hand, so that the map and the counts of its colours need not read the
// whole grid again. Rows and Columns count inner cells; empty when the
// smoothing did not make them.
struct InnerShades {
    int rows = 0, columns = 0;
    ZeroedBuffer<uint8_t> shades;
    // True when these are the shades of Cells' inner cells.
    bool Cover(const CellGrid& cells) const {
        return !shades.empty() && rows == cells.Rows() - 2 && columns == cells.Columns() - 2;
    }
    // Room for a shade of each of Cells' inner cells (false, and nothing,
    // without inner cells).
    bool SizeFor(const CellGrid& cells) {
        if (cells.Rows() < 3 || cells.Columns() < 3) return false;
        rows = cells.Rows() - 2;
        columns = cells.Columns() - 2;
        shades.Reset(static_cast<size_t>(rows) * static_cast<size_t>(columns));
        return true;
    }
};
// The shades of the inner cells of Cells from their scores as they are, on
// up to Threads threads (empty without inner cells).
InnerShades InnerShadesOf(const CellGrid& cells, int threads);

// The first badge of a run finds and loads its font, which takes longer
// than a picture's analysis on some systems: this does it ahead, on any
// thread, once the application object exists.
void PrepareBadgeFont();

// The centres of the sampling grid along a side of Extent pixels, Step
// apart: one fewer than the whole strips of Step pixels (none when even
// that is below one).
std::vector<int32_t> GridCentres(int extent, int step);
// The rows (or columns) of the map's squares along one side: one square
// per inner centre, from Step div 2 before it up to as far after it.
Spans MapSquareSpans(const std::vector<int32_t>& centres, int step);

// The five state texts, compared by their characters.
inline constexpr std::string_view kStateEmpty = "Empty";
inline constexpr std::string_view kStateWait = "Wait";
inline constexpr std::string_view kStateWorking = "Working";
inline constexpr std::string_view kStateFinish = "Finish";
inline constexpr std::string_view kStateShown = "Уже показано";

// A state text that one thread may write while another reads it: every read
// and write is indivisible.
class StateText {
public:
    StateText() : text_(kStateEmpty.data()) {}
    std::string_view Get() const { return text_.load(std::memory_order_acquire); }
    void Set(std::string_view state);  // one of the five texts
    bool operator==(std::string_view other) const { return Get() == other; }

private:
    std::atomic<const char*> text_;
};

// Set once when the main window is asked to close; read by both threads.
extern std::atomic<bool> StopRequested;

class TSharpPic {
public:
    TSharpPic();
    ~TSharpPic();  // deletes the two temporary files
    TSharpPic(const TSharpPic&) = delete;
    TSharpPic& operator=(const TSharpPic&) = delete;

    // The whole analysis of one picture (worker thread).
    void Start();
    // Releases the large buffers once the results are on disk.
    void Compact();

    // Analysis stages (analysis/*.cpp).
    void BuildGrid();
    void SampleBlurPass(int pass);
    // With SourceRows, source rows are read only once published there (the
    // picture is still being decoded; RowsAbandoned when its rows stop),
    // and released once the scores no longer need them. With SmoothPasses,
    // the scores come out as SmoothScores(SmoothPasses) would leave them
    // (the mean is the mean of the scores before).
    void ComputeScores(const FollowedRows* sourceRows = nullptr, int smoothPasses = 0);
    void SmoothScores(int passes);
    void DrawMap();
    void DrawBadge(double mean);

    std::unique_ptr<Bitmap32> SourceBitmap;
    std::unique_ptr<Dib> BlurBitmap;
    std::unique_ptr<TQuickPixels> BlurPixels;
    std::vector<int32_t> ColumnCentres;
    std::vector<int32_t> RowCentres;
    std::unique_ptr<Bitmap32> WorkBitmap;
    std::unique_ptr<Bitmap32> MapBitmap;
    CellGrid Cells;
    std::unique_ptr<Bitmap32> ThumbBitmap;
    std::string WorkFile;
    std::string MapFile;
    int32_t ThumbWidth = 0;
    int32_t ThumbHeight = 0;
    int32_t WorkWidth = 0;
    int32_t WorkHeight = 0;
    QString FileName;
    // The file system's bytes of the name when FileName cannot hold them
    // exactly (a name that is not valid in the system's encoding, typed on a
    // command line); empty: Start uses QFile::encodeName(FileName).
    std::string SystemFileName;
    StateText State;
    int32_t GridStep = 3;
    double MeanScore = 0.0;
    int32_t SmoothPasses = 3;
    // Only the scores and what is made of them (the grid, the mean, the
    // map's shades), none of the pictures the window shows: no work
    // picture, map or thumbnail, and no temporary files. For the scoring
    // tool when it exports no pictures.
    bool ScoresOnly = false;
    // The size of the picture as loaded, kept by Start after SourceBitmap
    // is gone; 0 until it has loaded one.
    int32_t SourceWidth = 0;
    int32_t SourceHeight = 0;
    // Only between the reading of the picture and DrawMap, and only when
    // the picture was read while it was analysed.
    std::unique_ptr<MapBaseSums> MapBase;
    // From SmoothScores to the next grid; nothing else changes the scores
    // in between.
    InnerShades MapShades;

    // Held by Start for its whole run and by the window's actions on this
    // picture (its placeholder slot, Delete, Rename), so that they never
    // overlap.
    std::mutex Lock;
};

// Loads the picture file Path into Dest: the JPEG reader first, the generic
// loader when it refuses. Dest is left empty (0 x 0) when nothing loads.
void ReadPictureFile(const std::string& path, Bitmap32& dest);
// The same, and says why no picture came out: Failure becomes empty when
// the picture loaded, else a clause in plain words for "<name>: " + Failure
// (from the generic loader, which tried last). Dest may then hold a part of
// a damaged picture.
void ReadPictureFile(const std::string& path, Bitmap32& dest, std::string& failure);
// Writes Source as a 24-bit JPEG of Quality (alpha dropped).
// Start writes its temporary files into names it has just taken
// exclusively (made empty where no file was, never through a link).
void WriteJpegFile(const std::string& path, const Bitmap32& source, int quality,
                   CreateMode mode = CreateMode::Replace);

}  // namespace orlenta
