#include "tools/score/PictureReport.h"

#include <QFile>

#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "analysis/table/ExportStat.h"
#include "batch/PictSt.h"
#include "tools/score/JobRunner.h"
#include "tools/score/PngExport.h"
#include "tools/score/SidecarWrite.h"
#include "util/Parallel.h"
#include "util/Errors.h"

namespace orlenta::score {

namespace {

constexpr int kThumbSide = 96;
constexpr int kWorkWidth = 1200;
constexpr int kWorkHeight = 900;

void Prepare(TSharpPic& pic, const std::string& path, bool picturesWanted) {
    // The work picture, the map and the thumbnail are made only to be
    // exported; the scores and the map's counts never need them.
    pic.ScoresOnly = !picturesWanted;
    pic.ThumbWidth = kThumbSide;
    pic.ThumbHeight = kThumbSide;
    pic.WorkWidth = kWorkWidth;
    pic.WorkHeight = kWorkHeight;
    pic.FileName = QFile::decodeName(QByteArray::fromStdString(path));
    // A name that is not valid UTF-8 would not survive the trip through
    // FileName; the bytes as typed always open the file.
    pic.SystemFileName = path;
    pic.State.Set(kStateWait);
}

// How many of the N bytes at Bytes are Value: 16 at a time, each lane
// counting up to 255 matches before its count is added up.
int64_t CountByte(const uint8_t* bytes, size_t n, uint8_t value) {
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    constexpr size_t kLanes = sizeof(Bytes16), kRounds = 255;
    const Bytes16 wanted = Bytes16{} + value;
    int64_t count = 0;
    size_t i = 0;
    while (i + kLanes <= n) {
        Bytes16 lanes = {};
        for (size_t round = 0; round < kRounds && i + kLanes <= n; ++round, i += kLanes) {
            Bytes16 block;
            std::memcpy(&block, bytes + i, kLanes);
            lanes -= reinterpret_cast<Bytes16>(block == wanted);  // a match compares as all ones: -1
        }
        for (size_t lane = 0; lane < kLanes; ++lane) count += lanes[lane];
    }
    for (; i < n; ++i) count += bytes[i] == value;
    return count;
}

// The map paints the inner cells only; the edge cells are not counted.
MapCellCounts CountMapCells(const TSharpPic& pic) {
    InnerShades made;
    const InnerShades* inner = &pic.MapShades;
    if (!inner->Cover(pic.Cells)) {
        made = InnerShadesOf(pic.Cells, AnalysisThreads());
        inner = &made;
    }
    const auto& shades = inner->shades;
    const int64_t green = CountByte(shades.data(), shades.size(), 0);
    const int64_t yellow = CountByte(shades.data(), shades.size(), 1);
    MapCellCounts counts;
    counts.green = green;
    counts.yellow = yellow;
    counts.red = static_cast<int64_t>(inner->shades.size()) - green - yellow;
    return counts;
}

void FillReport(PictureReport& report, const TSharpPic& pic) {
    report.width = pic.SourceWidth;
    report.height = pic.SourceHeight;
    report.columns = static_cast<int>(pic.ColumnCentres.size());
    report.rows = static_cast<int>(pic.RowCentres.size());
    report.mean = pic.MeanScore;
    report.cells = CountMapCells(pic);
}

// Runs Step; a failure becomes the report's error (the first one counts).
// Start names the picture in its own errors; the other steps do not.
template <class Step>
bool Guarded(PictureReport& report, bool namesPicture, Step step) {
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
        if (report.Ok()) report.error = report.path + ": there is not enough memory to analyse this picture";
    } catch (const std::exception& e) {
        if (report.Ok()) report.error = namesPicture ? e.what() : report.path + ": " + e.what();
    }
    return false;
}

void Analyse(TSharpPic& pic, PictureReport& report, bool picturesWanted) {
    Prepare(pic, report.path, picturesWanted);
    pic.Start();
    // Start gives up quietly when the run is being stopped.
    if (pic.State != kStateFinish) throw Error(report.path + ": the analysis was stopped");
}

}  // namespace

PictureReport ScorePicture(const std::string& path, size_t index, const JobSettings& settings,
                           Turnstile& statTurns) {
    PictureReport report;
    report.path = path;
    std::unique_ptr<TSharpPic> pic;  // its temporary files go with it
    const bool analysed = Guarded(report, true, [&] {
        pic = std::make_unique<TSharpPic>();
        Analyse(*pic, report, !settings.mapDir.empty());
    });
    if (settings.statFile) {
        Turnstile::Pass turn(statTurns, index);  // failed pictures pass too, or the rest would wait
        if (analysed) Guarded(report, false, [&] { ExportStat(*pic, *settings.statFile); });
    }
    if (report.Ok() && Guarded(report, false, [&] { FillReport(report, *pic); })) {
        if (!settings.mapDir.empty())
            Guarded(report, false, [&] { WritePicturePngs(*pic, settings.mapDir, index, path); });
        if (settings.xmp && report.Ok()) report.sidecar = WriteSidecar(path, report.mean, settings.rejectBelow);
    }
    if (pic) pic->Compact();
    return report;
}

}  // namespace orlenta::score
