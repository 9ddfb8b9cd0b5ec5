#pragma once
// Paint Shop Pro pictures of versions 5 to 8 (file versions 3 to 5): the
// full-size composite that later versions store, else the raster layers
// laid over one another (normal blending, layer opacity and transparency
// masks), 8-bit grey or palette and 24-bit colour, stored plain,
// run-length encoded or deflated.
#include <QImage>
#include <string>

#include "imaging/load/FileBytes.h"

namespace orlenta {

// The picture of File; null, with Failure saying why, when it cannot be had.
QImage DecodePaintShopPro(const FileBytes& file, std::string& failure);

}  // namespace orlenta
