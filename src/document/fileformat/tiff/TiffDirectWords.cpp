// Direct decoders: 16- and 24-bit integer and floating-point samples.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffDirectMembers.h"

namespace Ilvex::Document::FileFormat {

void ReadScaled16Int(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                     DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::Int16Depth>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled16Float(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                       DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::Float16Depth>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled24Int(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                     DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::WideIntDepth<Triple, 24>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled24Float(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                       DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::Float24Depth>(stream, layout, state, model, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
