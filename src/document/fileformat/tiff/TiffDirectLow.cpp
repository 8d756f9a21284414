// The direct readers for 1 to 5 bits per sample: the frame of TiffDirectFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

namespace Ilvex::Document::FileFormat {

// Supplies the readers for 1 to 5 bits, where a sample is smaller than a byte. Each method picks
// its policy by the template argument and hands over the object itself with the target plane and
// the other arguments. Nothing is caught here, so an exception from the frame goes straight to the
// caller.
void TiffFileStruct::ReadScaled1(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                 DataStorage::BaseProgressData* progress)
{
    // DecodeDirectory presets bitsPerSample to 1, so a directory without a BitsPerSample tag has
    // this depth too.
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<1>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled2(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                 DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<2>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled3(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                 DataStorage::BaseProgressData* progress)
{
    // RawRowBytes rounds a row up to whole bytes: ten pixels of one 3-bit sample take 30 bits,
    // hence 4 bytes with 2 bits left over.
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<3>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled4(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                 DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<4>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled5(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                 DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<5>>(*this, colorModel, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
