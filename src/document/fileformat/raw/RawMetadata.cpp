/*
 * Copies what LibRaw has parsed from a RAW file into named containers of the metadata tree.
 * FillRawMetadataTree creates one container per group with Child, then writes key and value pairs
 * through a Writer bound to it, while Text, Float, Int and U64 fix the variant type of each value.
 * LibRaw must have read the file beforehand, since the code only reads imgdata. Child puts in a
 * new "TMP" container, so this has to run before WriteRawParameters, which adds its set to the
 * "TMP" it finds.
 */
#include "document/fileformat/raw/RawMetadata.h"

#include "document/fileformat/raw/LibRawCompat.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Ilvex::Document::FileFormat {

namespace {

// A text field of a fixed-size array, up to its first zero or its end.
template <std::size_t N>
QString Text(const char (&field)[N])
{
    // The search stops at the array's end, so a field filled completely, without a terminator, is
    // still read correctly: four letters in a char[4] give a length of 4.
    const void* zero = std::memchr(field, 0, N);
    const int length = zero ? int(static_cast<const char*>(zero) - field) : int(N);
    return QString::fromUtf8(field, length);
}

// Puts key = value into the container.
struct Writer {
    // Holds a shared pointer to the container, so a Writer made from a temporary Child result
    // keeps that node alive.
    ContainerNodePtr node;
    void operator()(const char* key, const QVariant& value) const { PutChildData(node, MakeDataNode(key, value)); }
};

// Makes a new container each time instead of looking for an existing one. It is put into the
// parent while still empty and filled afterwards, which relies on the parent holding this same
// node.
ContainerNodePtr Child(const ContainerNodePtr& parent, const char* name)
{
    ContainerNodePtr child = MakeNamedContainerNode(name);
    PutChildContainer(parent, child);
    return child;
}

QVariant Float(float v)
{
    // Keeps the variant a float; going through double would change the type that readers of the
    // tree see.
    return QVariant::fromValue(v);
}

// Narrower LibRaw integers widen to int in the call, so readers meet one integer type, and
// char-sized fields are stored as numbers instead of text.
QVariant Int(int v)
{
    return QVariant(v);
}

QVariant U64(unsigned long long v)
{
    // The cast fixes the stored type to quint64, whatever integer type the platform uses for 64
    // bits.
    return QVariant::fromValue(quint64(v));
}

// The keys follow LibRaw's field names. Since "dng", "makernotes" and the main block share names
// such as MaxFocal, each gets its own container; otherwise one source would overwrite another.
void FillLensInfo(const ContainerNodePtr& tmp, const libraw_lensinfo_t& lens)
{
    const ContainerNodePtr info = Child(tmp, "LensInfo");
    const Writer put{info};
    put("EXIF_MaxAp", Float(lens.EXIF_MaxAp));
    put("FocalLengthIn35mmFormat", Int(lens.FocalLengthIn35mmFormat));
    put("InternalLensSerial", Text(lens.InternalLensSerial));
    put("Lens", Text(lens.Lens));
    put("LensMake", Text(lens.LensMake));
    put("LensSerial", Text(lens.LensSerial));
    put("MaxAp4MaxFocal", Float(lens.MaxAp4MaxFocal));
    put("MaxAp4MinFocal", Float(lens.MaxAp4MinFocal));
    put("MaxFocal", Float(lens.MaxFocal));
    put("MinFocal", Float(lens.MinFocal));
    put("MaxFocal", Float(lens.MaxFocal));

    // Child puts the container under LensInfo first, and the Writer then fills it in place.
    const Writer dng{Child(info, "dng")};
    dng("MaxAp4MaxFocal", Float(lens.dng.MaxAp4MaxFocal));
    dng("MaxAp4MinFocal", Float(lens.dng.MaxAp4MinFocal));
    dng("MaxFocal", Float(lens.dng.MaxFocal));
    dng("MinFocal", Float(lens.dng.MinFocal));

    const libraw_makernotes_lens_t& mn = lens.makernotes;
    const Writer notes{Child(info, "makernotes")};
    notes("Adapter", Text(mn.Adapter));
    notes("Attachment", Text(mn.Attachment));
    notes("body", Text(mn.body));
    notes("Lens", Text(mn.Lens));
    notes("LensFeatures_pre", Text(mn.LensFeatures_pre));
    notes("LensFeatures_suf", Text(mn.LensFeatures_suf));
    notes("Teleconverter", Text(mn.Teleconverter));
    // The lens and body ids are 64 bits wide in LibRaw, so Int would cut them.
    notes("AdapterID", U64(mn.AdapterID));
    notes("AttachmentID", U64(mn.AttachmentID));
    notes("CamID", U64(mn.CamID));
    notes("LensID", U64(mn.LensID));
    notes("TeleconverterID", U64(mn.TeleconverterID));
    notes("CameraFormat", Int(mn.CameraFormat));
    notes("CameraMount", Int(mn.CameraMount));
    notes("FocalType", Int(mn.FocalType));
    notes("FocalUnits", Int(mn.FocalUnits));
    notes("LensFormat", Int(mn.LensFormat));
    notes("LensMount", Int(mn.LensMount));
    notes("CurAp", Float(mn.CurAp));
    notes("CurFocal", Float(mn.CurFocal));
    // A float here, while the LensInfo entry of the same name is an int; a reader has to expect
    // both types.
    notes("FocalLengthIn35mmFormat", Float(mn.FocalLengthIn35mmFormat));
    notes("FocusRangeIndex", Float(mn.FocusRangeIndex));
    notes("LensFStops", Float(mn.LensFStops));
    notes("MaxAp", Float(mn.MaxAp));
    notes("MaxAp4CurFocal", Float(mn.MaxAp4CurFocal));
    notes("MaxAp4MaxFocal", Float(mn.MaxAp4MaxFocal));
    notes("MaxAp4MinFocal", Float(mn.MaxAp4MinFocal));
    notes("MaxFocal", Float(mn.MaxFocal));
    notes("MinAp", Float(mn.MinAp));
    notes("MinAp4CurFocal", Float(mn.MinAp4CurFocal));
    notes("MinAp4MaxFocal", Float(mn.MinAp4MaxFocal));
    notes("MinAp4MinFocal", Float(mn.MinAp4MinFocal));
    notes("MinFocal", Float(mn.MinFocal));
    notes("MinFocusDistance", Float(mn.MinFocusDistance));

    const Writer nikon{Child(info, "nikon")};
    nikon("EffectiveMaxAp", Float(lens.nikon.EffectiveMaxAp));
    nikon("LensFStops", Int(lens.nikon.LensFStops));
    nikon("LensIDNumber", Int(lens.nikon.LensIDNumber));
    nikon("LensType", Int(lens.nikon.LensType));
    nikon("MCUVersion", Int(lens.nikon.MCUVersion));
}

// Stores the three parts unconverted: 12, 30 and 0 stay separate entries and are not joined to
// 12.5 degrees. The GPS time stamp goes through here as well, so its first part is also found
// under "Deg".
void FillDegrees(const ContainerNodePtr& gps, const char* name, const float (&values)[3])
{
    const Writer put{Child(gps, name)};
    put("Deg", Float(values[0]));
    put("min", Float(values[1]));
    put("sec", Float(values[2]));
}

} // namespace

void FillRawMetadataTree(const ContainerNodePtr& tree, const LibRaw& raw)
{
    const libraw_data_t& d = raw.imgdata;

    FillLensInfo(Child(tree, "TMP"), d.lens);

    const Writer standard{Child(tree, "STD")};
    standard("Author", Text(d.other.artist));
    standard("Software", Text(d.idata.software));
    standard("Comment", Text(d.other.desc));
    // The cast to qint64 gives the tree one type whatever the width of time_t.
    standard("CreationDate", QVariant::fromValue(qint64(d.other.timestamp)));
    standard("DateTime", QVariant());
    // The raw sizes describe the full sensor frame, including borders that the visible image
    // leaves out.
    standard("Width", Int(d.sizes.raw_width));
    standard("Height", Int(d.sizes.raw_height));
    standard("Make", Text(d.idata.make));
    standard("Model", Text(d.idata.model));

    // The packet need not be zero-terminated: it is read up to its stated
    // length, or up to a zero byte inside it (LibRaw counts the terminator).
    const Writer xmp{Child(tree, "XMP")};
    QString packet;
    // Without a packet the string stays empty, but the XMLPacket key is written all the same.
    if (d.idata.xmpdata && d.idata.xmplen > 0) {
        // fromUtf8 takes an int length, so the size is capped at the largest int before the
        // conversion.
        const std::size_t length = std::min<std::size_t>(d.idata.xmplen, 0x7FFFFFFF);
        // A stated length of 5 over four characters and a terminator gives a string of 4, so the
        // zero byte does not end up in the text.
        const void* zero = std::memchr(d.idata.xmpdata, 0, length);
        packet = QString::fromUtf8(d.idata.xmpdata,
                                   int(zero ? static_cast<const char*>(zero) - d.idata.xmpdata : std::ptrdiff_t(length)));
    }
    xmp("XMLPacket", packet);

    const libraw_gps_info_t& g = d.other.parsed_gps;
    const ContainerNodePtr gpsNode = Child(tree, "GPS");
    FillDegrees(gpsNode, "Longitude", g.longitude);
    FillDegrees(gpsNode, "Latitude", g.latitude);
    FillDegrees(gpsNode, "gpstimestamp ", g.gpstimestamp);
    const Writer gps{gpsNode};
    gps("altitude", Float(g.altitude));
    gps("altref", Int(g.altref));
    // The reference fields are single characters in LibRaw and are stored as their codes: 'N' in
    // latref becomes 78. Latitude and longitude carry no direction of their own, so readers need
    // these entries.
    gps("latref", Int(g.latref));
    gps("longref", Int(g.longref));
    gps("gpsstatus", Int(g.gpsstatus));
    gps("gpsparsed", Int(g.gpsparsed));

    // Several values repeat those of "STD" under LibRaw's own names; both are read from the same
    // fields, so a change of source has to be made in both places.
    const Writer exif{Child(tree, "EXIF")};
    exif("ExifColorSpace", Int(d.color.ExifColorSpace));
    exif("UniqueCameraModel", Text(d.color.UniqueCameraModel));
    exif("LocalizedCameraModel", Text(d.color.LocalizedCameraModel));
    exif("iso_speed", Float(d.other.iso_speed));
    exif("shutter", Float(d.other.shutter));
    exif("aperture", Float(d.other.aperture));
    exif("focal_len", Float(d.other.focal_len));
    exif("timestamp", QVariant::fromValue(qint64(d.other.timestamp)));
    exif("shot_order", QVariant(uint(d.other.shot_order)));
    exif("desc", Text(d.other.desc));
    exif("artist", Text(d.other.artist));
    exif("width", Int(d.sizes.raw_width));
    exif("height", Int(d.sizes.raw_height));
    // This is LibRaw's flip code, not an EXIF orientation value; ApplyRawOrientation does the
    // translation for the pixels.
    exif("flip", Int(d.sizes.flip));
    exif("pixel_aspect", QVariant(double(d.sizes.pixel_aspect)));
    exif("make", Text(d.idata.make));
    exif("model", Text(d.idata.model));
    exif("normalized_make", Text(d.idata.normalized_make));
    exif("normalized_model", Text(d.idata.normalized_model));
    exif("software", Text(d.idata.software));
    // Kept unsigned, so values above the int range do not turn negative.
    exif("maker_index", QVariant(uint(d.idata.maker_index)));
    exif("dng_version", QVariant(uint(d.idata.dng_version)));
    exif("colors", Int(d.idata.colors));
}

} // namespace Ilvex::Document::FileFormat
