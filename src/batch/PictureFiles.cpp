#include "batch/PictureFiles.h"

#include "imaging/bitmap/Bitmap32.h"
#include "imaging/load/PictureLoader.h"

namespace orlenta {

void ReadPictureFile(const std::string& path, Bitmap32& dest, std::string& failure, FileIdentity* identity) {
    // The JPEG reader goes straight into the picture's rows; everything it
    // refuses (other formats, odd JPEGs) gets a second chance in the generic
    // loader.
    if (ReadJpegBitmap32(dest, path, identity)) {
        failure.clear();
        return;
    }
    LoadPicture32(path, dest, failure, identity);
}

void ReadPictureFile(const std::string& path, Bitmap32& dest) {
    std::string ignored;
    ReadPictureFile(path, dest, ignored);
}

void WriteJpegFile(const std::string& path, const Bitmap32& source, int quality, CreateMode mode) {
    WriteJpegBitmap32(source, path, quality, mode);  // JPEG has no alpha channel
}

}  // namespace orlenta
