// The decoders of the formats that Qt does not read, each on hostile bytes.
// ORLENTA_FUZZ_FORMAT names the one to run (targa, autodesk, photoshop,
// paintshop, eps, pcx, sgi, rla, pcd, cut); without it, the first byte of
// an input picks one.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "OwnFormats.h"
#include "imaging/bitmap/PictureLimits.h"
#include "imaging/load/FileBytes.h"
#include "imaging/load/LoadFailures.h"

namespace {

using orlenta::fuzz::kOwnFormatCount;
using orlenta::fuzz::kOwnFormats;

int chosen = -1;  // index into kOwnFormats, or -1: the first byte chooses

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orlenta::fuzz::StartQtOnce();
    orlenta::fuzz::LoadProgramParts();
    if (const char* name = std::getenv("ORLENTA_FUZZ_FORMAT")) {
        for (size_t i = 0; i < kOwnFormatCount; ++i)
            if (kOwnFormats[i].name == name) chosen = static_cast<int>(i);
        if (chosen < 0) std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (chosen < 0 && size == 0) return 0;
    const size_t index = chosen >= 0 ? static_cast<size_t>(chosen) : data[0] % kOwnFormatCount;
    if (chosen < 0) {
        ++data;
        --size;
    }
    static orlenta::fuzz::ScratchFile file("picture.bin");
    const std::string& path = file.Write(data, size);
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) std::abort();
    std::string failure;
    const QImage picture = orlenta::DecodeOwnFormat(kOwnFormats[index].format,
                                                    orlenta::FileBytes(handle, static_cast<int64_t>(size)), failure);
    ::close(handle);
    if (picture.isNull() == failure.empty()) std::abort();  // a picture and a reason, or neither
    if (!picture.isNull() && !orlenta::PictureSizeAllowed(picture.width(), picture.height())) std::abort();
    return 0;
}
