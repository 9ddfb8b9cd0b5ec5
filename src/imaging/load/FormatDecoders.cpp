#include "imaging/load/FormatDecoders.h"

#include "imaging/load/AliasWavefrontDecoder.h"
#include "imaging/load/AutodeskDecoder.h"
#include "imaging/load/EpsPreview.h"
#include "imaging/load/LoadFailures.h"
#include "imaging/load/MagickDecoder.h"
#include "imaging/load/PaintShopProDecoder.h"
#include "imaging/load/PhotoshopDecoder.h"
#include "imaging/load/TargaDecoder.h"

namespace orlenta {

bool HasOwnDecoder(PictureFormat format) {
    switch (format) {
        case PictureFormat::Targa:
        case PictureFormat::Autodesk:
        case PictureFormat::Photoshop:
        case PictureFormat::Eps:
        case PictureFormat::PaintShopPro:
        case PictureFormat::AliasWavefront: return true;
        default: return MagickReads(format);
    }
}

QImage DecodeOwnFormat(PictureFormat format, const FileBytes& file, std::string& failure) {
    switch (format) {
        case PictureFormat::Targa: return DecodeTarga(file, failure);
        case PictureFormat::Autodesk: return DecodeAutodesk(file, failure);
        case PictureFormat::Photoshop: return DecodePhotoshop(file, failure);
        case PictureFormat::Eps: return DecodeEpsPreview(file, failure);
        case PictureFormat::PaintShopPro: return DecodePaintShopPro(file, failure);
        case PictureFormat::AliasWavefront: return DecodeAliasWavefront(file, failure);
        default: return DecodeWithMagick(format, file, failure);
    }
}

}  // namespace orlenta
