#pragma once
// Reads the loupe's rectangles from the picture files off the main thread
// (a 24-megapixel JPEG can take a tenth of a second, another format the
// whole load), one at a time: a request made while one is read replaces the
// one waiting, and every answer carries its request's number, so that the
// window keeps the newest only. The map's squares are painted onto a copy
// on the same thread.
#include <QImage>
#include <QObject>
#include <QSize>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "imaging/bitmap/PixelRect.h"
#include "util/FileIdentity.h"

namespace orlenta {
class Bitmap32;
class FullSizeMap;
}  // namespace orlenta

namespace orlenta::ui {

struct LoupeRequest {
    quint64 number = 0;
    std::string path;  // the file system's bytes
    int orientation = 1;
    PixelRect rect;  // of the upright picture, inside it
    // The upright size the analysis saw, and the file it read: a file that
    // reads otherwise has been changed or replaced since.
    QSize picture;
    FileIdentity identity;
    std::shared_ptr<const FullSizeMap> map;  // may be null
};

struct LoupeTile {
    quint64 number = 0;
    PixelRect rect;
    QImage photo;
    QImage map;            // the photo with the map's squares; null without a map
    std::string error;     // empty when read; otherwise the reader's reason
    bool changed = false;  // not the file the analysis read, or no longer its content
    bool Ok() const { return error.empty() && !changed; }
};

class LoupeReader : public QObject {
    Q_OBJECT
public:
    // How a rectangle is read (ReadUprightRegion's form); tests hand in one
    // they hold back.
    using ReadFunction = std::function<bool(const std::string& path, int orientation, const PixelRect& upright,
                                            Bitmap32& out, std::string* reason, FileIdentity* identity)>;

    explicit LoupeReader(QObject* parent = nullptr, ReadFunction read = {});
    ~LoupeReader() override;  // waits for the read under way

    void Read(LoupeRequest request);

signals:
    // On the main thread, in the order read.
    void Done(const orlenta::ui::LoupeTile& tile);

private:
    void Run();
    LoupeTile ReadOne(const LoupeRequest& request) const;

    ReadFunction read_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<LoupeRequest> waiting_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace orlenta::ui
