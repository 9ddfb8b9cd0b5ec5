#pragma once
// Truevision (Targa) pictures in every form a user meets: colour-mapped,
// true-colour and grey (types 1, 2, 3), each also run-length encoded (9,
// 10, 11); 8, 15, 16, 24 and 32 bits a pixel; rows from the top or from the
// bottom; with or without the 2.0 footer.
#include <QImage>
#include <string>

#include "imaging/load/FileBytes.h"

namespace orlenta {

// The picture of File; null, with Failure saying why, when it cannot be had.
// The size is checked against the picture limits before anything of that
// size is allocated.
QImage DecodeTarga(const FileBytes& file, std::string& failure);

}  // namespace orlenta
