#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <QCoreApplication>

#include <memory>

namespace Ilvex::Document::FileFormat {

void TiffFileStruct::SetupCodec()
{
    // The floating-point predictor is not undone by any reader: taking its
    // data as plain samples would load noise.
    if (predictor == 3)
        ThrowUnsupportedCompression(QCoreApplication::translate("FileFormat", "Floating point predictor"));
    if (compression != 1 || photometric == 6)
        ThrowUnsupportedCompression(QString::number(compression));
    SetCodec(std::make_shared<Codecs::TiffCodec>(this));
}

void TiffFileStruct::ReadScaled(DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                DataStorage::BaseProgressData* progress)
{
    SetupCodec();
    const int colorModel = ColorSpaceId();
    if (colorModel == 0)
        ThrowFileFormatError("Unsupported color space!");
    TiffReadState state;
    try {
        ReadTiffDirect(*this, DirectLayout(), state, TiffColorModel(colorModel), plane, reduction, progress);
    } catch (...) {
        nextBlock = state.chunk;
        blockRow = std::int32_t(state.stripRow);
        throw;
    }
    nextBlock = state.chunk;
    blockRow = std::int32_t(state.stripRow);
    ApplyExifOrientation(plane, std::uint16_t(orientation));
}

} // namespace Ilvex::Document::FileFormat
