// Direct decoders: 1 to 5 bits per sample.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffDirectMembers.h"

namespace Ilvex::Document::FileFormat {

void ReadScaled1(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                 DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<1>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled2(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                 DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<2>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled3(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                 DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<3>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled4(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                 DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<4>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled5(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                 DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<5>>(stream, layout, state, model, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
