#include "document/fileformat/bmp/BmpFileStruct.h"

#include "document/fileformat/codecs/BmpCodecs.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/PreviewReduction.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/framework/RowBandWriter.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/framework/RowStage.h"
#include "document/fileformat/stream/BaseCodec.h"

#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Ilvex::Document::FileFormat {

namespace {

constexpr std::uint32_t GrayAlphaMask = channelBit(ChannelId_Gray) | channelBit(ChannelId_Alpha);
constexpr std::uint32_t RGBAlphaMask =
    channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue) | channelBit(ChannelId_Alpha);

std::uint8_t Byte(std::uint32_t value, int index)
{
    return std::uint8_t(value >> (8 * index));
}

// An empty plane of the decoded channels; the caller's plane is replaced.
void BuildPlane(DataStorage::PixelPlane& target, int colorModel, std::uint32_t width, std::uint32_t height)
{
    DataStorage::PixelPlane built(colorModel == ColorSpace_Gray ? GrayAlphaMask : RGBAlphaMask,
                                  DataStorage::ChannelType_UInt8, ISize(int(width), int(height)));
    target.swap(built);
}

void FillAlpha(DataStorage::PixelPlane& plane)
{
    if (DataStorage::DataChannel* alpha = plane.channelForOverwrite(ChannelId_Alpha))
        DataStorage::fillRectMax(*alpha, plane.rect());
}

// A stored alpha of nothing but zeros means the file has no alpha: such a
// plane is made opaque.
void OpaqueWhenAllZero(DataStorage::PixelPlane& plane)
{
    const DataStorage::DataChannel* alpha = plane.channel(ChannelId_Alpha);
    std::uint8_t value = 1;
    if (alpha && alpha->isUniform(&value) && value == 0)
        FillAlpha(plane);
}

} // namespace

// One stored row at a time through the installed codec, and its conversion
// into interleaved pixels of the plane's layout.
class BmpFileStruct::RowDecoder {
public:
    RowDecoder(BmpFileStruct& file, const DataStorage::PixelPlane& plane)
        : file_(file)
        , withAlpha_(file.bitCount == 16 || file.bitCount == 32)
        , format_(plane.pixelFormat(withAlpha_ ? 0x3fffeu : 0x1ffeu))
        , pixelBytes_(int(format_.bytesPerPixel()))
        , gray_(file.colorModel == ColorSpace_Gray)
        , stored_(std::size_t(file.StoredRowBytes()) * (file.bitCount == 16 ? 2 : 1), 0)
    {
    }

    bool WithAlpha() const { return withAlpha_; }
    int PixelBytes() const { return pixelBytes_; }
    const DataStorage::PixelFormat& Format() const { return format_; }

    // A row that ends before its pixels fails; the last row may lack the
    // fill bytes that round it to 32 bits.
    void Read(bool last)
    {
        const std::int32_t count = std::int32_t(stored_.size());
        const std::int64_t needed = last ? file_.PixelRowBytes() : count;
        if (file_.DecodeBytes(stored_.data(), count) < std::min<std::int64_t>(needed, count))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    }

    // Pixels first, first + step, ... of the stored row, count of them.
    void Convert(std::uint8_t* out, std::uint32_t count, std::uint32_t step) const
    {
        const std::uint8_t* row = stored_.data();
        const std::size_t s = step;
        switch (file_.bitCount) {
        case 1:
            for (std::size_t i = 0, x = 0; i < count; ++i, x += s)
                Index(out + i * std::size_t(pixelBytes_), (row[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            for (std::size_t i = 0, x = 0; i < count; ++i, x += s)
                Index(out + i * std::size_t(pixelBytes_), (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
            break;
        case 8:
            for (std::size_t i = 0, x = 0; i < count; ++i, x += s)
                Index(out + i * std::size_t(pixelBytes_), row[x]);
            break;
        case 24:
            for (std::size_t i = 0, x = 0; i < count; ++i, x += s) {
                const std::uint8_t* bgr = row + 3 * x;
                std::uint8_t* p = out + 3 * i;
                p[0] = bgr[2];
                p[1] = bgr[1];
                p[2] = bgr[0];
            }
            break;
        default: // 16 and 32: blue, green, red, alpha from the codec
            for (std::size_t i = 0, x = 0; i < count; ++i, x += s) {
                const std::uint8_t* bgra = row + 4 * x;
                std::uint8_t* p = out + 4 * i;
                p[0] = bgra[2];
                p[1] = bgra[1];
                p[2] = bgra[0];
                p[3] = bgra[3];
            }
            break;
        }
    }

private:
    // An index the palette does not reach is opaque black.
    void Index(std::uint8_t* out, std::size_t index) const
    {
        const std::uint32_t entry = index < file_.palette.size() ? file_.palette[index] : 0;
        if (gray_) {
            out[0] = Byte(entry, 2);
        } else {
            out[0] = Byte(entry, 2);
            out[1] = Byte(entry, 1);
            out[2] = Byte(entry, 0);
        }
    }

    BmpFileStruct& file_;
    bool withAlpha_;
    DataStorage::PixelFormat format_;
    int pixelBytes_;
    bool gray_;
    std::vector<std::uint8_t> stored_;
};

BmpFileStruct::BmpFileStruct(QIODevice* device)
    : BaseReadWrite(device, LittleEndian)
{
}

BmpFileStruct::~BmpFileStruct() = default;

std::uint32_t BmpFileStruct::Rows() const
{
    return height < 0 ? std::uint32_t(-std::int64_t(height)) : std::uint32_t(height);
}

std::int64_t BmpFileStruct::PixelRowBytes() const
{
    return std::int64_t((std::uint64_t(Width()) * bitCount + 7) / 8);
}

std::uint32_t BmpFileStruct::StoredRowBytes() const
{
    const std::uint64_t bytes = (std::uint64_t(Width()) * bitCount + 7) / 8;
    return std::uint32_t((bytes + 3) / 4 * 4);
}

void BmpFileStruct::ReadHeaders()
{
    Seek(0);
    fileType = ReadWord();
    fileSize = ReadDword();
    reserved1 = ReadWord();
    reserved2 = ReadWord();
    dataOffset = ReadDword();
    ReadInfoHeader();
    if (width == 0 || height == 0 || height == INT_MIN)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

namespace {

// The sizes of the information headers that bitmaps have: the core header,
// OS/2 2.x headers (16 and 64 bytes) and the Windows headers.
bool KnownHeaderSize(std::uint32_t size)
{
    switch (size) {
    case BmpFileStruct::CoreHeaderSize:
    case BmpFileStruct::Os2ShortHeaderSize:
    case BmpFileStruct::InfoHeaderSize:
    case BmpFileStruct::V2HeaderSize:
    case BmpFileStruct::V3HeaderSize:
    case BmpFileStruct::Os2HeaderSize:
    case BmpFileStruct::V4HeaderSize:
    case BmpFileStruct::V5HeaderSize:
        return true;
    default:
        return false;
    }
}

} // namespace

bool BmpFileStruct::IsOs2() const
{
    return headerSize == Os2ShortHeaderSize || headerSize == Os2HeaderSize;
}

void BmpFileStruct::ReadInfoHeader()
{
    Seek(14);
    headerSize = ReadDword();
    // A header of another size has fields no reader can place.
    if (!KnownHeaderSize(headerSize))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    if (headerSize == CoreHeaderSize) {
        // The old core header: 16-bit sizes, rows always bottom-up.
        width = ReadWord();
        height = ReadWord();
        planes = ReadWord();
        bitCount = ReadWord();
    } else {
        // The fields of the 40-byte header, as far as the header holds them.
        width = std::int32_t(ReadDword());
        height = std::int32_t(ReadDword());
        planes = ReadWord();
        bitCount = ReadWord();
        if (headerSize >= InfoHeaderSize) {
            compression = ReadDword();
            imageSize = ReadDword();
            xPixelsPerMeter = ReadDword();
            yPixelsPerMeter = ReadDword();
            colorsUsed = ReadDword();
            colorsImportant = ReadDword();
        }
        if (headerSize == InfoHeaderSize && (compression == 3 || compression == 6)) {
            // The masks follow a 40-byte header: three, or four with alpha.
            redMask = ReadDword();
            greenMask = ReadDword();
            blueMask = ReadDword();
            alphaMask = compression == 6 ? ReadDword() : 0;
        } else if (headerSize >= V2HeaderSize && !IsOs2()) {
            // Headers of 52 bytes and more hold them (56 and more with alpha);
            // the last 24 bytes of OS/2's 64 are fields of other meaning.
            redMask = ReadDword();
            greenMask = ReadDword();
            blueMask = ReadDword();
            if (headerSize >= V3HeaderSize)
                alphaMask = ReadDword();
        }
        if (headerSize >= V4HeaderSize) {
            colorSpaceType = ReadDword();
            for (std::uint32_t& value : endpoints)
                value = ReadDword();
            gammaRed = ReadDword();
            gammaGreen = ReadDword();
            gammaBlue = ReadDword();
        }
        if (headerSize >= V5HeaderSize) {
            intent = ReadDword();
            profileData = ReadDword();
            profileSize = ReadDword();
            ReadDword();
        }
        // The palette follows the whole header.
        if (headerSize == Os2HeaderSize)
            Seek(14 + Os2HeaderSize);
    }
    ReadPalette();

    colorModel = ColorSpace_RGB;
    if (palette.size() >= 256
        && std::all_of(palette.begin(), palette.end(), [](std::uint32_t entry) {
               return Byte(entry, 0) == Byte(entry, 1) && Byte(entry, 1) == Byte(entry, 2);
           }))
        colorModel = ColorSpace_Gray;
}

void BmpFileStruct::ReadPalette()
{
    palette.clear();
    if (bitCount > 8)
        return;
    const std::uint32_t full = std::uint32_t(1) << bitCount;
    const std::uint32_t count = colorsUsed >= 1 && colorsUsed <= full ? colorsUsed : full;
    const int entryBytes = headerSize == CoreHeaderSize ? 3 : 4;
    std::vector<std::uint8_t> bytes(std::size_t(count) * std::size_t(entryBytes));
    if (ReadBytes(bytes.data(), std::int64_t(bytes.size())) != std::int64_t(bytes.size()))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    palette.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = &bytes[std::size_t(i) * std::size_t(entryBytes)];
        palette[i] = std::uint32_t(e[0]) | std::uint32_t(e[1]) << 8 | std::uint32_t(e[2]) << 16
            | (entryBytes == 4 ? std::uint32_t(e[3]) << 24 : 0);
    }
}

bool BmpFileStruct::ReadProfile(SharedPtr<CMM::cProfile>& profile)
{
    if (headerSize < V5HeaderSize)
        return false;
    if (colorSpaceType == ColorSpaceSRGB) {
        // Of a grey palette too: the tag names the samples' tone.
        const SharedPtr<CMM::cProfile> tagged = TaggedSrgbProfile(colorModel, int(intent));
        if (!tagged)
            return false;
        profile = tagged;
        return true;
    }
    if (colorSpaceType != ColorSpaceEmbedded)
        return false;
    if (profileSize == 0)
        return false;
    // The size is allocated before anything is read: it must be plausible.
    // A profile the file cannot hold is dropped as a damaged one is, and
    // said, so that its colours are not taken for sRGB silently.
    const std::int64_t at = std::int64_t(profileData) + 14;
    if (profileSize > MaxProfileSize) {
        profile = UnreadableProfile(
            QStringLiteral("its size of %1 bytes is past the limit of %2").arg(profileSize).arg(MaxProfileSize));
        return false;
    }
    const auto cut = [&] {
        profile = UnreadableProfile(QStringLiteral("the end of the file cuts it"));
        return false;
    };
    if (at + std::int64_t(profileSize) > Size())
        return cut();
    QByteArray bytes(int(profileSize), '\0');
    if (!Seek(at) || ReadBytes(bytes.data(), profileSize) != std::int64_t(profileSize))
        return cut();
    // Data that do not read give a profile with its fault, for the load to
    // drop and say.
    profile = ProfileFromFileData(bytes);
    return profile->LoadFault().isEmpty();
}

void BmpFileStruct::WriteHeaders()
{
    WriteWord(0x4D42);
    WriteDword(fileSize);
    WriteWord(0);
    WriteWord(0);
    WriteDword(dataOffset);
    WriteDword(headerSize);
    WriteDword(std::uint32_t(width));
    WriteDword(std::uint32_t(height));
    WriteWord(planes);
    WriteWord(bitCount);
    for (std::uint32_t value : {compression, imageSize, xPixelsPerMeter, yPixelsPerMeter, colorsUsed, colorsImportant})
        WriteDword(value);
    if (headerSize > 107) {
        for (std::uint32_t value : {redMask, greenMask, blueMask, alphaMask, colorSpaceType})
            WriteDword(value);
        for (std::uint32_t value : endpoints)
            WriteDword(value);
        for (std::uint32_t value : {gammaRed, gammaGreen, gammaBlue})
            WriteDword(value);
    }
    if (headerSize > 123)
        for (std::uint32_t value : {intent, profileData, profileSize, 0u})
            WriteDword(value);
}

void BmpFileStruct::SetCompression(std::uint32_t compressionCode, std::uint16_t bits)
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    if (compressionCode == 1 || compressionCode == 2) {
        std::shared_ptr<Codecs::RunLengthDecoder> rle;
        if (compressionCode == 1)
            rle = std::make_shared<Codecs::RLE8>(this);
        else
            rle = std::make_shared<Codecs::RLE4>(this);
        rle->SetRowPixels(Width());
        rle->SetRows(Rows());
        codec = rle;
    } else if (compressionCode == 3 || compressionCode == 6) {
        // The masks the header gave: three, alpha too with compression 6
        // or in headers of 56 bytes and more.
        if (bits == 16)
            codec = std::make_shared<Codecs::BitFields16>(this, redMask, greenMask, blueMask, alphaMask);
        else
            codec = std::make_shared<Codecs::BitFields32>(this, redMask, greenMask, blueMask, alphaMask);
    } else if (bits == 16) {
        codec = std::make_shared<Codecs::BitFields16>(this, 0x7C00u, 0x03E0u, 0x001Fu, 0u);
    } else {
        codec = std::make_shared<Codecs::BaseCodec>(this);
    }
    SetCodec(codec);
}

// What this reader decodes: the depths 1, 4, 8, 16, 24 and 32; no
// compression, run-length 8 and 4 bits and bit fields. Others are named.
void BmpFileStruct::CheckSupported() const
{
    if (bitCount == 2)
        throw FileFormatError(
            QCoreApplication::translate("FileFormat", "Unsupported bit depth: %1").arg(QStringLiteral("2-bit BMP")));
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    QString name;
    switch (compression) {
    case 0:
    case 1:
    case 2:
        return;
    case 3:
    case 6:
        // Bit fields; OS/2 2.x has no 6, and its 3 is Huffman 1D.
        if (!IsOs2())
            return;
        name = compression == 3 ? QStringLiteral("Huffman 1D") : QString::number(compression);
        break;
    case 4:
        name = IsOs2() ? QStringLiteral("RLE24") : QStringLiteral("JPEG");
        break;
    case 5:
        name = QStringLiteral("PNG");
        break;
    default:
        name = QString::number(compression);
        break;
    }
    throw FileFormatError(QCoreApplication::translate("FileFormat", "Unsupported compression: %1").arg(name));
}

namespace {

// Run-length rows that had to be resynchronised load, but not silently. An
// end of the bitmap that leaves whole rows is a header taller than its data
// (other readers refuse it too): the file fails.
void CheckRunLengthEnd(const Codecs::BaseCodec* codec, QIODevice* device)
{
    const auto* rle = dynamic_cast<const Codecs::RunLengthDecoder*>(codec);
    if (rle && rle->RowsAfterEnd() > 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    if (rle && rle->Damaged())
        ReportPartialLoad(device, QStringLiteral("BMP run-length data damaged: rows taken up again at their "
                                                 "end-of-line codes"));
}

} // namespace

void BmpFileStruct::CheckDataHoldsRows()
{
    if (compression == 1 || compression == 2)
        return;
    // Rows without run-length coding have their place: a file that cannot
    // hold the pixels of the last row fails before the plane is made.
    const std::int64_t last = std::int64_t(dataOffset) + std::int64_t(Rows() - 1) * StoredRowBytes();
    if (last + PixelRowBytes() > Size())
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

namespace {

// Row y of the plane from the stored row counted in file order.
int PlaneRow(bool topDown, std::uint32_t rows, std::uint32_t index)
{
    return int(topDown ? index : rows - 1 - index);
}

} // namespace

void BmpFileStruct::ReadWithPreview(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& preview,
                                    std::uint32_t maxSide, DataStorage::BaseProgressData* progress)
{
    const std::uint32_t w = Width();
    const std::uint32_t rows = Rows();
    CheckImageSize(w, rows);
    CheckSupported();
    CheckDataHoldsRows();
    SetCompression(compression, bitCount);
    BuildPlane(plane, colorModel, w, rows);
    const std::uint32_t factor = ReductionFactor(w, rows, maxSide);
    const std::uint32_t previewWidth = ReducedSide(w, factor);
    const std::uint32_t previewRows = ReducedSide(rows, factor);
    BuildPlane(preview, colorModel, previewWidth, previewRows);

    RowDecoder decoder(*this, plane);
    const std::size_t pixelBytes = std::size_t(decoder.PixelBytes());
    RowBandWriter planeBands(plane, decoder.Format());
    RowBandWriter previewBands(preview, decoder.Format());
    RowStage stage(progress, rows);
    Seek(dataOffset);
    for (std::uint32_t k = 0; k < rows; ++k) {
        decoder.Read(k + 1 == rows);
        std::uint8_t* full = planeBands.Row(PlaneRow(IsTopDown(), rows, k));
        decoder.Convert(full, w, 1);
        if (k % factor == 0) {
            std::uint8_t* reduced = previewBands.Row(PlaneRow(IsTopDown(), previewRows, k / factor));
            for (std::uint32_t i = 0; i < previewWidth; ++i)
                std::memcpy(reduced + i * pixelBytes, full + std::size_t(i) * factor * pixelBytes, pixelBytes);
        }
        StepProgress(progress);
    }
    planeBands.Flush();
    previewBands.Flush();
    CheckRunLengthEnd(GetCodec().get(), Device());
    if (!decoder.WithAlpha()) {
        FillAlpha(plane);
        FillAlpha(preview);
    } else {
        // Each plane by its own samples, so that the preview is what the
        // decimated decode gives.
        OpaqueWhenAllZero(plane);
        OpaqueWhenAllZero(preview);
    }
}

void BmpFileStruct::ReadScaled(DataStorage::PixelPlane& plane, std::uint32_t factor,
                               DataStorage::BaseProgressData* progress)
{
    if (factor < 1)
        factor = 1;
    const std::uint32_t rows = Rows();
    CheckImageSize(Width(), rows);
    CheckSupported();
    CheckDataHoldsRows();
    SetCompression(compression, bitCount);
    const std::uint32_t outWidth = ReducedSide(Width(), factor);
    const std::uint32_t outRows = ReducedSide(rows, factor);
    BuildPlane(plane, colorModel, outWidth, outRows);

    RowDecoder decoder(*this, plane);
    RowBandWriter bands(plane, decoder.Format());
    RowStage stage(progress, outRows);
    Seek(dataOffset);
    for (std::uint32_t j = 0; j < outRows; ++j) {
        const bool more = j + 1 < outRows;
        decoder.Read(std::int64_t(j) * factor + 1 == rows);
        decoder.Convert(bands.Row(PlaneRow(IsTopDown(), outRows, j)), outWidth, factor);
        // A compressed row cannot be skipped by seeking: the rows between
        // go through the codec.
        if (more)
            for (std::uint32_t skip = 1; skip < factor; ++skip)
                decoder.Read(std::int64_t(j) * factor + skip + 1 == rows);
        StepProgress(progress);
    }
    bands.Flush();
    CheckRunLengthEnd(GetCodec().get(), Device());
    if (!decoder.WithAlpha())
        FillAlpha(plane);
    else
        OpaqueWhenAllZero(plane);
}

} // namespace Ilvex::Document::FileFormat
