// Any bytes as the sidecar of a picture: reading its rating and writing a
// rating and results into it never crash, an unreadable sidecar stays as it
// was, and what was written always reads back with what was set.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "sidecar/Sidecar.h"

namespace {

using namespace orlenta::sidecar;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static orlenta::fuzz::ScratchFile sidecar("IMG_1.JPG.xmp");
    const std::string& name = sidecar.Write(data, size);
    const std::string picture = name.substr(0, name.size() - 4);
    const std::string before(reinterpret_cast<const char*>(data), size);

    const RatingRead read = ReadRating(picture);
    const ResultsWritten written = WriteResults(picture, Results{1.25, "purple"}, 2.0);
    if (read.Ok() != written.Ok()) std::abort();
    if (!written.Ok()) {
        if (written.problem != Problem::Unparsable || Contents(name) != before) std::abort();
        return 0;
    }
    // Stars the photographer gave stay; anything else became a reject.
    const RatingRead after = ReadRating(picture);
    if (!after.Ok()) std::abort();
    if (read.rating.ChosenStars() ? after.rating.value != read.rating.value : after.rating.value != kRejected)
        std::abort();
    if (!WriteRating(picture, 3).Ok() || ReadRating(picture).rating.value != 3) std::abort();
    return 0;
}
