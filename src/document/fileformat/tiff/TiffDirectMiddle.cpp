// Direct decoders: 6 to 10 bits per sample.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffDirectMembers.h"

namespace Ilvex::Document::FileFormat {

void ReadScaled6(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                 DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<6>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled7(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                 DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<7>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled8(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                 DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<8>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled9(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                 DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<9>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled10(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                  DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<10>>(stream, layout, state, model, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
