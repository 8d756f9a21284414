/*
 * Reads the EXIF and XMP chunks of a libwebp mux into a metadata tree, and turns document metadata
 * back into the bytes of both chunks. Loading runs in a fixed order: the EXIF sections go in
 * first, the XMP packet then fills only standard values that are still empty, and the canvas size
 * comes last, before the finished tree is converted in one step. The orientation lookup parses the
 * EXIF chunk for itself and needs no earlier call. The two saving functions are independent of
 * each other and return an empty array when there is nothing to write. No state is kept between
 * calls.
 */
#include "document/fileformat/webp/WebpMetadata.h"

#include "document/fileformat/metadata/ExifBlob.h"
#include "document/fileformat/metadata/TagsFileStruct.h"

#include <QXmlStreamReader>

#include <webp/mux.h>

#include <cmath>
#include <map>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

// Unused name slots hold nullptr, which the loops over names test for. A property name may stand
// in one row only, since FillStdFromXmp maps each name to a single row and a later row would take
// it over.
struct XmpRow {
    const char* key;
    const char* names[3];
};

// The standard value and the XMP properties it is taken from, best first.
const XmpRow XmpRows[] = {
    {"Title", {"exif:ImageDescription", "dc:title", nullptr}},
    {"Make", {"exif:Make", "tiff:Make", nullptr}},
    {"Model", {"exif:Model", "tiff:Model", nullptr}},
    {"XResolution", {"exif:XResolution", "tiff:XResolution", nullptr}},
    {"YResolution", {"exif:YResolution", "tiff:YResolution", nullptr}},
    {"ResolutionUnit", {"exif:ResolutionUnit", "tiff:ResolutionUnit", nullptr}},
    {"Software", {"exif:Software", "xmp:CreatorTool", nullptr}},
    {"Author", {"exif:Artist", "dc:creator", nullptr}},
    {"Copyright", {"exif:Copyright", "dc:rights", nullptr}},
    {"CreationDate", {"exif:DateTimeOriginal", "xmp:CreateDate", "photoshop:DateCreated"}},
    {"Comment", {"exif:UserComment", "dc:description", nullptr}},
};

QString QualifiedName(const QXmlStreamReader& reader)
{
    // The prefix is taken as the text spells it, not the namespace it is bound to, because the
    // table is matched by spelled names such as "dc:title".
    if (reader.prefix().isEmpty())
        return reader.name().toString();
    return reader.prefix().toString() + QLatin1Char(':') + reader.name().toString();
}

// Advances to the next start element; false at the end.
bool NextStartElement(QXmlStreamReader& reader)
{
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return true;
    // Also reached after a parse error, since atEnd() is then true as well; the caller stops and
    // keeps the values found so far.
    return false;
}

// "a/b" as the whole part of the quotient; false when the parts are not
// numbers or b is zero (the value is then dropped).
bool ResolutionQuotient(QString& value)
{
    const QStringList parts = value.split(QLatin1Char('/'));
    // Text without exactly one slash, or with nothing on one side of it, passes unchanged: "72"
    // stays "72".
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return true;
    bool okA = false, okB = false;
    const double a = parts[0].toDouble(&okA);
    const double b = parts[1].toDouble(&okB);
    if (!okA || !okB || b == 0)
        return false;
    // "300/7" gives 42.857 and is stored as "42".
    const double q = std::trunc(a / b);
    // Two valid numbers can still overflow: 1e300/1e-300 is infinite and is refused.
    if (!std::isfinite(q))
        return false;
    value = QString::number(q, 'f', 0);
    return true;
}

QByteArray ChunkBytes(const WebPMux* mux, const char* fourcc)
{
    WebPData chunk{};
    if (WebPMuxGetChunk(mux, fourcc, &chunk) != WEBP_MUX_OK || !chunk.bytes)
        return QByteArray();
    // The chunk memory belongs to the mux. This constructor copies it, so the result stays valid
    // after the mux is deleted.
    return QByteArray(reinterpret_cast<const char*>(chunk.bytes), int(chunk.size));
}

} // namespace

std::uint16_t WebpOrientation(const WebPMux* mux)
{
    if (!mux)
        return 1;
    const QByteArray exif = ChunkBytes(mux, "EXIF");
    if (exif.isEmpty())
        return 1;
    const ContainerNodePtr parsed = ParseExifBlob(exif.constData(), std::uint32_t(exif.size()));
    const DataNodePtr node = GetChildData(GetChildContainer(parsed, "EXIF"), "Orientation");
    if (!node || node->values.empty())
        return 1;
    // Text that is no number converts to 0 and so falls back to 1 like other values out of range;
    // 6 stays 6, 9 becomes 1.
    const uint value = node->values.front().toUInt();
    return value >= 1 && value <= 8 ? std::uint16_t(value) : std::uint16_t(1);
}

QString XmpPacketText(const QString& text)
{
    QString packet = text;
    // The tag is searched without its closing bracket because attributes may follow the name.
    const int start = packet.indexOf(QLatin1String("<x:xmpmeta"));
    if (start >= 0)
        packet.remove(0, start);
    const QLatin1String close("</x:xmpmeta>");
    // Searched after the front is cut, so a closing tag ahead of the opening one is not found. The
    // two cuts are independent: text with only a closing tag still loses what follows it.
    const int end = packet.indexOf(close);
    if (end >= 0)
        packet.truncate(end + close.size());
    return packet;
}

void FillStdFromXmp(const ContainerNodePtr& root, const QString& text)
{
    const ContainerNodePtr std = GetOrAddContainer(root, "STD");
    std::map<QString, int> names;
    for (int r = 0; r < int(sizeof(XmpRows) / sizeof(XmpRows[0])); ++r) {
        // A value that EXIF already supplied keeps its row out of the map, so XMP cannot overwrite
        // it.
        if (!GetChildData(std, XmpRows[r].key)->values.empty())
            continue;
        for (const char* name : XmpRows[r].names)
            if (name)
                names[QString::fromLatin1(name)] = r;
    }
    QXmlStreamReader reader(text);
    // An empty map means that no value is left to look for, which ends the parse early.
    while (!reader.atEnd() && !names.empty()) {
        if (!NextStartElement(reader))
            break;
        const QString name = QualifiedName(reader);
        const auto found = names.find(name);
        if (found == names.end())
            continue;
        const int r = found->second;
        // Copied because the reader moves on before the prefix is compared for the last time
        // below.
        const QString prefix = reader.prefix().toString();
        // Dublin Core values sit two elements deeper, for example dc:creator, rdf:Seq, rdf:li.
        // Only the first li is read, so the first of several creators becomes "Author".
        if (prefix == QLatin1String("dc")) {
            if (!NextStartElement(reader))
                break;
            const QStringRef container = reader.name();
            if (container != QLatin1String("Bag") && container != QLatin1String("Seq")
                && container != QLatin1String("Alt"))
                continue;
            if (!NextStartElement(reader))
                break;
            if (reader.name() != QLatin1String("li"))
                continue;
        }
        // An element that opens straight into a child or closes at once has no text here. Its
        // names stay in the map, so a later property can still supply the value.
        if (reader.readNext() != QXmlStreamReader::Characters)
            continue;
        QString value = reader.text().toString();
        if (value.isEmpty())
            continue;
        // "ResolutionUnit" does not end this way and skips the quotient step.
        if (name.endsWith(QLatin1String("Resolution")) && !ResolutionQuotient(value))
            continue;
        PutChildData(std, MakeDataNode(XmpRows[r].key, value));
        // Dropping the whole row makes the EXIF name win in either order: dc:title before
        // exif:ImageDescription is replaced, dc:title after it is no longer looked up.
        if (prefix == QLatin1String("exif"))
            for (const char* other : XmpRows[r].names)
                if (other)
                    names.erase(QString::fromLatin1(other));
    }
}

void ReadWebpMetadata(const WebPMux* mux, MetaData::ptr_t& metaData)
{
    if (!mux || !metaData)
        return;
    const ContainerNodePtr root = MakeContainerNode();
    const QByteArray exif = ChunkBytes(mux, "EXIF");
    if (!exif.isEmpty()) {
        const ContainerNodePtr parsed = ParseExifBlob(exif.constData(), std::uint32_t(exif.size()));
        for (const char* name : {"STD", "EXIF"}) {
            const ContainerNodePtr section = GetChildContainer(parsed, name);
            if (!section->IsEmpty())
                PutChildContainer(root, section);
        }
    }
    // The fourth character of the chunk name is a space; libwebp compares four characters.
    const QByteArray xmp = ChunkBytes(mux, "XMP ");
    if (!xmp.isEmpty()) {
        const QString text = XmpPacketText(QString::fromUtf8(xmp));
        const ContainerNodePtr section = MakeNamedContainerNode("XMP");
        PutChildData(section, MakeDataNode("XMLPacket", text));
        PutChildContainer(root, section);
        // Must follow the EXIF step above, which decides the values that count as missing.
        if (!text.isEmpty())
            FillStdFromXmp(root, text);
    }
    int width = 0, height = 0;
    if (WebPMuxGetCanvasSize(mux, &width, &height) == WEBP_MUX_OK) {
        const ContainerNodePtr std = GetOrAddContainer(root, "STD");
        PutChildData(std, MakeDataNode("Width", width));
        PutChildData(std, MakeDataNode("Height", height));
    }
    // With no chunk and no readable canvas size the caller's metadata stays untouched.
    if (!root->IsEmpty())
        TreeToMetaData(metaData, root);
}

QByteArray WebpExifChunk(const MetaData::ptr_t& metaData)
{
    // The builder always lays out IFD0; without any value to put there the
    // chunk is left out.
    auto holdsData = [&](const char* path) {
        const MetaDataSection::ptr_t section = metaData ? metaData->GetSection(path) : MetaDataSection::ptr_t();
        return section && !section->values().empty();
    };
    // Null metadata also ends here, as holdsData is then false for both paths; the code below may
    // therefore use the pointer unchecked.
    if (!holdsData("/STD") && !holdsData("/EXIF"))
        return QByteArray();
    MetaData::ptr_t upright = metaData;
    // Only an existing tag is rewritten, such as 6 to 1; none is added. The write goes through
    // detach() on the local pointer because the metadata is the caller's.
    if (const MetaDataSection::ptr_t exif = metaData->GetSection("/EXIF");
        exif && exif->HasValue("Orientation") && exif->GetValue("Orientation").toUInt() != 1)
        upright.detach()->GetSectionForWrite("/EXIF")->SetValue("Orientation", 1);
    std::vector<std::uint8_t> blob;
    QString messages;
    BuildExifBlob(upright, blob, messages, ExifBlobLookInStd);
    // The builder logs each message in "lib.ff" itself; they do not reach
    // the format's error text, which a successful save leaves alone.
    return QByteArray(reinterpret_cast<const char*>(blob.data()), int(blob.size()));
}

QByteArray WebpXmpChunk(const MetaData::ptr_t& metaData)
{
    if (!metaData)
        return QByteArray();
    const MetaDataSection::ptr_t section = metaData->GetSection("XMP");
    if (!section || !section->HasValue("XMLPacket"))
        return QByteArray();
    const QVariant value = section->GetValue("XMLPacket");
    // Strings are handled first because toByteArray() would convert them too and subject them to
    // the length limit below.
    if (value.type() == QVariant::String)
        return value.toString().toUtf8();
    const QByteArray bytes = value.toByteArray();
    // Bytes over the limit are dropped whole, not cut: 65504 of them give an empty chunk.
    return bytes.size() >= 1 && bytes.size() <= 65503 ? bytes : QByteArray();
}

} // namespace Ilvex::Document::FileFormat
