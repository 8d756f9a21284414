// What JPEG segments mean to the program's metadata, and back: comments,
// EXIF directories, IPTC and XMP into the metadata tree; orientation,
// resolution and the author texts out of EXIF; the profile from EXIF or the
// APP2 chunks; the EXIF thumbnail for previews; and the EXIF trees a save
// writes, with a thumbnail of its own.

#include "document/fileformat/jpeg/JpegFileStruct.h"

#include "document/fileformat/framework/FormatTypes.h"
#include "document/fileformat/framework/FileFormatLog.h"
#include "document/fileformat/framework/SaveClock.h"
#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/jpeg/JpegSourceMgr.h"
#include "document/fileformat/metadata/IptcBlock.h"
#include "document/fileformat/metadata/TagsFileStruct.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"
#include "datastorage/plane/PlaneImage.h"
#include "kernel/IlvexApplication.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

#include <algorithm>

namespace Ilvex::Document::FileFormat {

namespace {

// A value of the container, null when it is absent or empty.
DataNodePtr Value(const ContainerNodePtr& container, const char* name)
{
    // The node is used without a null check, so GetChildData has to answer an absent name with a
    // node that holds no values. Turning that into null lets callers test presence with a plain
    // if.
    const DataNodePtr node = GetChildData(container, name);
    return node->values.empty() ? nullptr : node;
}

// Callers pass only nodes that Value let through, so the entry at index 0 exists.
QVariant First(const DataNodePtr& node) { return GetDataNodeValue(node, 0); }

// A text value: bytes as the local 8-bit encoding, trimmed.
QString TextOf(const DataNodePtr& node)
{
    const QVariant v = First(node);
    QString text = v.type() == QVariant::ByteArray ? QString::fromLocal8Bit(v.toByteArray()) : v.toString();
    // EXIF texts carry their terminating zero.
    while (text.endsWith(QChar(0)))
        text.chop(1);
    // Trimming comes after the zeros are cut because a zero character is not white space to Qt:
    // "abc " followed by two zeros first becomes "abc ", then "abc". Trimming first would leave
    // the space in place.
    return text.trimmed();
}

// Whether the two sizes lie on the same side of square (a square fits both).
bool SameAspectClass(double w, double h, double tw, double th)
{
    // Refusing a zero height keeps both divisions below defined, and a picture without a height
    // matches nothing.
    if (h <= 0 || th <= 0)
        return false;
    const double a = w / h;
    const double b = tw / th;
    // Only the side of 1 counts, not the exact ratio: 4000 x 3000 (1.33) matches 160 x 90 (1.78),
    // while 3000 x 4000 (0.75) does not. A ratio of exactly 1 passes either test.
    return (a >= 1 && b >= 1) || (a <= 1 && b <= 1);
}

// True when the bytes read; else the profile keeps the fault, for the load
// to say should no other profile of the file read.
bool LoadProfileBytes(const QByteArray& bytes, SharedPtr<CMM::cProfile>& profile)
{
    // The reference is overwritten before the outcome is known, so after false the caller's
    // earlier profile is gone.
    profile = ProfileFromFileData(bytes);
    return profile && profile->LoadFault().isEmpty();
}

QByteArray ThumbnailBytes(const ContainerNodePtr& tree)
{
    // Finds something only in a tree that already holds the EXIF directories, as ReadMarkers
    // leaves it. An empty result is what both thumbnail methods below take as "no thumbnail".
    const ContainerNodePtr ifd1 = GetContainerByPath(tree, "/TMP/IFD1");
    const DataNodePtr thumb = Value(ifd1, "JPEGInterchangeFormatArray");
    return thumb ? First(thumb).toByteArray() : QByteArray();
}

} // namespace

int ScreenResolutionSetting()
{
    IlvexApplication* app = IlvexApplication::instance();
    if (!app)
        return 72;
    bool ok = false;
    // 72 is given in two ways: as the default when the key is absent, and through ok when the
    // stored value does not convert to an integer.
    const int value = app->settingsGroup(QStringLiteral("Units")).value(QStringLiteral("ScreenResolution"), 72).toInt(&ok);
    return ok ? value : 72;
}

void JpegFileStruct::InitResolution()
{
    // Sets the fallback first, so every early exit leaves usable values. ReadMarkers writes the
    // same three fields from EXIF; calling this method after it would discard the EXIF resolution.
    xResolution = yResolution = ScreenResolutionSetting();
    resolutionUnit = 2;
    if (!decompressor)
        return;
    // In JFIF, unit 0 means the densities give only a pixel aspect ratio, so they are not taken as
    // a resolution and the setting stays. The header must have been read for these fields to hold
    // the file's values.
    if (decompressor->density_unit == 1 || decompressor->density_unit == 2) {
        xResolution = std::uint16_t(decompressor->X_density);
        yResolution = std::uint16_t(decompressor->Y_density);
        // JFIF counts centimetres as 2 where EXIF uses 3. A file with unit 2 and densities of 118
        // gives 118, 118 and resolutionUnit 3.
        resolutionUnit = decompressor->density_unit == 2 ? 3 : 2;
    }
}

bool JpegFileStruct::ReadMarkers(const ContainerNodePtr& tree)
{
    // Null for a compressor, which has no saved segments.
    MyJpegSourceMgr* m = Sources();
    if (!m)
        return false;
    bool found = false;
    if (!m->comments.empty()) {
        const ContainerNodePtr tmp = GetOrAddContainer(tree, "TMP");
        const ContainerNodePtr text = GetOrAddContainer(tmp, "TEXT");
        // Each comment is named by its index, so a file with two COM segments gives the entries
        // "0" and "1" in file order of the list.
        for (std::size_t i = 0; i < m->comments.size(); ++i)
            PutChildData(text, MakeDataNode(QByteArray::number(qulonglong(i)), m->comments[i]));
        found = true;
    }
    if (!m->exifData.isEmpty()) {
        QByteArray bytes = m->exifData;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TagsFileStruct tags(&buffer, LittleEndian);
        // The call stands left of the || on purpose: with found first, a file that had a comment
        // would short-circuit and its EXIF directories would never be read. The IPTC line below
        // follows the same rule.
        found = tags.ReadDirectories(tree) || found;
        const ContainerNodePtr ifd0 = GetContainerByPath(tree, "/TMP/IFD0");
        if (!ifd0->IsEmpty()) {
            if (const DataNodePtr o = Value(ifd0, "Orientation"))
                orientation = std::uint16_t(First(o).toUInt());
            if (const DataNodePtr v = Value(ifd0, "Make"))
                make = TextOf(v);
            if (const DataNodePtr v = Value(ifd0, "Model"))
                model = TextOf(v);
            if (const DataNodePtr v = Value(ifd0, "Artist"))
                artist = TextOf(v);
            if (const DataNodePtr v = Value(ifd0, "Copyright"))
                copyright = TextOf(v);
            const DataNodePtr xr = Value(ifd0, "XResolution");
            const DataNodePtr yr = Value(ifd0, "YResolution");
            const DataNodePtr unit = Value(ifd0, "ResolutionUnit");
            // The resolution is taken as a whole or not at all, so a value from EXIF is never
            // paired with a unit from JFIF.
            if (xr && yr && unit) {
                const double x = First(xr).toDouble();
                const double y = First(yr).toDouble();
                const std::uint16_t u = std::uint16_t(First(unit).toUInt());
                // For example 300, 300 with unit 2 is accepted; with unit 1, or with a resolution
                // of 0, the values set earlier remain.
                if (x > 0 && y > 0 && (u == 2 || u == 3)) {
                    xResolution = x;
                    yResolution = y;
                    resolutionUnit = u;
                }
            }
        }
    }
    if (!m->iptcData.isEmpty())
        found = ParseIptcBlock(tree, m->iptcData) || found;
    if (!m->xmpData.isEmpty()) {
        const ContainerNodePtr xmp = GetOrAddContainer(tree, "XMP");
        PutChildData(xmp, MakeDataNode("XMLPacket", m->xmpData));
        found = true;
    }
    return found;
}

void JpegFileStruct::WriteStdSection(const ContainerNodePtr& tree)
{
    // Writes out what the members hold now, so InitResolution and ReadMarkers have to run first.
    // Width and Height are the header's and are not swapped for the orientation, unlike in
    // FillImageInfo.
    const ContainerNodePtr std = GetOrAddContainer(tree, "STD");
    PutChildData(std, MakeDataNode("XResolution", xResolution));
    PutChildData(std, MakeDataNode("YResolution", yResolution));
    PutChildData(std, MakeDataNode("ResolutionUnit", unsigned(resolutionUnit)));
    PutChildData(std, MakeDataNode("Width", unsigned(GetWidth())));
    PutChildData(std, MakeDataNode("Height", unsigned(GetHeight())));
    if (!make.isEmpty())
        PutChildData(std, MakeDataNode("Make", make));
    if (!model.isEmpty())
        PutChildData(std, MakeDataNode("Model", model));
    if (!artist.isEmpty())
        PutChildData(std, MakeDataNode("Author", artist));
    if (!copyright.isEmpty())
        PutChildData(std, MakeDataNode("Copyright", copyright));
}

bool ProfileFromExif(const ContainerNodePtr& tree, SharedPtr<CMM::cProfile>& profile)
{
    const ContainerNodePtr exif = GetContainerByPath(tree, "/EXIF");
    const DataNodePtr icc = Value(exif, "InterColorProfile");
    if (!icc) {
        // The tag was there but its value was not: the file meant a profile.
        const QVariantList unreadable = GetContainerNodeAttribute(exif, "UnreadableTags").toList();
        // The unread tags are listed by number, and 34675 is the TIFF tag number of
        // InterColorProfile.
        if (std::any_of(unreadable.begin(), unreadable.end(), [](const QVariant& id) { return id.toUInt() == 34675; }))
            profile = UnreadableProfile(QStringLiteral("its EXIF value runs past the EXIF data"));
        return false;
    }
    return LoadProfileBytes(First(icc).toByteArray(), profile);
}

bool JpegFileStruct::ProfileFromMarkers(SharedPtr<CMM::cProfile>& profile)
{
    MyJpegSourceMgr* m = Sources();
    if (!m)
        return false;
    // With no chunks and iccStray at 0 the reference is left alone, so a profile found elsewhere,
    // such as in EXIF, survives.
    if (m->iccChunks.empty()) {
        // Profile markers that hold no part of a profile: the file meant one,
        // so its loss is said as a profile that does not read.
        if (m->iccStray)
            profile = UnreadableProfile(m->iccStray == 1 ? QStringLiteral("its ICC marker gives a chunk count of 0")
                                                         : QStringLiteral("its ICC marker's chunk number lies outside the count"));
        return false;
    }
    // A chunk the markers announce but the file lacks leaves a profile with
    // a hole: none of its bytes are taken.
    QByteArray joined;
    // Chunks are joined in index order, and the index is one less than the number in the message.
    // With three chunks and the second empty, the loop stops at i = 1, reports "chunk 2 of 3", and
    // the bytes already joined are dropped.
    for (std::size_t i = 0; i < m->iccChunks.size(); ++i) {
        const std::vector<std::uint8_t>& chunk = m->iccChunks[i];
        if (chunk.empty()) {
            profile = UnreadableProfile(
                QStringLiteral("its ICC chunk %1 of %2 is missing").arg(i + 1).arg(m->iccChunks.size()));
            return false;
        }
        joined.append(reinterpret_cast<const char*>(chunk.data()), int(chunk.size()));
    }
    return LoadProfileBytes(joined, profile);
}

bool JpegFileStruct::LoadExifThumbnail(const ContainerNodePtr& tree, DataStorage::PixelPlane& plane, int minSide,
                                       DataStorage::BaseProgressData* progress)
{
    try {
        // The array must outlive the buffer and the decompressor that read from it, hence a local
        // declared before both.
        QByteArray bytes = ThumbnailBytes(tree);
        if (bytes.isEmpty())
            return false;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&buffer);
        if (thumb.ReadHeaderWith(JpegSaveIcc, true) != 1)
            return false;
        const double tw = thumb.GetWidth();
        const double th = thumb.GetHeight();
        // Both tests come before decoding, so a rejected thumbnail leaves the plane untouched. The
        // longer side decides: 160 x 120 passes a minSide of 128 and fails 256.
        if (!SameAspectClass(GetWidth(), GetHeight(), tw, th) || std::max(tw, th) < minSide)
            return false;
        // The orientation is that of the main image, not one of the thumbnail's own, so
        // ReadMarkers must have run on this object; otherwise it is still 1 and nothing is turned.
        thumb.ReadImage(plane, 1, false, orientation, progress);
        return true;
    } catch (...) {
        return false;
    }
}

std::vector<ISize> JpegFileStruct::ThumbnailSizes(const ContainerNodePtr& tree)
{
    std::vector<ISize> sizes{ISize(int(GetWidth()), int(GetHeight()))};
    try {
        QByteArray bytes = ThumbnailBytes(tree);
        if (bytes.isEmpty())
            return sizes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        JpegFileStruct thumb(&buffer);
        // Only the size is wanted, so no savers are installed. A tables-only stream is accepted
        // here, which is why the width is tested before use.
        thumb.ReadHeaderWith(0, false);
        if (thumb.GetWidth() && SameAspectClass(GetWidth(), GetHeight(), thumb.GetWidth(), thumb.GetHeight()))
            sizes.emplace_back(int(thumb.GetWidth()), int(thumb.GetHeight()));
    } catch (...) {
        // Whatever failed, the main image's size stays as the first and only entry.
        sizes.resize(1);
    }
    return sizes;
}

bool JpegFileStruct::FillImageInfo(ImageInfo& info)
{
    // The tree is thrown away; the call is made for the orientation it stores in this object.
    ReadMarkers(MakeContainerNode());
    info.width = int(GetWidth());
    info.height = int(GetHeight());
    // EXIF orientations 5 to 8 include a quarter turn, so the sides swap: 4000 x 3000 with
    // orientation 6 is reported as 3000 x 4000.
    if (orientation > 4)
        std::swap(info.width, info.height);
    info.bitsPerSample = 8;
    info.channels = GetComponents();
    info.colorModel = OutputColorModel();
    return info.width != 0 && info.height != 0;
}

QByteArray MakeJpegThumbnail(const DataStorage::PixelPlane& plane, int side, int quality, ISize* size)
{
    QImage image;
    DataStorage::planeThumbnail(image, plane, side);
    // This exit comes before size is written, so the caller's value is unchanged when the result
    // is empty.
    if (image.isNull())
        return QByteArray();
    DataStorage::PixelPlane rgb;
    GPU::QImageToPixelPlane(rgb, image);
    // The conversion always adds an Alpha channel; the composite drops it.
    FlattenAlphaOnWhite(rgb);
    if (size)
        *size = rgb.size();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    JpegFileStruct out(&buffer, JpegFileStruct::Mode::Compress);
    // libjpeg derives its defaults from the input colour space, so these fields must be set before
    // SetDefaults.
    out.compressor->image_width = JDIMENSION(rgb.width());
    out.compressor->image_height = JDIMENSION(rgb.height());
    out.compressor->input_components = 3;
    out.compressor->in_color_space = JCS_RGB;
    out.SetDefaults();
    // The settings from here to SetQuality follow SetDefaults because libjpeg's defaults would
    // overwrite them, and precede StartCompress because they must be fixed once compression
    // begins.
    out.compressor->write_Adobe_marker = TRUE;
    out.compressor->density_unit = 1;
    out.compressor->X_density = 72;
    out.compressor->Y_density = 72;
    out.compressor->optimize_coding = TRUE;
    out.SetQuality(quality);
    out.StartCompress(true);
    out.WritePlaneRows(rgb, false, nullptr);
    // Needs every row written first. It also puts out the remaining data, which the destructor
    // does not do, so the bytes are complete only after this call.
    out.FinishCompress();
    buffer.close();
    return bytes;
}

QByteArray MakeExifThumbnail(const DataStorage::PixelPlane& plane)
{
    // A 4000 x 3000 plane gives a 256 x 192 picture.
    return MakeJpegThumbnail(plane, 256, 90, nullptr);
}

JpegExifTrees BuildJpegExifTrees(const JpegExifInput& input)
{
    JpegExifTrees trees;
    trees.ifd0 = MakeNamedContainerNode("IFD0");
    const ContainerNodePtr& ifd0 = trees.ifd0;
    // ReadImage turns the pixels on loading, so a saved picture is marked upright; repeating the
    // source's orientation would make readers turn it a second time.
    PutChildData(ifd0, MakeDataNode("Orientation", 1));
    PutChildData(ifd0, MakeDataNode("XResolution", input.xResolution));
    PutChildData(ifd0, MakeDataNode("YResolution", input.yResolution));
    PutChildData(ifd0, MakeDataNode("ResolutionUnit", unsigned(input.resolutionUnit)));
    if (input.exifWanted) {
        PutChildData(ifd0, MakeDataNode("Software", SoftwareName()));
        PutChildData(ifd0, MakeDataNode("DateTime", SaveClockNow()));
        const MetaDataSection::ptr_t std =
            input.metaData ? input.metaData->GetSection("/STD") : MetaDataSection::ptr_t();
        // Pairs of the STD name and the EXIF name. Author goes out as Artist, the reverse of
        // WriteStdSection.
        const std::pair<const char*, const char*> texts[] = {
            {"Make", "Make"}, {"Model", "Model"}, {"Author", "Artist"}, {"Copyright", "Copyright"}};
        for (const auto& [from, to] : texts) {
            if (!std)
                break;
            // Local 8-bit bytes, matching how TextOf decodes them on reading.
            const QByteArray text = std->GetValue(from).toString().toLocal8Bit();
            if (!text.isEmpty())
                PutChildData(ifd0, MakeDataNode(to, text));
        }
        const ContainerNodePtr exif = MakeNamedContainerNode("EXIF");
        if (input.metaData)
            MetaDataToTree(exif, input.metaData->GetSection("/EXIF"));
        // Set again after the copy, so the container carries this name whatever MetaDataToTree
        // left in it. GPS is treated alike.
        exif->name = "EXIF";
        PutChildData(exif, MakeDataNode("ExifVersion", QStringLiteral("0230")));
        const int width = input.plane ? input.plane->width() : 0;
        const int height = input.plane ? input.plane->height() : 0;
        PutChildData(exif, MakeDataNode("PixelXDimension", width));
        PutChildData(exif, MakeDataNode("PixelYDimension", height));
        // In EXIF, 1 means sRGB and 65535 uncalibrated. Without a profile, RGB counts as sRGB;
        // with one, only its description decides, so an RGB plane whose profile is named "Display
        // P3" gets 65535.
        int colorSpace = input.jpegColorSpace == 2 ? 1 : 65535;
        if (input.plane && input.plane->profile())
            colorSpace = input.plane->profile()->GetDescription().startsWith(QLatin1String("sRGB")) ? 1 : 65535;
        PutChildData(exif, MakeDataNode("ColorSpace", colorSpace));
        if (std) {
            const QDateTime created = std->GetValue("CreationDate").toDateTime();
            if (created.isValid())
                PutChildData(exif, MakeDataNode("DateTimeOriginal", created));
        }
        PutChildContainer(ifd0, exif);
        const ContainerNodePtr gps = MakeNamedContainerNode("GPS");
        if (input.metaData)
            MetaDataToTree(gps, input.metaData->GetSection("GPS"));
        gps->name = "GPS";
        PutChildContainer(ifd0, gps);
    }
    // IFD1 is built even when no EXIF metadata is wanted. Its 72 per inch describes the thumbnail,
    // not the image, and matches the density MakeJpegThumbnail writes.
    trees.ifd1 = MakeNamedContainerNode("IFD1");
    const ContainerNodePtr& ifd1 = trees.ifd1;
    PutChildData(ifd1, MakeDataNode("Orientation", 1));
    PutChildData(ifd1, MakeDataNode("XResolution", 72.0));
    PutChildData(ifd1, MakeDataNode("YResolution", 72.0));
    PutChildData(ifd1, MakeDataNode("ResolutionUnit", 2));
    // EXIF's code for a JPEG-compressed thumbnail, which is what MakeExifThumbnail delivers.
    PutChildData(ifd1, MakeDataNode("Compression", 6));
    if (input.plane)
        PutChildData(ifd1, MakeDataNode("JPEGInterchangeFormatArray", MakeExifThumbnail(*input.plane)));
    return trees;
}

} // namespace Ilvex::Document::FileFormat
