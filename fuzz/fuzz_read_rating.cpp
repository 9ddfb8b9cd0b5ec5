// ReadRating on any file name, taken both as UTF-8 and as raw UTF-16 (which
// may hold lone surrogates, as names from other systems do).
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "analysis/table/ExportStat.h"

namespace {

void Check(const QString& name) {
    const std::optional<double> rating = orlenta::ReadRating(name);
    if (!rating) return;
    if (!(*rating >= 0.0 && *rating <= 6.0) || std::signbit(*rating)) std::abort();
    // The rating is read from the first characters before the first blank.
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    if (blank < 1 || blank > 3) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orlenta::fuzz::StartQtOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    Check(QString::fromUtf16(reinterpret_cast<const char16_t*>(data), static_cast<qsizetype>(size / 2)));
    return 0;
}
