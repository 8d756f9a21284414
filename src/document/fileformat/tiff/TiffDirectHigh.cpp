// Direct decoders: 11 to 15 bits per sample.

#include "document/fileformat/tiff/TiffDirectDepths.h"
#include "document/fileformat/tiff/TiffDirectFrame_impl.h"
#include "document/fileformat/tiff/TiffDirectMembers.h"

namespace Ilvex::Document::FileFormat {

void ReadScaled11(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                  DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<11>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled12(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                  DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<12>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled13(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                  DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<13>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled14(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                  DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<14>>(stream, layout, state, model, plane, reduction, progress);
}

void ReadScaled15(BaseReadWrite& stream, const TiffDirectLayout& layout, TiffReadState& state, TiffColorModel model,
                  DataStorage::PixelPlane& plane, unsigned reduction, DataStorage::BaseProgressData* progress)
{
    TiffDirectDetail::ReadDirect<TiffDirectDetail::PackedDepth<15>>(stream, layout, state, model, plane, reduction, progress);
}

} // namespace Ilvex::Document::FileFormat
