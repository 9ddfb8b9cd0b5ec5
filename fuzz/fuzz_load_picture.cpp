// LoadPicture32 on hostile bytes. The first byte picks the file's extension,
// so that both the content probe and the readers chosen by extension are
// reached; the rest is the file.
#include <QImageReader>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "LoaderExtensions.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/bitmap/PictureLimits.h"
#include "imaging/load/PictureLoader.h"

namespace {

using namespace orlenta;

// The loader's own decoding limit lets Qt allocate up to about 1.6 GB for a
// picture within the limits: correct, but it would make every such input
// take seconds. A small limit tests the same refusal path faster.
constexpr int kFuzzAllocationLimitMb = 128;

void Prime() {
    // A first load sets the loader's limit once; ours replaces it after.
    static const uint8_t kOneByte[] = {0};
    orlenta::fuzz::ScratchFile primer("primer.bin");
    Bitmap32 dest;
    LoadPicture32(primer.Write(kOneByte, 1), dest);
    QImageReader::setAllocationLimit(kFuzzAllocationLimitMb);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orlenta::fuzz::StartQtOnce();
    orlenta::fuzz::LoadProgramParts();
    Prime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    using orlenta::fuzz::kLoaderExtensions;
    const std::string name =
        "picture." + std::string(kLoaderExtensions[data[0] % orlenta::fuzz::kLoaderExtensionCount]);
    orlenta::fuzz::ScratchFile file(name);
    const std::string& path = file.Write(data + 1, size - 1);
    Bitmap32 dest(5, 5);
    std::string failure;
    LoadPicture32(path, dest, failure);
    if (!PictureSizeAllowed(dest.Width(), dest.Height())) std::abort();
    if (failure.empty() && dest.Empty()) std::abort();  // success without a picture
    std::remove(path.c_str());
    return 0;
}
