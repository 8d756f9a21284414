// The direct readers for 16- and 24-bit integer and floating-point samples: the frame of TiffDirectFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

namespace Ilvex::Document::FileFormat {

// Connects the 16- and 24-bit readers to their policies, with integer and floating-point samples
// kept apart by method. Samples fill whole bytes at both widths, so rows need no padding bits:
// five pixels of three 24-bit samples take 45 bytes.
void TiffFileStruct::ReadScaled16Int(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                     DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::Int16Depth>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled16Float(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                       DataStorage::BaseProgressData* progress)
{
    // This width has a policy of its own, as IeeeDepth is used with float and double, which are
    // wider.
    TiffDirectDetail::ReadDirect<TiffDirectDetail::Float16Depth>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled24Int(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                     DataStorage::BaseProgressData* progress)
{
    // C++ has no built-in three-byte integer, so Triple stands where the 32- and 64-bit readers
    // name a standard type, and the bit count is given beside it.
    TiffDirectDetail::ReadDirect<TiffDirectDetail::WideIntDepth<Triple, 24>>(*this, colorModel, plane, reduction,
                                                                progress);
}

void TiffFileStruct::ReadScaled24Float(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                       DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::Float24Depth>(*this, colorModel, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
