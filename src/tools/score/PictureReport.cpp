#include "tools/score/PictureReport.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "analysis/map/MapShades.h"
#include "analysis/table/ExportStat.h"
#include "batch/PictSt.h"
#include "tools/score/JobRunner.h"
#include "tools/score/PngExport.h"
#include "tools/score/SidecarWrite.h"
#include "util/Errors.h"
#include "util/Turnstile.h"

namespace orlenta::score {

namespace {

std::string MemoryText(const std::string& path) { return path + ": there is not enough memory to analyse this picture"; }

constexpr int kThumbSide = 96;
constexpr int kWorkWidth = 1200;
constexpr int kWorkHeight = 900;

void Prepare(TSharpPic& pic, const std::string& path, bool picturesWanted, const AnalysisOptions& options) {
    // The work picture, the map and the thumbnail are made only to be
    // exported; the scores and the map's counts never need them.
    pic.ScoresOnly = !picturesWanted;
    pic.Options = options;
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

// The map paints the inner cells only; the edge cells are not counted.
MapCellCounts CountMapCells(const TSharpPic& pic) {
    InnerShades made;
    const InnerShades* inner = &pic.MapShades;
    if (!inner->Cover(pic.Cells)) {
        made = InnerShadesOf(pic.Cells, pic.Options.threads);
        inner = &made;
    }
    const ShadeCounts shades = CountShades(*inner);
    MapCellCounts counts;
    counts.green = shades.green;
    counts.yellow = shades.yellow;
    counts.red = shades.red;
    return counts;
}

void FillReport(PictureReport& report, const TSharpPic& pic) {
    report.width = pic.SourceWidth;
    report.height = pic.SourceHeight;
    report.orientation = pic.Orientation;
    if (!pic.OrientationWarning.empty()) report.warning = report.path + ": " + pic.OrientationWarning;
    report.columns = static_cast<int>(pic.ColumnCentres.size());
    report.rows = static_cast<int>(pic.RowCentres.size());
    report.mean = pic.MeanScore;
    report.cells = CountMapCells(pic);
    report.sharpestFound = pic.Sharpest.found;
    report.sharpest = pic.Sharpest.score;
    report.sharpestX = pic.SharpestRect.x;
    report.sharpestY = pic.SharpestRect.y;
    report.sharpestWidth = pic.SharpestRect.width;
    report.sharpestHeight = pic.SharpestRect.height;
    report.sharpShare = pic.SharpShare;
}

// Runs Step; a failure becomes the report's error (the first one counts).
// Start names the picture in its own errors; the other steps do not.
template <class Step>
bool Guarded(PictureReport& report, bool namesPicture, Step step) {
    try {
        step();
        return true;
    } catch (const std::bad_alloc&) {
        if (report.Ok()) {
            report.shortOfMemory = true;
            report.error = MemoryText(report.path);
        }
    } catch (const std::exception& e) {
        if (report.Ok()) {
            report.shortOfMemory = dynamic_cast<const MemoryError*>(&e) != nullptr;
            report.error = namesPicture ? e.what() : report.path + ": " + e.what();
        }
    }
    return false;
}

void Analyse(TSharpPic& pic, PictureReport& report, bool picturesWanted, const AnalysisOptions& options) {
    Prepare(pic, report.path, picturesWanted, options);
    pic.Start();
    // Start gives up quietly when the run is being stopped.
    if (pic.State != kStateFinish) throw Error(report.path + ": the analysis was stopped");
}

}  // namespace

bool ShortOfMemory(const PictureReport& report) { return !report.Ok() && report.shortOfMemory; }

PictureReport MemoryReport(const std::string& path) noexcept {
    PictureReport report;
    report.shortOfMemory = true;
    try {
        report.path = path;
        report.error = MemoryText(path);
    } catch (const std::bad_alloc&) {
        // Short enough for the string's own room: it asks for no memory.
        report.error = "out of memory";
    }
    return report;
}

namespace {

PictureReport ScoreInTurn(const std::string& path, size_t index, const JobSettings& settings, Turnstile& statTurns,
                          MemoryShare* share, bool& turnTaken) {
    PictureReport report;
    report.path = path;
    std::unique_ptr<TSharpPic> pic;  // its temporary files go with it
    const auto analyse = [&] {
        pic.reset();
        pic = std::make_unique<TSharpPic>();
        Analyse(*pic, report, !settings.mapDir.empty(), settings.analysis);
    };
    bool analysed = false;
    bool crowded = false;
    {
        const MemoryShare::Side side(share);
        analysed = Guarded(report, true, analyse);
        crowded = side.Crowded();
    }
    if (!analysed && crowded && ShortOfMemory(report)) {
        // Beside other pictures it did not fit; alone it may.
        const MemoryShare::Alone alone(*share);
        report.error.clear();
        analysed = Guarded(report, true, analyse);
    }
    if (settings.statFile) {
        Turnstile::Pass turn(statTurns, index);  // failed pictures pass too, or the rest would wait
        turnTaken = true;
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

}  // namespace

PictureReport ScorePicture(const std::string& path, size_t index, const JobSettings& settings, Turnstile& statTurns,
                           MemoryShare* share) {
    bool turnTaken = !settings.statFile;
    try {
        return ScoreInTurn(path, index, settings, statTurns, share, turnTaken);
    } catch (...) {
        // Every failure of the picture is in the report already; what comes
        // here is a lack of memory for the report itself. Whatever became of
        // this picture, its turn at the table passes: the pictures behind it
        // wait for it.
        if (!turnTaken) const Turnstile::Pass turn(statTurns, index);
        return MemoryReport(path);
    }
}

}  // namespace orlenta::score
