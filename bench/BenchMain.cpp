// The benchmarks' main: an offscreen QGuiApplication (for fonts) and the
// program's own start-up, then Google Benchmark.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <clocale>

#include "imaging/codec/JPEG_IO.h"
#include "util/func.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    orlenta::FuncUnitStart();
    orlenta::DetectCpu();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
