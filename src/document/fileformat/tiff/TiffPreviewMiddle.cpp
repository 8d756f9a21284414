// The preview readers for 7 to 12 bits: the frame of TiffPreviewFrame_impl.h
// with the depth policies of TiffDirectDepths.h.

#include "document/fileformat/tiff/TiffPreviewFrame_impl.h"

namespace Ilvex::Document::FileFormat {

void TiffFileStruct::ReadWithPreview7(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<7>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview8(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<8>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview9(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<9>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview10(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<10>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview11(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<11>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

void TiffFileStruct::ReadWithPreview12(int colorModel, DataStorage::PixelPlane& image,
                                      DataStorage::PixelPlane& preview, std::uint32_t limit,
                                      DataStorage::BaseProgressData* progress)
{
    using Depth = TiffPreviewDetail::PreviewDepth<TiffDirectDetail::PackedDepth<12>, TiffPreviewDetail::IndexRule::Whole>;
    TiffPreviewDetail::ReadPreview<Depth>(*this, colorModel, image, preview, limit, progress);
}

} // namespace Ilvex::Document::FileFormat
