#pragma once
#include <QFile>
#include <string>

#include "batch/PictSt.h"

namespace orlenta::ui {

// The file system's bytes of the picture's name: a name that is not valid
// UTF-8 only reaches its file this way.
inline std::string PictureBytes(const TSharpPic& picture) {
    return picture.SystemFileName.empty() ? QFile::encodeName(picture.FileName).toStdString() : picture.SystemFileName;
}

}  // namespace orlenta::ui
