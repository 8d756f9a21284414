/*
 * Builds a save request for each simple format from its stored settings, and stores the values
 * again when the request is destroyed. Each constructor sets the used bits first, then the values
 * that depend on them, and asks for the page last, so the maker receives a request with its values
 * set. The destructors must do the storing themselves, since the subclass fields no longer exist
 * when the base destructor runs. Qualities go through one shared reader that keeps them within 0
 * to 100.
 */
#include "document/fileformat/options/SimpleSaveOptions.h"

#include "document/fileformat/framework/FormatTypes.h"

#include "datastorage/base/channel/ChannelTypes.h"
#include "kernel/IlvexApplication.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

namespace Ilvex::Document::FileFormat {

namespace {

// The destructors also use these group names, so a request must be gone before the program's
// static objects are destroyed.
const QString IlvexGroup = QStringLiteral("Ilvex");
const QString BMPGroup = QStringLiteral("BMP");
const QString JpegGroup = QStringLiteral("Jpeg");
const QString PNGGroup = QStringLiteral("PNG");
const QString TGAGroup = QStringLiteral("TGA");
const QString WebpGroup = QStringLiteral("Webp");

// True only when all bits of the mask are set. The destructors use it on usedFeatures alone, so a
// feature that this document lacks does not switch off the stored choice.
bool Has(std::uint32_t word, std::uint32_t bit)
{
    return (word & bit) == bit;
}

} // namespace

// A quality is stored unsigned: anything above 100, a negative number
// included, reads as 100.
static std::uint32_t QualityFrom(const QVariant& value, std::uint32_t defaultValue)
{
    // The unsigned reading comes first: 75 stays 75 and 250 becomes 100. A value that fails it is
    // tried as signed, where a negative one gives 100; only a value that is no integer either way
    // gives the default.
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok);
    if (!ok) {
        const qlonglong signedNumber = value.toLongLong(&ok);
        if (!ok)
            return defaultValue;
        return signedNumber < 0 ? 100u : std::uint32_t(std::min<qlonglong>(signedNumber, 100));
    }
    return std::uint32_t(std::min<qulonglong>(number, 100));
}

// ---- native

FileSaveOptionsIlvex::FileSaveOptionsIlvex(FileFormatBase* format, int colorSpace, int sampleType,
                                           std::uint32_t present, std::uint32_t lost, const QString& group,
                                           bool withPage)
    : FileSaveOptionsBase(format, present, lost, group), colorModel(colorSpace),
      bitsPerSample(std::uint16_t(BitsPerSample(sampleType)))
{
    SetUsedProfile(ReadBoolSetting(IlvexGroup, QStringLiteral("UsedProfile"), true));
    SetUsedExif(ReadBoolSetting(IlvexGroup, QStringLiteral("UsedExif"), true));
    // Everything else the document has is always kept.
    SetUsedLayers(true);
    // These bits are set whether or not the document has the feature. That is harmless to the
    // result, as Keeps also needs the present bit.
    SetUsedNativeExtras(true);
    SetUsedAlpha(true);
    SetUsedDocPaths(true);
    SetUsedSelections(true);
    if (withPage)
        page = MakeSaveOptionsPage(typeid(FileSaveOptionsIlvex), this);
}

FileSaveOptionsIlvex::~FileSaveOptionsIlvex()
{
    // Only the two choices read from the settings are stored; the other bits are fixed by the
    // constructor.
    WriteSettings(IlvexGroup, {{QStringLiteral("UsedProfile"), Has(usedFeatures, FormatCapability_Profile)},
                               {QStringLiteral("UsedExif"), Has(usedFeatures, FormatCapability_Exif)}});
}

// ---- BMP

FileSaveOptionsBMP::FileSaveOptionsBMP(FileFormatBase* format, int colorSpace_, int, std::uint32_t present,
                                       std::uint32_t lost, const QString& group, bool withPage)
    : FileSaveOptionsBase(format, present, lost, group), colorSpace(colorSpace_)
{
    SetUsedAlpha(ReadBoolSetting(BMPGroup, QStringLiteral("UsedAlpha"), true));
    compress = ReadBoolSetting(BMPGroup, QStringLiteral("Compress"), false);
    flipped = ReadBoolSetting(BMPGroup, QStringLiteral("Flipped"), false);
    // Must follow SetUsedAlpha, because Keeps reads the bit set there. A document without
    // transparency gives false even when the stored choice is true.
    const bool alphaKept = Keeps(FormatCapability_Alpha);
    // Grey takes 8 bits per pixel, or 32 with transparency kept, and is the one colour space that
    // retains the stored compression choice.
    if (colorSpace == ColorSpace_Gray) {
        bitsPerPixel = alphaKept ? 32 : 8;
        compressAllowed = true;
    } else {
        // The comparison relies on the numeric order of the colour space values. Within the range,
        // kept transparency gives 32 and otherwise 24; a value outside it gives 0.
        bitsPerPixel = colorSpace >= ColorSpace_RGB && colorSpace <= ColorSpace_Indexed ? (alphaKept ? 32 : 24) : 0;
        compressAllowed = false;
        compress = false;
    }
    if (withPage)
        page = MakeSaveOptionsPage(typeid(FileSaveOptionsBMP), this);
}

FileSaveOptionsBMP::~FileSaveOptionsBMP()
{
    WriteSettings(BMPGroup, {{QStringLiteral("UsedAlpha"), Has(usedFeatures, FormatCapability_Alpha)},
                             {QStringLiteral("Compress"), compress},
                             {QStringLiteral("Flipped"), flipped}});
}

// Has to be called after the alpha choice changes, since SetUsedAlpha touches only the feature bit
// and leaves the depth as it was. Turning alpha off in an RGB image that has it takes the depth
// from 32 to 24.
void FileSaveOptionsBMP::UpdateBitsPerPixel()
{
    if (Keeps(FormatCapability_Alpha))
        bitsPerPixel = 32;
    else
        bitsPerPixel = colorSpace == ColorSpace_Gray ? 8 : 24;
}

// ---- JPEG

FileSaveOptionsJpeg::FileSaveOptionsJpeg(FileFormatBase* format, int colorSpace, int, std::uint32_t present,
                                         std::uint32_t lost, const QString& group, bool withPage)
    : FileSaveOptionsBase(format, present, lost, group)
{
    // Transparency is never kept, so UpdateLosses reports it as lost whenever the document has it.
    // The choice is fixed and therefore not stored by the destructor.
    SetUsedAlpha(false);
    SetUsedProfile(ReadBoolSetting(JpegGroup, QStringLiteral("UsedProfile"), true));
    SetUsedExif(ReadBoolSetting(JpegGroup, QStringLiteral("UsedExif"), true));
    quality = QualityFrom(ReadSetting(JpegGroup, QStringLiteral("Quality"), 90u), 90u);
    // Every colour space other than grey and CMYK gets code 2, Lab and indexed included.
    jpegColorSpace = colorSpace == ColorSpace_Gray ? 1 : colorSpace == ColorSpace_CMYK ? 4 : 2;
    if (withPage)
        page = MakeSaveOptionsPage(typeid(FileSaveOptionsJpeg), this);
}

FileSaveOptionsJpeg::~FileSaveOptionsJpeg()
{
    WriteSettings(JpegGroup, {{QStringLiteral("UsedProfile"), Has(usedFeatures, FormatCapability_Profile)},
                              {QStringLiteral("UsedExif"), Has(usedFeatures, FormatCapability_Exif)},
                              {QStringLiteral("Quality"), quality}});
}

// ---- PNG

FileSaveOptionsPNG::FileSaveOptionsPNG(FileFormatBase* format, int, int sampleType, std::uint32_t present,
                                       std::uint32_t lost, const QString& group, bool withPage)
    : FileSaveOptionsBase(format, present, lost, group)
{
    // These locals hold the defaults for a run without an application; the other options have
    // theirs as member initialisers. The EXIF bit is not set for this format, so UpdateLosses
    // counts present EXIF data as lost.
    bool alpha = true;
    bool profile = true;
    if (QCoreApplication::instance()) {
        alpha = ReadBoolSetting(PNGGroup, QStringLiteral("UsedAlpha"), true);
        profile = ReadBoolSetting(PNGGroup, QStringLiteral("UsedProfile"), true);
        interlaced = ReadBoolSetting(PNGGroup, QStringLiteral("Interlaced"), false);
        writeResolution = ReadBoolSetting(PNGGroup, QStringLiteral("Resolution"), true);
        // A stored 12 is clamped to 9 and a stored -1 to 0, while a value that is no integer gives
        // 6.
        compressionLevel = ReadIntSetting(PNGGroup, QStringLiteral("Compression"), 6, 0, 9);
    }
    SetUsedAlpha(alpha);
    SetUsedProfile(profile);
    // Only 16-bit integer samples give depth 16; all other sample types, floating point included,
    // give 8.
    bitDepth = sampleType == DataStorage::ChannelType_UInt16 ? 16 : 8;
    if (withPage)
        page = MakeSaveOptionsPage(typeid(FileSaveOptionsPNG), this);
}

FileSaveOptionsPNG::~FileSaveOptionsPNG()
{
    // Without an application there is no store to write to, so the value list is not even built.
    if (!QCoreApplication::instance())
        return;
    WriteSettings(PNGGroup, {{QStringLiteral("UsedAlpha"), Has(usedFeatures, FormatCapability_Alpha)},
                             {QStringLiteral("UsedProfile"), Has(usedFeatures, FormatCapability_Profile)},
                             {QStringLiteral("Interlaced"), interlaced},
                             {QStringLiteral("Resolution"), writeResolution},
                             {QStringLiteral("Compression"), compressionLevel}});
}

// ---- TGA

FileSaveOptionsTGA::FileSaveOptionsTGA(FileFormatBase* format, int colorSpace_, int, std::uint32_t present,
                                       std::uint32_t lost, const QString& group, bool withPage)
    : FileSaveOptionsBase(format, present, lost, group), colorSpace(colorSpace_)
{
    SetUsedAlpha(ReadBoolSetting(TGAGroup, QStringLiteral("UsedAlpha"), true));
    compress = ReadBoolSetting(TGAGroup, QStringLiteral("Compress"), false);
    flipped = ReadBoolSetting(TGAGroup, QStringLiteral("Flipped"), false);
    // Loaded whatever the colour space is. Nothing in this class clears it when packing is not
    // allowed, so the flag alone does not say that packed pixels fit the image.
    packed = ReadBoolSetting(TGAGroup, QStringLiteral("Packed"), false);
    if (withPage)
        page = MakeSaveOptionsPage(typeid(FileSaveOptionsTGA), this);
}

FileSaveOptionsTGA::~FileSaveOptionsTGA()
{
    WriteSettings(TGAGroup, {{QStringLiteral("UsedAlpha"), Has(usedFeatures, FormatCapability_Alpha)},
                             {QStringLiteral("Compress"), compress},
                             {QStringLiteral("Flipped"), flipped},
                             {QStringLiteral("Packed"), packed}});
}

// Worked out from the current bits at each call, so the answer follows a change of the alpha
// choice. An RGB image with transparency gives false while alpha is used and true once it is
// switched off.
bool FileSaveOptionsTGA::PackedAllowed() const
{
    return colorSpace == ColorSpace_RGB && !Keeps(FormatCapability_Alpha);
}

// ---- WebP

FileSaveOptionsWebp::FileSaveOptionsWebp(FileFormatBase* format, int, int, std::uint32_t present,
                                         std::uint32_t lost, const QString& group, bool withPage)
    : FileSaveOptionsBase(format, present, lost, group)
{
    // Transparency is always kept when present, so there is no setting for it.
    SetUsedAlpha(true);
    SetUsedProfile(ReadBoolSetting(WebpGroup, QStringLiteral("UsedProfile"), true));
    SetUsedExif(ReadBoolSetting(WebpGroup, QStringLiteral("UsedExif"), true));
    // The key must be spelled the same here and in the destructor; with a different spelling in
    // one place the stored choice would no longer be found.
    lossless = ReadBoolSetting(WebpGroup, QStringLiteral("Lostless"), false);
    quality = QualityFrom(ReadSetting(WebpGroup, QStringLiteral("Quality"), 75u), 75u);
    if (withPage)
        page = MakeSaveOptionsPage(typeid(FileSaveOptionsWebp), this);
}

FileSaveOptionsWebp::~FileSaveOptionsWebp()
{
    // Quality is stored even when lossless is on, so the number survives for a later lossy save.
    WriteSettings(WebpGroup, {{QStringLiteral("UsedProfile"), Has(usedFeatures, FormatCapability_Profile)},
                              {QStringLiteral("UsedExif"), Has(usedFeatures, FormatCapability_Exif)},
                              {QStringLiteral("Lostless"), lossless},
                              {QStringLiteral("Quality"), quality}});
}

} // namespace Ilvex::Document::FileFormat
