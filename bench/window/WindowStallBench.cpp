// The window's responsiveness and memory over a batch, measured on the real
// main window, offscreen. The pictures come in as the command line hands
// them to the window (its start timer adds them all, then starts the
// worker); from that moment until the worker is through with the last one, a
// 10 ms timer on the main thread records the time between its ticks. A long
// gap is the window standing still: no repaint, no answer to a click.
//
// Usage: orlenta_window_bench PICTURE...
//        orlenta_window_bench --idle SECONDS
//   At most 52 pictures, the list's limit (the figure takes 52 of
//   24 megapixels). --idle: the window without pictures for that long, the
//   gaps the machine's own load makes (to set the batch's gaps against).
//   ORLENTA_THREADS and ORLENTA_REFERENCE as the program takes them.
//   Prints, one per line:
//     pictures N          analysed and shown
//     batch S s           from the start timer to the last picture shown
//     max gap X ms        the longest time between two ticks
//     max gap at S s      when it ended, from the start timer
//     p99 gap X ms        99th percentile of the gaps
//     ticks N
//     peak X MB           the process's peak resident size (VmHWM)
// Exit status 1 when not every picture was shown, 2 for a usage error.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/codec/JPEG_IO.h"
#include "ui/Unit2.h"
#include "util/AnalysisOptions.h"
#include "util/LargeBuffers.h"
#include "util/func.h"

namespace {

constexpr int kTickMs = 10;

// The peak resident size so far, in kB, as the kernel counts it.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return -1;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// Ticks of a timer on the main thread, from Begin on.
class GapRecorder {
public:
    void Begin() {
        clock_.start();
        last_ = 0;
        gaps_.clear();
        recording_ = true;
    }
    void Tick() {
        if (!recording_) return;
        const qint64 now = clock_.nsecsElapsed();
        gaps_.push_back(double(now - last_) / 1e6);
        if (gaps_.back() > max_) max_ = gaps_.back(), maxAt_ = double(now) / 1e9;
        last_ = now;
    }
    void End() { recording_ = false, seconds_ = double(clock_.nsecsElapsed()) / 1e9; }
    const std::vector<double>& Gaps() const { return gaps_; }
    double Max() const { return max_; }
    double MaxAt() const { return maxAt_; }
    double Seconds() const { return seconds_; }

private:
    QElapsedTimer clock_;
    qint64 last_ = 0;
    std::vector<double> gaps_;
    double max_ = 0, maxAt_ = 0, seconds_ = 0;
    bool recording_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const bool idle = argc == 3 && std::string(argv[1]) == "--idle";
    const int idleMs = idle ? std::atoi(argv[2]) * 1000 : 0;
    if (argc < 2 || (idle && idleMs <= 0)) {
        std::fputs("usage: orlenta_window_bench PICTURE...\n       orlenta_window_bench --idle SECONDS\n", stderr);
        return 2;
    }
    orlenta::ReturnLargeBuffersAtOnce();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    orlenta::FuncUnitStart();
    orlenta::DetectCpu();

    QByteArrayList names;
    for (int i = 1; i < argc && !idle; ++i) names << QByteArray(argv[i]);
    orlenta::ui::TTntForm2 window(names);
    window.Batch().SetAnalysisOptions(orlenta::AnalysisOptions::FromEnvironment());

    GapRecorder recorder;
    // Connected after the window's own handler: recording begins once the
    // names are in, the cost of adding them included in the first gap.
    QObject::connect(window.TimerStart, &QTimer::timeout, [&] {
        recorder.Begin();
        if (idle) {
            QTimer::singleShot(idleMs, [&] {
                recorder.End();
                app.quit();
            });
        } else if (window.PictureList().Count() == 0) {
            app.quit();  // no name was taken
        }
    });
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] { recorder.Tick(); });
    int shown = 0;
    QObject::connect(&window.Batch(), &orlenta::BatchQueue::PictureFinished, [&] { ++shown; });
    QObject::connect(&window.Batch(), &orlenta::BatchQueue::ProgressChanged, [&](int done, int total) {
        if (total > 0 && done == total) {
            recorder.End();
            app.quit();
        }
    });
    window.show();
    ticker.start();
    app.exec();
    ticker.stop();

    const std::vector<double>& gaps = recorder.Gaps();
    std::printf("pictures %d\n", shown);
    std::printf("batch %.3f s\n", recorder.Seconds());
    std::printf("max gap %.1f ms\n", recorder.Max());
    std::printf("max gap at %.2f s\n", recorder.MaxAt());
    std::printf("p99 gap %.1f ms\n", Percentile(gaps, 0.99));
    std::printf("ticks %zu\n", gaps.size());
    std::printf("peak %.0f MB\n", double(PeakResidentKb()) / 1024.0);
    return idle || (shown == window.PictureList().Count() && shown > 0) ? 0 : 1;
}
