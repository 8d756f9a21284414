// The preview readers for 1 to 6 bits: the frame of TiffPreviewFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffPreviewFrame_impl.h"

namespace Ilvex::Document::FileFormat {

void TiffFileStruct::ReadWithPreview1(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<1>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview2(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<2>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview3(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<3>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview4(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<4>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview5(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<5>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview6(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<6>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

} // namespace Ilvex::Document::FileFormat
