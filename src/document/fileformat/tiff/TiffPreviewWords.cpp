// The preview readers for 16-bit floats and 24-bit samples: the frame of TiffPreviewFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffPreviewFrame_impl.h"

namespace Ilvex::Document::FileFormat {

void TiffFileStruct::ReadWithPreview16Float(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::Float16Depth, TiffPreviewDetail::IndexRule::Float>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview24Int(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::WideIntDepth<Triple, 24>, TiffPreviewDetail::IndexRule::Low16>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview24Float(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::Float24Depth, TiffPreviewDetail::IndexRule::Float>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

} // namespace Ilvex::Document::FileFormat
