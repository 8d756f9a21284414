// The dispatcher of the preview readers: the codec of the directory, the
// member of the depth, associated alpha divided out, then the orientation on
// both planes.

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

namespace Ilvex::Document::FileFormat {

// Fills image and preview in one pass over the directory. An unknown colour space or bit depth
// throws before either plane has been read into. The division and the orientation work on finished
// planes, so both come after the member has returned.
void TiffFileStruct::ReadWithPreview(DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                                     std::uint32_t limit, DataStorage::BaseProgressData* progress,
                                     const TiffPreviewGrid* grid)
{
    SetupCodec();
    const int colorModel = ColorSpaceId();
    if (colorModel == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    using Member = void (TiffFileStruct::*)(int, DataStorage::PixelPlane&, DataStorage::PixelPlane&, std::uint32_t,
                                            DataStorage::BaseProgressData*);
    static constexpr Member byDepth[] = {
        &TiffFileStruct::ReadWithPreview1,  &TiffFileStruct::ReadWithPreview2,  &TiffFileStruct::ReadWithPreview3,
        &TiffFileStruct::ReadWithPreview4,  &TiffFileStruct::ReadWithPreview5,  &TiffFileStruct::ReadWithPreview6,
        &TiffFileStruct::ReadWithPreview7,  &TiffFileStruct::ReadWithPreview8,  &TiffFileStruct::ReadWithPreview9,
        &TiffFileStruct::ReadWithPreview10, &TiffFileStruct::ReadWithPreview11, &TiffFileStruct::ReadWithPreview12,
        &TiffFileStruct::ReadWithPreview13, &TiffFileStruct::ReadWithPreview14, &TiffFileStruct::ReadWithPreview15,
    };
    const bool floating = sampleFormat == 3;
    Member member = nullptr;
    // Depths 1 to 15 go by table, entry 0 being one bit, so 12 bits takes byDepth[11],
    // ReadWithPreview12. sampleFormat plays no part there; it only separates the float and integer
    // members at 16, 24, 32 and 64 bits.
    if (bitsPerSample >= 1 && bitsPerSample <= 15)
        member = byDepth[bitsPerSample - 1];
    else if (bitsPerSample == 16)
        member = floating ? &TiffFileStruct::ReadWithPreview16Float : &TiffFileStruct::ReadWithPreview16Int;
    else if (bitsPerSample == 24)
        member = floating ? &TiffFileStruct::ReadWithPreview24Float : &TiffFileStruct::ReadWithPreview24Int;
    else if (bitsPerSample == 32)
        member = floating ? &TiffFileStruct::ReadWithPreview32Float : &TiffFileStruct::ReadWithPreview32Int;
    else if (bitsPerSample == 64)
        member = floating ? &TiffFileStruct::ReadWithPreview64Float : &TiffFileStruct::ReadWithPreview64Int;
    else
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
    // The members take no grid argument and find it in previewGrid. The destructor clears that
    // field when a member throws too, so the caller's pointer doesn't outlive this call.
    struct GridScope {
        TiffFileStruct& file;
        ~GridScope() { file.previewGrid = nullptr; }
    } scope{*this};
    // A grid counts for strips only: with a tiled directory it is dropped, and the preview is then
    // oriented like the image.
    previewGrid = grid && !tiled ? grid : nullptr;
    const bool ownGrid = previewGrid != nullptr;
    (this->*member)(colorModel, image, preview, limit, progress);
    if (AlphaAssociated()) {
        DivideOutAlpha(image);
        DivideOutAlpha(preview);
    }
    // With a grid in force only the image is turned here, and the preview stays as the member left
    // it.
    ApplyExifOrientation(image, std::uint16_t(orientation));
    if (!ownGrid)
        ApplyExifOrientation(preview, std::uint16_t(orientation));
}

} // namespace Ilvex::Document::FileFormat
