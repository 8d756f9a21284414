// The TIFF writer: one document plane as a complete file. Header, IFD0 with
// its EXIF and GPS directories and the image in strips or tiles through the
// chosen compression, then IFD1 with a deflate-compressed thumbnail.

#include "document/fileformat/tiff/TiffFileStruct.h"

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/codecs/tiff/TiffJpegCodec.h"
#include "document/fileformat/codecs/tiff/TiffLZWCodec.h"
#include "document/fileformat/codecs/tiff/TiffPackBitsCodec.h"
#include "document/fileformat/codecs/tiff/TiffZipCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/SaveClock.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/jpeg/JpegFileStruct.h"
#include "document/fileformat/metadata/IptcBlock.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/options/TiffSaveOptions.h"
#include "document/fileformat/tiff/TiffThumbnailTap.h"

#include "cmm/math/ColorMath.h"
#include "cmm/profile/Profile.h"
#include "cmm/registry/ProfileRegistry.h"
#include "datastorage/base/channel/ChannelTypes.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneImage.h"

#include <QDateTime>
#include <QImage>

#include <bit>
#include <memory>

namespace Ilvex::Document::FileFormat {

namespace {

// Bits 1 to 12 are the colour channels; kAllChannels adds bits 13 to 17, the extra channels
// PutExtraSamples walks through.
constexpr std::uint32_t kColorChannels = 0x1FFE;
constexpr std::uint32_t kAllChannels = 0x3FFFE;

// The whole colour mask has to match, so a plane with only some channels of a model, or with
// channels of two models, counts as Unknown.
int SaveColorSpaceOf(const DataStorage::PixelPlane& plane)
{
    switch (plane.channelMask(kColorChannels)) {
    case 0x2: return ColorSpace_Gray;
    case 0x1C: return ColorSpace_RGB;
    case 0x1E0: return ColorSpace_CMYK;
    case 0xE00: return ColorSpace_LAB;
    case 0x1000: return ColorSpace_Indexed;
    default: return ColorSpace_Unknown;
    }
}

void Put(const ContainerNodePtr& directory, const char* name, const QVariant& value)
{
    PutChildData(directory, MakeDataNode(name, value));
}

// Tags that hold one value per sample need the value repeated: 8 bits with four channels is stored
// as 8, 8, 8, 8.
void PutRepeated(const ContainerNodePtr& directory, const char* name, unsigned value, std::uint32_t count)
{
    auto node = std::make_shared<DataNode>();
    node->name = name;
    for (std::uint32_t i = 0; i < count; ++i)
        node->values.emplace_back(value);
    PutChildData(directory, node);
}

// A node the strip or tile writer fills.
void PutEmpty(const ContainerNodePtr& directory, const char* name)
{
    auto node = std::make_shared<DataNode>();
    node->name = name;
    PutChildData(directory, node);
}

// TIFF ASCII values end in a zero byte.
QByteArray Ascii(QByteArray text)
{
    // Text that already ends in a zero byte gets no second one, and empty text becomes a single
    // zero byte.
    if (!text.endsWith('\0'))
        text.append('\0');
    return text;
}


// Values of ExtraSamples for the samples beyond the colours: 2 (straight
// alpha) for Alpha, 0 (unspecified) for the other extra channels.
void PutExtraSamples(const ContainerNodePtr& directory, const DataStorage::PixelPlane& plane, std::uint32_t mask)
{
    const std::uint32_t extra = plane.channelMask(mask) & ~kColorChannels;
    if (!extra)
        return;
    auto node = std::make_shared<DataNode>();
    node->name = "ExtraSamples";
    // Entries go in ascending channel id, one per extra channel present, so alpha plus one other
    // extra channel gives one 2 and one 0.
    for (int id = 13; id < 18; ++id)
        if (extra & (1u << id))
            node->values.emplace_back(unsigned(id == ChannelId_Alpha ? 2 : 0));
    PutChildData(directory, node);
}

// The ColorSpace value of the EXIF directory.
unsigned ExifColorSpace(int colorSpace, const CMM::cProfile::ptr_t& profile)
{
    // In EXIF, 1 means sRGB and 0xFFFF uncalibrated. The profile is recognised by how its
    // description begins, so "sRGB IEC61966-2.1" yields 1 and an RGB profile with another name
    // yields 0xFFFF.
    if (colorSpace != ColorSpace_RGB || !profile)
        return 0xFFFF;
    if (profile->colorSpace == CMM::SigOf("RGB "))
        return profile->GetDescription().startsWith(QLatin1String("sRGB")) ? 1 : 0xFFFF;
    return 1;
}

// Classic TIFF stores file offsets in 32 bits, so 4294967295 is the last position that can be
// written as a link.
void CheckClassicSize(std::int64_t position)
{
    if (position < 0 || position > std::int64_t(0xFFFFFFFFu))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

} // namespace

// Writes the file front to back and goes back once, to patch the link from IFD0 to IFD1. The
// directory is first built as a node tree, and the strip or tile writer completes it along with
// the image data. The members of this object describe the picture being written: they are set for
// the main image first and then overwritten for the thumbnail, so the order of the numbered steps
// matters.
void TiffFileStruct::WriteFile(FileSaveOptionsTiff& options, DataStorage::BaseProgressData* progress)
{
    const DataStorage::PixelPlane& plane = options.plane;
    const MetaData::ptr_t& metaData = options.metaData;
    const bool useAlpha = options.Keeps(FormatCapability_Alpha);
    const bool useProfile = options.Keeps(FormatCapability_Profile);
    const bool useExif = options.Keeps(FormatCapability_Exif);
    const std::uint32_t mask = useAlpha ? kAllChannels : kColorChannels;
    // The number of samples per pixel is the number of channel bits kept. RGB with alpha gives
    // channels = 4 and colorSamples = 3; the difference is what rules out JPEG below.
    const std::uint32_t channels = std::uint32_t(std::popcount(plane.channelMask(mask)));
    const std::uint32_t colorSamples = std::uint32_t(std::popcount(plane.channelMask(kColorChannels)));
    const bool floats = plane.colorChannelType() == DataStorage::ChannelType_Float;
    const std::uint32_t bits = floats ? 32 : plane.colorChannelType() == DataStorage::ChannelType_UInt16 ? 16 : 8;
    // Division 1 means strips of a chosen height and 2 means tiles; 0, and a value out of range,
    // means one strip for the whole image.
    const int division = options.division < 0 || options.division > 2 ? 0 : options.division;

    // 1. Colour model and geometry.
    saveColorSpace = SaveColorSpaceOf(plane);
    imageWidth = std::uint32_t(plane.width());
    imageLength = std::uint32_t(plane.height());
    // JPEG takes 8-bit samples of one, three or four colours without extra
    // samples: what the request offers it for. A plane that disagrees with
    // its request is written with Deflate as well.
    const bool jpegFits = bits == 8 && channels == colorSamples && (channels == 1 || channels == 3 || channels == 4);
    // The scheme has to be final before the planar layout, the subsampling, the strip height, the
    // codec and the tags are derived from it, so the change from JPEG to Deflate happens here.
    std::uint32_t scheme = options.WrittenCompression();
    if (scheme == 7 && !jpegFits) {
        qCWarning(FileFormatLog) << "TIFF: JPEG cannot hold these samples; written with Deflate";
        scheme = 8;
    }
    // JPEG strips and tiles hold whole pixels: always interleaved.
    const int planar = scheme != 7 && options.planarConfig == 2 ? 2 : 1;
    compression = scheme;
    planarConfig = std::uint32_t(planar);
    bitsPerSample = bits;
    samplesPerPixel = channels;
    sampleFormat = floats ? 3 : 1;
    photometric = 0;
    predictor = 1;
    fillOrder = 1;
    tiled = division == 2;
    // TIFF requires tile sides that are multiples of 16. Sizes are rounded down but not below 16:
    // 250 becomes 240 and 5 becomes 16.
    tileWidth = std::max<std::uint32_t>(options.tileWidth, 16) / 16 * 16;
    tileLength = std::max<std::uint32_t>(options.tileHeight, 16) / 16 * 16;
    // Only YCbCr is subsampled; libtiff refuses subsampled components in
    // any other JPEG data.
    const bool subsampled = scheme == 7 && saveColorSpace == ColorSpace_RGB;
    ycbcrSubsamplingH = ycbcrSubsamplingV = subsampled ? 2 : 1;
    std::uint32_t stripRows = std::max<std::uint32_t>(options.rowsPerStrip, 1);
    if (scheme == 7) {
        // JPEG strips hold whole 16-row blocks.
        const std::uint32_t rounded = (stripRows + 8) / 16 * 16;
        // Rounding goes to the nearest multiple of 16: 20 rows become 16, 24 become 32, and 5
        // round to 0 and are raised to 16. A maximum that is not itself a multiple is rounded down
        // on the next line: 48 rows with a maximum of 40 first become 40, then 32.
        stripRows = rounded == 0 ? 16 : options.maxRowsPerStrip ? std::min(rounded, options.maxRowsPerStrip) : rounded;
        stripRows = std::max<std::uint32_t>(stripRows / 16 * 16, 16);
    }
    // Outside division 1 a strip spans the full image height; the lower bound of 1 keeps the value
    // above zero for an empty plane.
    rowsPerStrip = division == 1 ? stripRows : std::max<std::uint32_t>(imageLength, 1);
    // These are the fallback values, with unit 2 for inches; the metadata below may replace them.
    xResolution = yResolution = ScreenResolutionSetting();
    resolutionUnit = 2;

    // 2. Metadata read.
    QByteArray description, make, model, author, copyright;
    QDateTime created;
    MetaDataSection::ptr_t standard;
    if (metaData) {
        // The description is read whether or not EXIF is kept, but it reaches the file only
        // through the EXIF-dependent texts in step 4.
        if (const MetaDataSection::ptr_t& source = metaData->GetSection("/TMP/IFD0"))
            description = source->GetValue("ImageDescription").toString().toLocal8Bit();
        standard = metaData->GetSection("/STD");
        if (standard) {
            if (standard->HasValue("XResolution") && standard->HasValue("YResolution") &&
                standard->HasValue("ResolutionUnit")) {
                const double x = standard->GetValue("XResolution").toDouble();
                const double y = standard->GetValue("YResolution").toDouble();
                const unsigned unit = standard->GetValue("ResolutionUnit").toUInt();
                // Resolution and unit are replaced together or not at all, so a number is not
                // paired with a unit it was not given in. Only inches (2) and centimetres (3) are
                // accepted, and a value that does not convert to a number reads as 0 and is
                // rejected.
                if ((unit == 2 || unit == 3) && x > 0 && y > 0) {
                    xResolution = x;
                    yResolution = y;
                    resolutionUnit = std::uint16_t(unit);
                }
            }
            // The resolution above is carried over even without EXIF; these personal and camera
            // fields are not.
            if (useExif) {
                make = standard->GetValue("Make").toByteArray();
                model = standard->GetValue("Model").toByteArray();
                created = standard->GetValue("CreationDate").toDateTime();
                author = standard->GetValue("Author").toString().toLocal8Bit();
                copyright = standard->GetValue("Copyright").toString().toLocal8Bit();
            }
        }
    }

    // 3. Header.
    Seek(0);
    WriteWord(ByteOrder());
    WriteWord(42);
    // The header takes 2 + 2 + 4 bytes, so IFD0 starts directly behind it at offset 8.
    WriteDword(8);

    // 4. IFD0 and the codec.
    const ContainerNodePtr ifd0 = MakeNamedContainerNode("IFD0");
    Put(ifd0, "NewSubfileType", 0u);
    Put(ifd0, "ImageWidth", imageWidth);
    Put(ifd0, "ImageLength", imageLength);
    PutRepeated(ifd0, "BitsPerSample", bits, channels);
    std::shared_ptr<Codecs::BaseCodec> codec;
    switch (scheme) {
    case 5: codec = std::make_shared<Codecs::TiffLZWCodec>(this); break;
    case 7: {
        auto jpeg = std::make_shared<Codecs::TiffJpegCodec>(this, std::int32_t(options.quality));
        // The tables are built while the codec is still at hand as a TiffJpegCodec; they are
        // stored later under the JPEGTables tag, which compressed strips or tiles rely on.
        jpegTables = BuildJpegTables(*jpeg);
        codec = jpeg;
        break;
    }
    case 8: codec = std::make_shared<Codecs::TiffZipCodec>(this); break;
    case 32773: codec = std::make_shared<Codecs::TiffPackBitsCodec>(this); break;
    default: codec = std::make_shared<Codecs::TiffCodec>(this); break;
    }
    SetCodec(codec);
    Put(ifd0, "Compression", scheme);
    switch (saveColorSpace) {
    case ColorSpace_Gray: photometric = 1; break;
    // RGB saved as JPEG is declared as YCbCr (6) rather than RGB (2), in step with the subsampling
    // chosen above.
    case ColorSpace_RGB: photometric = scheme == 7 ? 6 : 2; break;
    case ColorSpace_CMYK: photometric = 5; break;
    case ColorSpace_LAB: photometric = 8; break;
    // 0xFFFF only marks that no value applies; the tag is then left out, as for indexed and
    // unrecognised planes.
    default: photometric = 0xFFFF; break;
    }
    if (photometric != 0xFFFF)
        Put(ifd0, "PhotometricInterpretation", photometric);
    // Strip and tile tags exclude each other. The nodes stay empty here because offsets and byte
    // counts are known only after the data has been compressed and written.
    if (!tiled)
        PutEmpty(ifd0, "StripOffsets");
    Put(ifd0, "Orientation", 1u);
    Put(ifd0, "SamplesPerPixel", channels);
    // For a single strip the tag can be absent, since its TIFF default already means that the
    // whole image is one strip.
    if (division == 1)
        Put(ifd0, "RowsPerStrip", rowsPerStrip);
    if (!tiled)
        PutEmpty(ifd0, "StripByteCounts");
    Put(ifd0, "XResolution", xResolution);
    Put(ifd0, "YResolution", yResolution);
    Put(ifd0, "PlanarConfiguration", unsigned(planar));
    Put(ifd0, "ResolutionUnit", unsigned(resolutionUnit));
    if (useExif) {
        Put(ifd0, "Software", Ascii(SoftwareName()));
        Put(ifd0, "DateTime", SaveClockNow());
        const std::pair<const char*, const QByteArray*> texts[] = {{"Make", &make},
                                                                   {"Model", &model},
                                                                   {"Artist", &author},
                                                                   {"Copyright", &copyright},
                                                                   {"ImageDescription", &description}};
        // Texts missing from the metadata are skipped, so no tag with just a zero byte is written
        // for them.
        for (const auto& [name, text] : texts)
            if (!text->isEmpty())
                Put(ifd0, name, Ascii(*text));
    }
    if (tiled) {
        Put(ifd0, "TileWidth", tileWidth);
        Put(ifd0, "TileLength", tileLength);
        PutEmpty(ifd0, "TileOffsets");
        PutEmpty(ifd0, "TileByteCounts");
    }
    if (useAlpha)
        PutExtraSamples(ifd0, plane, mask);
    // Value 3 is IEEE floating point. Integer samples need no entry, because unsigned integer is
    // the TIFF default.
    if (floats)
        PutRepeated(ifd0, "SampleFormat", 3, channels);
    if (scheme == 7)
        Put(ifd0, "JPEGTables", jpegTables);
    // CMYK and Lab components are stored untransformed: no YCbCr entries.
    if (scheme == 7 && saveColorSpace != ColorSpace_CMYK && saveColorSpace != ColorSpace_LAB) {
        auto node = std::make_shared<DataNode>();
        node->name = "YCbCrSubSampling";
        // The tag defaults to 2, 2 in TIFF, so the 1, 1 of a gray JPEG has to be written out as
        // much as the 2, 2 of an RGB one.
        node->values = {unsigned(ycbcrSubsamplingH), unsigned(ycbcrSubsamplingV)};
        PutChildData(ifd0, node);
    }
    CMM::cProfile::ptr_t profile = plane.profile();
    if (!useProfile || !profile) {
        // Without a profile of its own the file still says what its numbers
        // mean: the working profile of the colour model.
        DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::Instance();
        // This also applies when the plane has a profile but the options drop it: the working
        // profile is embedded instead. Without a registry the profile is null.
        profile = registry ? registry->GetProfile(registry->WorkingProfileName(saveColorSpace)) : nullptr;
    }
    const QByteArray icc = ProfileFileData(profile);
    // With no profile data the tag is omitted rather than written empty.
    if (!icc.isEmpty())
        Put(ifd0, "InterColorProfile", icc);

    // 5. Metadata blocks.
    if (metaData && useExif) {
        // IPTC, XMP and GPS have no option of their own here; like the EXIF directory they are
        // written only when EXIF is kept.
        const QByteArray iptc = BuildIptcBlock(metaData);
        if (!iptc.isEmpty())
            Put(ifd0, "IPTCNAA", iptc);
        const ContainerNodePtr exif = MakeNamedContainerNode("EXIF");
        MetaDataToTree(exif, metaData->GetSection("/EXIF"));
        // The name is set again after the metadata has been copied in, so the directory is called
        // EXIF whatever the copy left there; the GPS node below is treated the same way.
        exif->name = "EXIF";
        Put(exif, "ExifVersion", QStringLiteral("0230"));
        // The dimensions come from the plane being written, not from the metadata, which may
        // describe a picture of another size.
        Put(exif, "PixelXDimension", imageWidth);
        Put(exif, "PixelYDimension", imageLength);
        // 6. ColorSpace.
        Put(exif, "ColorSpace", ExifColorSpace(saveColorSpace, plane.profile()));
        if (created.isValid())
            Put(exif, "DateTimeOriginal", created);
        if (const MetaDataSection::ptr_t& xmp = metaData->GetSection("XMP")) {
            const QByteArray packet = xmp->GetValue("XMLPacket").toByteArray();
            // The XMP packet belongs to IFD0, while the other metadata of this block goes into the
            // EXIF and GPS subdirectories.
            if (!packet.isEmpty())
                Put(ifd0, "XMLPacket", packet);
        }
        PutChildContainer(ifd0, exif);
        if (const MetaDataSection::ptr_t& gpsSection = metaData->GetSection("GPS")) {
            const ContainerNodePtr gps = MakeNamedContainerNode("GPS");
            MetaDataToTree(gps, gpsSection);
            gps->name = "GPS";
            PutChildContainer(ifd0, gps);
        }
    }

    // 7. Image data; the thumbnail's reduction is taken from the samples
    // read on the way.
    constexpr int kThumbnailSide = 256;
    TiffThumbnailTap tap(plane, kThumbnailSide);
    // The writer returns here the file position of IFD0's link to the next directory, which can be
    // filled in only once the end of the image data is known.
    std::uint32_t nextLink = 0;
    if (tiled)
        WriteTiles(ifd0, plane, useAlpha, planar, tileWidth, tileLength, &nextLink, progress, &tap);
    else
        WriteStrips(ifd0, plane, useAlpha, planar, rowsPerStrip, &nextLink, progress, &tap);

    // 8. Link to IFD1, which starts on a word boundary.
    std::int64_t end = Size();
    // If the file ends at 1001, one zero byte is added and IFD1 starts at 1002.
    if (end & 1) {
        Seek(end);
        WriteByte(0);
        ++end;
    }
    // The check comes after the padding because the padded position is the one stored: an odd end
    // of 0xFFFFFFFF would grow to a value that no longer fits into 32 bits.
    CheckClassicSize(end);
    Seek(nextLink);
    WriteDword(std::uint32_t(end));
    // The link was patched in the middle of the file, so the position must return to the end
    // before the thumbnail is written; otherwise it would overwrite image data.
    Seek(Size());

    // 9. Thumbnail.
    QImage image;
    DataStorage::PixelPlane reduced;
    // The tap succeeds only if it was active and saw every pixel it expected. Otherwise the plane
    // is read a second time; both ways use the same side limit.
    if (tap.Finish(reduced))
        DataStorage::thumbnailOfReduced(image, reduced, kThumbnailSide);
    else
        DataStorage::planeThumbnail(image, plane, kThumbnailSide);
    DataStorage::PixelPlane thumb;
    if (!image.isNull())
        GPU::QImageToPixelPlane(thumb, image);
    if (thumb.width() <= 0 || thumb.height() <= 0)
        return;
    const std::uint32_t thumbMask = useAlpha ? kAllChannels : kColorChannels;
    // Channels are counted on the thumbnail itself, since its channels can differ from the
    // document's: a CMYK document still gets a thumbnail that came through a QImage.
    const std::uint32_t thumbChannels = std::uint32_t(std::popcount(thumb.channelMask(thumbMask)));

    // 10. IFD1.
    const ContainerNodePtr ifd1 = MakeNamedContainerNode("IFD1");
    // Value 1 marks the directory as a reduced-resolution version of another image in the file.
    Put(ifd1, "NewSubfileType", 1u);
    Put(ifd1, "ImageWidth", unsigned(thumb.width()));
    Put(ifd1, "ImageLength", unsigned(thumb.height()));
    PutRepeated(ifd1, "BitsPerSample", 8, thumbChannels);
    Put(ifd1, "Compression", 8u);
    // The thumbnail is declared as 8-bit RGB whatever the colour model and depth of the main
    // image, which is why these values are constants.
    Put(ifd1, "PhotometricInterpretation", 2u);
    PutEmpty(ifd1, "StripOffsets");
    Put(ifd1, "Orientation", 1u);
    Put(ifd1, "SamplesPerPixel", thumbChannels);
    PutEmpty(ifd1, "StripByteCounts");
    Put(ifd1, "XResolution", 72.0);
    Put(ifd1, "YResolution", 72.0);
    Put(ifd1, "PlanarConfiguration", 1u);
    Put(ifd1, "ResolutionUnit", 2u);
    if (useAlpha)
        PutExtraSamples(ifd1, thumb, thumbMask);

    // 11. The thumbnail strip, deflated.
    imageWidth = std::uint32_t(thumb.width());
    imageLength = std::uint32_t(thumb.height());
    // The whole thumbnail is one strip.
    rowsPerStrip = imageLength;
    samplesPerPixel = thumbChannels;
    bitsPerSample = 8;
    planarConfig = 1;
    tiled = false;
    compression = 8;
    // This replaces the main image's codec, so the thumbnail is deflated even in a JPEG or LZW
    // file.
    SetCodec(std::make_shared<Codecs::TiffZipCodec>(this));
    std::uint32_t lastLink = 0;
    // No tap and no progress are passed, as no further thumbnail is derived and the progress
    // covers the main image. The returned link position is not patched, because IFD1 is the last
    // directory.
    WriteStrips(ifd1, thumb, useAlpha, 1, rowsPerStrip, &lastLink, nullptr);
}

} // namespace Ilvex::Document::FileFormat
