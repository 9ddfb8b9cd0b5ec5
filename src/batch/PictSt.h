#pragma once
// One picture of the batch (TSharpPic): its file name, its processing state,
// the buffers that the analysis works on and the results the window shows.
// The analysis stages are methods too, each handing the record's fields to
// the stage function of the same name under analysis/. Start runs on the
// worker; construction and destruction on the main thread.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/badge/DrawBadge.h"
#include "analysis/grid/CellGrid.h"
#include "analysis/grid/Grid.h"
#include "analysis/map/FullSizeMap.h"
#include "analysis/map/MapBase.h"
#include "analysis/map/MapShades.h"
#include "analysis/spot/SharpSpot.h"
#include "batch/PictureFiles.h"
#include "batch/StateText.h"
#include "batch/StopFlag.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/Dib.h"
#include "imaging/bitmap/Orientation.h"
#include "util/AnalysisOptions.h"
#include "util/FileIdentity.h"

namespace orlenta {

struct FollowedRows;
class TQuickPixels;

class TSharpPic {
public:
    TSharpPic();
    ~TSharpPic();  // deletes the two temporary files
    TSharpPic(const TSharpPic&) = delete;
    TSharpPic& operator=(const TSharpPic&) = delete;

    // The whole analysis of one picture (worker thread). FirstStageDone,
    // when given, is called once the picture has been read and scored and
    // its full-size pixels are gone (on the worker, under Lock); a picture
    // that fails or stops before that does not call it. It may wait.
    void Start(const std::function<void()>& firstStageDone = {});
    // Releases the large buffers once the results are on disk.
    void Compact();

    // Analysis stages. The grid is made once per picture, from the size of
    // SourceBitmap, and every stage after it reads that grid.
    void BuildGrid();
    void SampleBlurPass(int pass);
    // BuildGrid, then the features, the scores and the mean.
    void ComputeScores();
    // The scores of the grid BuildGrid made, smoothed SmoothPasses times, as
    // ComputeScores and SmoothScores(SmoothPasses) leave them, in one walk
    // down the grid; source rows are read only once published in
    // SourceRows (the picture is still being decoded; RowsAbandoned when
    // its rows stop), and released once the scores no longer need them.
    void ComputeAndSmoothScores(const FollowedRows& sourceRows);
    void SmoothScores(int passes);
    void DrawMap();
    void DrawBadge(double mean);

    // The grid of BuildGrid, as the stages read it.
    GridLines Grid() const { return {RowCentres, ColumnCentres, GridStep}; }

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
    // How Start runs (threads, fast or reference); the same results either
    // way. Set by whoever adds the picture, from its program's options.
    AnalysisOptions Options;
    // Only the scores and what is made of them (the grid, the mean, the
    // map's shades), none of the pictures the window shows: no work
    // picture, map or thumbnail, and no temporary files. For the scoring
    // tool when it exports no pictures.
    bool ScoresOnly = false;
    // The size of the picture as loaded, kept by Start after SourceBitmap
    // is gone; 0 until it has loaded one.
    int32_t SourceWidth = 0;
    int32_t SourceHeight = 0;
    // The file the source pixels were read from, as it was then: whatever
    // reads the picture again (the loupe) tells by it whether the file still
    // holds the picture analysed.
    FileIdentity SourceIdentity;
    // How the camera held the picture (EXIF, 1 to 8; 1 when the file says
    // nothing), read by Start. The analysis works on the pixels as stored;
    // the work picture, the map and the thumbnail are turned upright.
    int32_t Orientation = 1;
    // Why the orientation could not be read (a damaged EXIF block); the
    // picture is analysed all the same, as stored.
    std::string OrientationWarning;
    // The sharp spot (see analysis/spot/SharpSpot.h) and where it lies in
    // the picture as the camera was held, in its full-size pixels; and the
    // share of the inner cells that the map paints green. Set by Start once
    // the scores are smoothed.
    SharpSpot Sharpest;
    PixelRect SharpestRect;
    double SharpShare = 0.0;
    // The map at 100 % for the loupe, kept after Compact; set by Start
    // before "Finish" (not for ScoresOnly) and never changed after, so the
    // window and its readers share it without a lock. Null when there was no
    // memory for it: the loupe then shows the photo alone.
    std::shared_ptr<const FullSizeMap> FullMap;
    // The map's fit without its squares, made with the work picture from
    // the grid of BuildGrid; only between the reading of the picture and
    // DrawMap, and only when the picture was read while it was analysed.
    std::unique_ptr<MapBaseSums> MapBase;
    // From SmoothScores to the next grid; nothing else changes the scores
    // in between.
    InnerShades MapShades;

    // Held by Start for its whole run and by the window's actions on this
    // picture (its placeholder slot, Delete, Rename), so that they never
    // overlap.
    std::mutex Lock;
};

// The training table's rows of Picture (see the analysis's ExportStat).
void ExportStat(TSharpPic& picture, const std::string& tableName);

}  // namespace orlenta
