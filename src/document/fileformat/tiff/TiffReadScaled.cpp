/*
 * Reads the directory's image into a single plane at a given reduction. The codec is set up first,
 * then the colour model and the bit depth pick one member that does the whole read, and a
 * combination without a member throws before the plane is read into. Associated alpha is divided
 * out of the finished samples, and the orientation is applied last.
 */
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include <QCoreApplication>

#include <memory>

namespace Ilvex::Document::FileFormat {

void TiffFileStruct::ReadScaled(DataStorage::PixelPlane& plane, std::uint32_t reduction,
                                DataStorage::BaseProgressData* progress)
{
    SetupCodec();
    const int colorModel = ColorSpaceId();
    if (colorModel == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    // A reduction of 0 is taken as 1, so the members get 1 or more.
    if (reduction < 1)
        reduction = 1;
    using Member = void (TiffFileStruct::*)(int, DataStorage::PixelPlane&, std::uint32_t,
                                            DataStorage::BaseProgressData*);
    static constexpr Member byDepth[] = {
        &TiffFileStruct::ReadScaled1,  &TiffFileStruct::ReadScaled2,  &TiffFileStruct::ReadScaled3,
        &TiffFileStruct::ReadScaled4,  &TiffFileStruct::ReadScaled5,  &TiffFileStruct::ReadScaled6,
        &TiffFileStruct::ReadScaled7,  &TiffFileStruct::ReadScaled8,  &TiffFileStruct::ReadScaled9,
        &TiffFileStruct::ReadScaled10, &TiffFileStruct::ReadScaled11, &TiffFileStruct::ReadScaled12,
        &TiffFileStruct::ReadScaled13, &TiffFileStruct::ReadScaled14, &TiffFileStruct::ReadScaled15,
    };
    const bool floating = sampleFormat == 3;
    Member member = nullptr;
    // The table starts at one bit, so 8 bits takes byDepth[7], ReadScaled8. From 16 bits on,
    // sampleFormat 3 picks the float member and any other value the integer one, while depths such
    // as 20 or 48 throw.
    if (bitsPerSample >= 1 && bitsPerSample <= 15)
        member = byDepth[bitsPerSample - 1];
    else if (bitsPerSample == 16)
        member = floating ? &TiffFileStruct::ReadScaled16Float : &TiffFileStruct::ReadScaled16Int;
    else if (bitsPerSample == 24)
        member = floating ? &TiffFileStruct::ReadScaled24Float : &TiffFileStruct::ReadScaled24Int;
    else if (bitsPerSample == 32)
        member = floating ? &TiffFileStruct::ReadScaled32Float : &TiffFileStruct::ReadScaled32Int;
    else if (bitsPerSample == 64)
        member = floating ? &TiffFileStruct::ReadScaled64Float : &TiffFileStruct::ReadScaled64Int;
    else
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported bit depth!"));
    (this->*member)(colorModel, plane, reduction, progress);
    // The division needs the colour and alpha samples that the member has just stored, so it can't
    // move ahead of the read.
    if (AlphaAssociated())
        DivideOutAlpha(plane);
    ApplyExifOrientation(plane, std::uint16_t(orientation));
}

} // namespace Ilvex::Document::FileFormat
