#include "ui/LoupeReader.h"

#include <new>

#include "analysis/map/FullSizeMap.h"
#include "imaging/bitmap/Bitmap32.h"
#include "imaging/region/PictureRegion.h"

namespace orlenta::ui {

namespace {

// Opaque whatever alpha the reader left in the pixels.
QImage Opaque(const Bitmap32& bitmap) {
    QImage image = bitmap.ToImage();
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace

LoupeReader::LoupeReader(QObject* parent, ReadFunction read)
    : QObject(parent), read_(read ? std::move(read) : ReadFunction(ReadUprightRegion)) {}

LoupeReader::~LoupeReader() {
    {
        std::lock_guard hold(mutex_);
        stop_ = true;
        waiting_.reset();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void LoupeReader::Read(LoupeRequest request) {
    {
        std::lock_guard hold(mutex_);
        waiting_ = std::move(request);
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void LoupeReader::Run() {
    for (;;) {
        LoupeRequest request;
        {
            std::unique_lock hold(mutex_);
            wake_.wait(hold, [this] { return stop_ || waiting_; });
            if (stop_) return;
            request = std::move(*waiting_);
            waiting_.reset();
        }
        LoupeTile tile = ReadOne(request);
        // Queued to the main thread; dropped there with this object if it
        // goes first (it cannot: its destructor waits for this thread).
        try {
            QMetaObject::invokeMethod(
                this, [this, tile = std::move(tile)] { emit Done(tile); }, Qt::QueuedConnection);
        } catch (const std::bad_alloc&) {
            // No memory to post it: the tile is lost, the thread lives on
            // for the next request.
        }
    }
}

LoupeTile LoupeReader::ReadOne(const LoupeRequest& request) const {
    LoupeTile tile;
    tile.number = request.number;
    tile.rect = request.rect;
    try {
        Bitmap32 region;
        FileIdentity read;
        if (!read_(request.path, request.orientation, request.rect, region, &tile.error, &read)) {
            if (tile.error.empty()) tile.error = "the picture cannot be read";
            return tile;
        }
        tile.error.clear();
        // The identity comes from the descriptor the pixels were read
        // through, so nothing can swap the file between this check and
        // that read. A rectangle inside the picture the analysis saw comes
        // back whole, unless the file now holds a smaller picture.
        if (read != request.identity || region.Width() != request.rect.width ||
            region.Height() != request.rect.height) {
            tile.changed = true;
            return tile;
        }
        tile.photo = Opaque(region);
        if (request.map) {
            request.map->Paint(request.rect, region);
            tile.map = Opaque(region);
        }
    } catch (const std::bad_alloc&) {
        tile = LoupeTile{request.number, request.rect, {}, {}, "Out of memory", false};
    }
    return tile;
}

}  // namespace orlenta::ui
