// The preview readers for 13 to 15 bits and 16-bit integers: the frame of TiffPreviewFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffPreviewFrame_impl.h"

namespace Ilvex::Document::FileFormat {

void TiffFileStruct::ReadWithPreview13(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<13>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview14(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<14>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview15(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<15>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview16Int(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::Int16Depth, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

} // namespace Ilvex::Document::FileFormat
