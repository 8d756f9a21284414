#pragma once

// Runs the preview readers next to the direct readers on the same bytes and
// compares planes channel by channel, bit for bit (NaN equal to NaN).

#include "TiffMatrixCases.h"

#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/TiffPreview.h"

#include <memory>
#include <stdexcept>

namespace TiffPreviewTest {

using namespace TiffMatrix;

struct PreviewPlanes {
    DataStorage::PixelPlane image;
    DataStorage::PixelPlane preview;
};

// A whole file through the reading path; fix adjusts the decoded fields
// (libtiff writes no Predictor for uncompressed data).
template <class Fix>
TiffFileStruct* OpenFile(QBuffer& buffer, QByteArray& bytes, Fix fix)
{
    buffer.setBuffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto* tiff = new TiffFileStruct(&buffer);
    if (!tiff->ReadDirectories(MakeContainerNode())) {
        delete tiff;
        throw std::runtime_error("directory refused");
    }
    fix(*tiff);
    return tiff;
}

template <class Fix>
PreviewPlanes FilePreview(const QByteArray& file, std::uint32_t limit, Fix fix,
                          DataStorage::BaseProgressData* progress = nullptr)
{
    QByteArray copy = file;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff(OpenFile(buffer, copy, fix));
    PreviewPlanes planes;
    tiff->ReadWithPreview(planes.image, planes.preview, limit, progress);
    return planes;
}

template <class Fix>
DataStorage::PixelPlane FileScaled(const QByteArray& file, unsigned reduction, Fix fix)
{
    QByteArray copy = file;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff(OpenFile(buffer, copy, fix));
    DataStorage::PixelPlane plane;
    tiff->ReadScaled(plane, reduction, nullptr);
    return plane;
}

// Bytes in memory with the directory fields given by hand.
inline PreviewPlanes Preview(const QByteArray& bytes, const TiffDirectLayout& layout, std::uint32_t limit = 512,
                             std::uint32_t sampleFormat = 0, DataStorage::BaseProgressData* progress = nullptr,
                             PreviewPlanes* keep = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct file(&buffer, BaseReadWrite::LittleEndian);
    Apply(layout, file);
    if (sampleFormat)
        file.sampleFormat = sampleFormat;
    PreviewPlanes local;
    PreviewPlanes& planes = keep ? *keep : local;
    file.ReadWithPreview(planes.image, planes.preview, limit, progress);
    return planes;
}

} // namespace TiffPreviewTest
