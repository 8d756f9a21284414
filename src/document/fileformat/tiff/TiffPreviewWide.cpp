// The preview readers for 32- and 64-bit samples: the frame of TiffPreviewFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffPreviewFrame_impl.h"

namespace Ilvex::Document::FileFormat {

void TiffFileStruct::ReadWithPreview32Int(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::WideIntDepth<std::uint32_t, 32>, TiffPreviewDetail::IndexRule::Low16>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview32Float(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::IeeeDepth<float>, TiffPreviewDetail::IndexRule::Float>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview64Int(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::WideIntDepth<std::uint64_t, 64>, TiffPreviewDetail::IndexRule::Low16>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview64Float(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::IeeeDepth<double>, TiffPreviewDetail::IndexRule::Float>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

} // namespace Ilvex::Document::FileFormat
