// Direct decoders: 32- and 64-bit integer and floating-point samples.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffDirectMembers.h"

namespace Ilvex::Document::FileFormat {

void ReadScaled32Int(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                     DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::WideIntDepth<std::uint32_t, 32>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled32Float(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                       DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::IeeeDepth<float>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled64Int(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                     DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::WideIntDepth<std::uint64_t, 64>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled64Float(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                       DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::IeeeDepth<double>>(stream, layout, state, model, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
