// The direct readers for 11 to 15 bits per sample: the frame of TiffDirectFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

namespace Ilvex::Document::FileFormat {

// Binds each depth from 11 to 15 bits to its own instantiation of the shared frame, so the bit
// count is a compile-time constant inside the decoding code. Nothing is decoded here: the
// arguments go on unchanged, and with no return value the pixels can reach the caller only through
// the plane. Width, height and block offsets are not passed, so DecodeDirectory or AdoptDirectory
// has to have filled the object first.
void TiffFileStruct::ReadScaled11(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                  DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<11>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled12(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                  DataStorage::BaseProgressData* progress)
{
    // Photometric 6 gets past DecodeDirectory at 12 bits as well as at 8, but ColorSpaceId then
    // accepts it at 12 bits only with compression 6 or 7.
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<12>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled13(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                  DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<13>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled14(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                  DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<14>>(*this, colorModel, plane, reduction, progress);
}

void TiffFileStruct::ReadScaled15(int colorModel, DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                  DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<15>>(*this, colorModel, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
