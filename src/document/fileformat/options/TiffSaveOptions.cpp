/*
 * Derives a TIFF layout from the image size, the sample type and the stored settings, replacing
 * stored codes it does not accept with defaults. The constructor first works out how many rows fit
 * a strip, then reads the settings, and then chooses the division and the compressions on offer.
 * The requested compression and planar layout stay as chosen; the Written functions work out what
 * is really stored from the current feature bits at each call.
 */
#include "document/fileformat/options/TiffSaveOptions.h"

#include "document/fileformat/framework/FormatTypes.h"

#include "datastorage/base/channel/ChannelTypes.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace Ilvex::Document::FileFormat {

namespace {

const QString TiffGroup = QStringLiteral("Tiff");

bool Has(std::uint32_t word, std::uint32_t bit) { return (word & bit) == bit; }

// Channels written per pixel, transparency included; 0 for an unknown model.
std::uint32_t ChannelsWithAlpha(int colorSpace)
{
    switch (colorSpace) {
    case ColorSpace_Gray: return 2;
    case ColorSpace_RGB: return 4;
    case ColorSpace_CMYK: return 5;
    case ColorSpace_LAB: return 4;
    case ColorSpace_Indexed: return 1;
    default: return 0;
    }
}

// Text that is no number gives 0, which the checks in the constructor turn into a default. Higher
// bits are dropped, so 65537 reads as 1.
std::uint16_t Low16(const QVariant& v) { return std::uint16_t(v.toULongLong() & 0xFFFF); }

std::uint32_t Quality(const QVariant& v)
{
    bool ok = false;
    const qulonglong n = v.toULongLong(&ok);
    if (ok)
        return std::uint32_t(std::min<qulonglong>(n, 100));
    // Reached when the unsigned reading fails: a negative number or a value that is no integer
    // gives 100.
    const qlonglong s = v.toLongLong(&ok);
    return !ok ? 100u : s < 0 ? 100u : std::uint32_t(std::min<qlonglong>(s, 100));
}

std::uint16_t Compression(std::uint16_t stored)
{
    switch (stored) {
    case 1: case 5: case 7: case 8: case 32773: return stored;
    case 32946: return 8; // the older Deflate code
    default: return 1;
    }
}

} // namespace

FileSaveOptionsTiff::FileSaveOptionsTiff(FileFormatBase* format, int colorSpace_, int sampleType_,
                                         const QSize& imageSize, std::uint32_t present, std::uint32_t lost,
                                         const QString& group, bool withPage)
    : FileSaveOptionsBase(format, present, lost, group), colorSpace(colorSpace_), sampleType(sampleType_)
{
    // A size that is not valid counts as 0, and 64 bits keep the product from overflowing: 50000
    // by 50000 is 2500000000 pixels, too many for a 32-bit int.
    const std::int64_t width = std::max(0, imageSize.width());
    const std::int64_t height = std::max(0, imageSize.height());
    smallImage = width * height < 5000000;
    const std::uint32_t channels = ChannelsWithAlpha(colorSpace);
    // At least 1, because the row count divides by it.
    const std::uint32_t bytes = std::uint32_t(std::max(1, BitsPerSample(sampleType) / 8));
    // No row count without channels or width: such an image goes in tiles.
    const std::uint32_t rows = channels && width ? StripBudget / channels / bytes / std::uint32_t(width) : 0;
    // For RGB with 4-byte samples and width 10000, 33554432 / 4 / 4 / 10000 gives 209 rows. With
    // 1-byte samples it gives 838, which is cut to 320. A row larger than the budget gives 0, so
    // strips do not fit.
    maxRowsPerStrip = std::min<std::uint32_t>(rows, 320);
    stripFits = rows != 0;

    SetUsedAlpha(ReadBoolSetting(TiffGroup, QStringLiteral("UsedAlpha"), true));
    SetUsedProfile(ReadBoolSetting(TiffGroup, QStringLiteral("UsedProfile"), true));
    SetUsedExif(ReadBoolSetting(TiffGroup, QStringLiteral("UsedExif"), true));
    planarConfig = Low16(ReadSetting(TiffGroup, QStringLiteral("Planar"), 1u));
    if (planarConfig != 1 && planarConfig != 2)
        planarConfig = 1;
    quality = Quality(ReadSetting(TiffGroup, QStringLiteral("Quality"), 100u));
    compression = Compression(Low16(ReadSetting(TiffGroup, QStringLiteral("Compression"), 1u)));
    byteOrder = Low16(ReadSetting(TiffGroup, QStringLiteral("Format"), 0x4949u));
    if (byteOrder != 0x4949 && byteOrder != 0x4D4D)
        byteOrder = 0x4949;
    // Decided anew from the image, not from the stored Division. 2000 by 2000 pixels go in one
    // strip; 2500 by 2000 reaches the limit and goes in strips if a row fits the budget, otherwise
    // in tiles.
    division = smallImage ? 0 : stripFits ? 1 : 2;
    tileWidth = 64;
    tileHeight = 64;
    rowsPerStrip = 20;
    // Needs the alpha bit set above. This is a snapshot, so it has to be computed again when the
    // alpha choice changes.
    allowedCompressions = CompressionsFor(Keeps(FormatCapability_Alpha));
    bitsPerSample = std::uint16_t(BitsPerSample(sampleType));
    if (withPage)
        page = MakeSaveOptionsPage(typeid(FileSaveOptionsTiff), this);
}

FileSaveOptionsTiff::~FileSaveOptionsTiff()
{
    WriteSettings(TiffGroup, {{QStringLiteral("UsedAlpha"), Has(usedFeatures, FormatCapability_Alpha)},
                              {QStringLiteral("UsedProfile"), Has(usedFeatures, FormatCapability_Profile)},
                              {QStringLiteral("UsedExif"), Has(usedFeatures, FormatCapability_Exif)},
                              {QStringLiteral("UsedLayers"), Has(usedFeatures, FormatCapability_Layers)},
                              {QStringLiteral("Planar"), unsigned(planarConfig)},
                              {QStringLiteral("Quality"), quality},
                              {QStringLiteral("Compression"), unsigned(compression)},
                              {QStringLiteral("Division"), division},
                              {QStringLiteral("Format"), unsigned(byteOrder)},
                              {QStringLiteral("TileWidth"), tileWidth},
                              {QStringLiteral("TileHeight"), tileHeight},
                              {QStringLiteral("RowsPerStrip"), rowsPerStrip}});
}

std::uint8_t FileSaveOptionsTiff::CompressionsFor(bool keepsAlpha) const
{
    return sampleType == DataStorage::ChannelType_UInt8 && !keepsAlpha ? 0x1F : 0x0F;
}

std::uint16_t FileSaveOptionsTiff::WrittenCompression() const
{
    // Bit 0x10 says whether JPEG fits. With compression 7 and transparency kept, the mask is 0x0F,
    // the test gives 0 and Deflate (8) is written, while the compression field still holds 7.
    return TiffWrittenCompression(compression, CompressionsFor(Keeps(FormatCapability_Alpha)) & 0x10);
}

std::uint16_t FileSaveOptionsTiff::WrittenPlanarConfig() const
{
    // Looks at the compression really written: a request for JPEG that falls back to Deflate can
    // still use separate planes.
    return WrittenCompression() == 7 || planarConfig != 2 ? 1 : 2;
}

std::uint16_t TiffWrittenCompression(std::uint16_t requested, bool jpegFits)
{
    switch (requested) {
    case 5: case 8: case 32773: return requested;
    case 6: case 7: return jpegFits ? 7 : 8;
    case 32946: return 8;
    default: return 1;
    }
}

} // namespace Ilvex::Document::FileFormat
