// The direct readers for 32- and 64-bit integer and floating-point samples: the frame of TiffDirectFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

namespace Ilvex::Document::FileFormat {

// Maps the 32- and 64-bit readers to policies built on standard C++ types: unsigned integers of
// the same width for Int, float and double for Float. Both kinds of a width have the same row
// size, so a mix-up would not show in the byte counts, only in the pixel values. The caller must
// therefore have settled the sample format before it picks a method.
void TiffFileStruct::ReadScaled32Int(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                     DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::WideIntDepth<std::uint32_t, 32>>(*this, colorModel, plane, reduction,
                                                                progress);
}

void TiffFileStruct::ReadScaled32Float(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                       DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::IeeeDepth<float>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled64Int(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                     DataStorage::BaseProgressData* progress)
{
    // Blocks grow fast at this depth: a 16 x 16 tile of three chunky samples takes 16 x 384 = 6144
    // bytes by RawTileBytes. DecodeDirectory refuses tiles and strip rows above
    // kMaxTiffBlockBytes.
    TiffDirectDetail::ReadDirect<TiffDirectDetail::WideIntDepth<std::uint64_t, 64>>(*this, colorModel, plane, reduction,
                                                                progress);
}

void TiffFileStruct::ReadScaled64Float(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                       DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::IeeeDepth<double>>(*this, colorModel, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
