#include "common/QueuedPicture.h"

#include <QFile>

namespace orlenta::test {

std::unique_ptr<TSharpPic> WaitingPicture(const std::string& path) {
    auto pic = std::make_unique<TSharpPic>();
    pic->FileName = QFile::decodeName(path.c_str());
    // As the queue keeps a name that the text cannot hold exactly.
    if (QFile::encodeName(pic->FileName).toStdString() != path) pic->SystemFileName = path;
    pic->ThumbWidth = pic->ThumbHeight = 96;
    pic->WorkWidth = 1200;
    pic->WorkHeight = 900;
    pic->State.Set(kStateWait);
    return pic;
}

std::unique_ptr<TSharpPic> AnalysedPicture(const std::string& path) {
    auto pic = WaitingPicture(path);
    pic->Start();
    return pic;
}

}  // namespace orlenta::test
