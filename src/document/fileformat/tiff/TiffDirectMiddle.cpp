// The direct readers for 6 to 10 bits per sample: the frame of TiffDirectFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

namespace Ilvex::Document::FileFormat {

// Covers the depths on both sides of the byte, 6 to 10 bits, with a separate instantiation of the
// frame for each. The methods keep no state and do no checks of their own; limits on image size
// and block size are applied earlier, in DecodeDirectory.
void TiffFileStruct::ReadScaled6(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                 DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<6>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled7(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                 DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<7>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled8(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                 DataStorage::BaseProgressData* progress)
{
    // At 8 bits alone ColorSpaceId accepts photometric 6 with compression 1 or 5, and then only
    // for one or three samples per pixel; separate planes are accepted only with one sample.
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<8>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled9(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                 DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<9>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled10(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                  DataStorage::BaseProgressData* progress)
{
    // Four samples fill five bytes exactly, but a row of five one-sample pixels takes 50 bits, so
    // 7 bytes with 6 bits unused.
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<10>>(*this, colorModel, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
