/*
 * Converts between IPTC byte blocks and named values through one table of dataset numbers and
 * names. Reading walks the block once, collects values in nodes found by their "Id", and lets
 * GetIptcDatasetInfo name them and convert dates and times. Writing goes through the section's
 * values, looks each name up in the same table and picks the byte form from the value's type. In
 * both directions the character set dataset decides how text is coded, so it has to come before
 * the text it governs.
 */
#include "document/fileformat/metadata/IptcBlock.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <iterator>

namespace Ilvex::Document::FileFormat {

namespace {

struct DatasetRow {
    std::uint8_t record;
    std::uint8_t dataset;
    const char* name;
};

// Searched from the top by number and by name, so both must stay unique. The row order is visible
// outside through IptcDatasetIdAt.
const DatasetRow Datasets[] = {
    {1, 0, "ModelVersion"},
    {1, 5, "Destination"},
    {1, 20, "FileFormat"},
    {1, 22, "FileFormatVersion"},
    {1, 30, "ServiceIdentifier"},
    {1, 40, "EnvelopeNumber"},
    {1, 50, "ProductID"},
    {1, 60, "EnvelopePriority"},
    {1, 70, "DateSent"},
    {1, 80, "TimeSent"},
    {1, 90, "CodeCharacterSet"},
    {1, 100, "UNO"},
    {1, 120, "ARMIdentifier"},
    {1, 122, "ARMVersion"},
    {2, 0, "RecordVersion"},
    {2, 3, "ObjectTypeReference"},
    {2, 4, "ObjectAttributeReference"},
    {2, 5, "ObjectName"},
    {2, 7, "EditStatus"},
    {2, 8, "EditorialUpdate"},
    {2, 10, "Urgency"},
    {2, 12, "SubjectReference"},
    {2, 15, "Category"},
    {2, 20, "SupplementalCategory"},
    {2, 22, "FixtureIdentifier"},
    {2, 25, "Keywords"},
    {2, 26, "ContentLocationCode"},
    {2, 27, "ContentLocationName"},
    {2, 30, "ReleaseDate"},
    {2, 35, "ReleaseTime"},
    {2, 37, "ExpirationDate"},
    {2, 38, "ExpirationTime"},
    {2, 40, "SpecialInstructions"},
    {2, 42, "ActionAdvised"},
    {2, 55, "DateCreated"},
    {2, 60, "TimeCreated"},
    {2, 62, "DigitalCreationDate"},
    {2, 63, "DigitalCreationTime"},
    {2, 65, "OriginatingProgram"},
    {2, 70, "ProgramVersion"},
    {2, 75, "ObjectCycle"},
    {2, 80, "Creator"},
    {2, 85, "Creator's jobtitle"},
    {2, 90, "City"},
    {2, 92, "SubLocation"},
    {2, 100, "Country code"},
    {2, 101, "Country"},
    {2, 103, "OriginalTransmissionReference"},
    {2, 105, "Headline"},
    {2, 110, "Credit"},
    {2, 115, "Source"},
    {2, 116, "CopyrightNotice"},
    {2, 118, "Contact"},
    {2, 120, "Caption"},
    {2, 122, "Writer"},
    {2, 125, "RasterizedCaption"},
    {2, 130, "ImageType"},
    {2, 131, "ImageOrientation"},
    {2, 135, "LanguageIdentifier"},
    {2, 150, "AudioType"},
    {2, 151, "AudioSamplingRate"},
    {2, 152, "AudioSamplingResolution"},
    {2, 153, "AudioDuration"},
    {2, 154, "AudioOutcue"},
    {2, 200, "ObjDataPreviewFileFormat"},
    {2, 201, "ObjDataPreviewFileFormatVer"},
    {2, 202, "ObjDataPreviewData"},
};

// Record 2, dataset 5 gives 0x20005, or 131077, the number kept in a node's "Id" attribute.
constexpr std::uint32_t DatasetId(unsigned record, unsigned dataset) { return (record << 16) | dataset; }

constexpr std::uint32_t CodeCharacterSet = DatasetId(1, 90);
const QByteArray Utf8Designation("\x1b\x25\x47", 3);

// Covers datasets of record 2 only; DateSent in record 1 is not converted.
bool IsDate(std::uint32_t id)
{
    return id == DatasetId(2, 30) || id == DatasetId(2, 37) || id == DatasetId(2, 55) || id == DatasetId(2, 62);
}

bool IsTime(std::uint32_t id)
{
    return id == DatasetId(2, 35) || id == DatasetId(2, 38) || id == DatasetId(2, 60) || id == DatasetId(2, 63);
}

// The cast to an unsigned byte matters where char is signed: 0x80 would otherwise widen to a huge
// number and spoil the shifts and ors that build lengths.
unsigned Byte(const QByteArray& b, std::int64_t at) { return std::uint8_t(b[int(at)]); }

QByteArray Encode(const QString& text, bool utf8) { return utf8 ? text.toUtf8() : text.toLocal8Bit(); }

} // namespace

int IptcDatasetNameCount() { return int(std::size(Datasets)); }

// index must lie between 0 and IptcDatasetNameCount() - 1; it is not checked.
std::uint32_t IptcDatasetIdAt(int index) { return DatasetId(Datasets[index].record, Datasets[index].dataset); }

QByteArray IptcDatasetName(std::uint32_t id)
{
    for (const DatasetRow& row : Datasets)
        if (DatasetId(row.record, row.dataset) == id)
            return row.name;
    // Record 2, dataset 1 has no row and becomes "Unknown (131073)". IptcDatasetIdFromName does
    // not find such a name, so BuildIptcBlock leaves the value out.
    return "Unknown (" + QByteArray::number(id) + ")";
}

bool IptcDatasetIdFromName(const QByteArray& name, std::uint32_t* id)
{
    for (const DatasetRow& row : Datasets) {
        const std::uint32_t rowId = DatasetId(row.record, row.dataset);
        // The character set is passed over because BuildIptcBlock writes it itself, ahead of the
        // other datasets. On failure *id is left alone, and id may be null when only the answer
        // matters.
        if (rowId != CodeCharacterSet && name == row.name) {
            if (id)
                *id = rowId;
            return true;
        }
    }
    return false;
}

void GetIptcDatasetInfo(const DataNodePtr& node)
{
    const std::uint32_t id = GetDataNodeAttribute(node, "Id").toUInt();
    node->name = IptcDatasetName(id);
    if (IsDate(id)) {
        SetDataNodeAttribute(node, "Length", 1u);
        SetDataNodeValue(node, QDate::fromString(GetDataNodeValue(node, 0).toString(), QStringLiteral("yyyyMMdd")));
    } else if (IsTime(id)) {
        SetDataNodeAttribute(node, "Length", 1u);
        // Only the six digits of the time are parsed, so "143000+0200" becomes 14:30:00 and the
        // zone is dropped.
        SetDataNodeValue(node,
                         QTime::fromString(GetDataNodeValue(node, 0).toString().left(6), QStringLiteral("HHmmss")));
    }
}

bool ParseIptcBlock(const ContainerNodePtr& root, const QByteArray& block)
{
    ContainerNodePtr iptc = GetChildContainer(root, "IPTC");
    // A container that is still empty is named and attached to the root here; one filled earlier
    // is extended.
    if (iptc->IsEmpty()) {
        iptc->name = "IPTC";
        PutChildContainer(root, iptc);
    }
    const std::int64_t size = block.size();
    std::int64_t pos = 0;
    bool utf8 = false;
    // remaining is size - pos and never wraps: every step checks first.
    while (size - pos >= 5) {
        const unsigned marker = (Byte(block, pos) << 8) | Byte(block, pos + 1);
        const unsigned dataset = Byte(block, pos + 2);
        std::int64_t length = (Byte(block, pos + 3) << 8) | Byte(block, pos + 4);
        pos += 5;
        // The top bit marks the extended form. Bytes 80 04 00 01 00 00 announce a four-byte length
        // of 65536. A count of 0 or above 4, or too few bytes left to hold the length, ends the
        // reading with false.
        if (length & 0x8000) {
            // An extended dataset: 1 to 4 bytes that hold the real length.
            const int lengthBytes = int(length & 0x7FFF);
            if (lengthBytes < 1 || lengthBytes > 4 || size - pos < lengthBytes)
                return false;
            length = 0;
            for (int i = 0; i < lengthBytes; ++i)
                length = (length << 8) | Byte(block, pos++);
        }
        // A length beyond the end is cut to what is there: a last dataset announcing 100 bytes
        // with 40 left keeps those 40, and the function still returns true.
        const std::int64_t count = std::min(length, size - pos);
        // Other records are stepped over by their length, with no search for the next marker.
        if (marker != 0x1C01 && marker != 0x1C02) {
            pos += count;
            continue;
        }
        const unsigned record = marker & 0xFF;
        const std::uint32_t id = DatasetId(record, dataset);
        // A repeated dataset, such as several keywords, finds its earlier node and adds another
        // value to it.
        DataNodePtr node = FindDataNodeByAttribute(iptc, "Id", QVariant(id));
        if (node->IsEmpty()) {
            SetDataNodeAttribute(node, "Id", id);
            // Named before it joins the list, which finds children by name.
            node->name = IptcDatasetName(id);
            PutChildData(iptc, node);
        }
        const QByteArray data = block.mid(int(pos), int(count));
        // Dataset 0 is the version in both records, a big-endian number: bytes 00 04 give 4. It is
        // tested first, so it is not decoded as text.
        if (dataset == 0) {
            // A version shorter than its two bytes carries no number; the
            // dataset itself is whole, so reading goes on.
            if (count >= 2)
                AddDataNodeValue(node, int((Byte(data, 0) << 8) | Byte(data, 1)));
        } else if (id == CodeCharacterSet) {
            AddDataNodeValue(node, data);
            // Affects the datasets that follow; text read earlier keeps its local decoding.
            // Nothing later in the block switches it back.
            if (data == Utf8Designation)
                utf8 = true;
        } else if (record == 2) {
            // Text ends at the first zero byte, if there is one. Record 1 datasets other than the
            // version and the character set get a node but no value.
            const int zero = data.indexOf('\0');
            const QByteArray text = zero < 0 ? data : data.left(zero);
            AddDataNodeValue(node, utf8 ? QString::fromUtf8(text) : QString::fromLocal8Bit(text));
        }
        GetIptcDatasetInfo(node);
        pos += count;
    }
    return true;
}

namespace {

void WriteDataset(QByteArray& out, std::uint32_t id, const QByteArray& data)
{
    out.append(char(0x1C));
    out.append(char(id >> 16));
    out.append(char(id & 0xFF));
    const std::uint32_t n = std::uint32_t(data.size());
    // A plain length has 15 bits, since the top bit marks the extended form. 300 is written as 01
    // 2C, and 40000 as 80 04 00 00 9C 40, which ParseIptcBlock reads back.
    if (n > 32767) {
        out.append(char(0x80));
        out.append(char(0x04));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((n >> shift) & 0xFF));
    } else {
        out.append(char(n >> 8));
        out.append(char(n & 0xFF));
    }
    out.append(data);
}

// Booleans and floating-point values are not counted as integers, so BuildIptcBlock writes them as
// text.
bool IsInteger(const QVariant& v)
{
    switch (v.userType()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace

QByteArray BuildIptcBlock(const MetaData::ptr_t& metaData)
{
    if (!metaData)
        return {};
    const MetaDataSection::ptr_t& section = metaData->GetSection("IPTC");
    if (!section || section->values().empty())
        return {};
    QByteArray out;
    bool utf8 = false;
    // Written first, so that a reader knows the encoding before the first text arrives. With
    // another character set nothing is written here, and text goes out in the local encoding.
    if (const QVariant* charset = section->FindValue("CodeCharacterSet")) {
        if (charset->toByteArray() == Utf8Designation) {
            WriteDataset(out, CodeCharacterSet, Utf8Designation);
            utf8 = true;
        }
    }
    for (const MetaDataSection::Value& v : section->values()) {
        std::uint32_t id = 0;
        // Skips names without a row, and also the section's own CodeCharacterSet value, which
        // would otherwise be written twice.
        if (!IptcDatasetIdFromName(v.valueName, &id))
            continue;
        const QVariant& value = v.value;
        const int type = value.userType();
        // Each element becomes a dataset of its own with the same id, the repeated form that the
        // parser gathers into one node.
        if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
            for (const QVariant& element : value.toList())
                WriteDataset(out, id, Encode(element.toString(), utf8));
        } else if (IsInteger(value)) {
            // Two bytes, high one first, the form the parser expects for dataset 0. Only the low
            // 16 bits are kept, so 70000 would be written as 4464.
            const unsigned n = value.toUInt();
            QByteArray number(2, '\0');
            number[0] = char((n >> 8) & 0xFF);
            number[1] = char(n & 0xFF);
            WriteDataset(out, id, number);
        } else if (type == QMetaType::QDate) {
            // An invalid date formats to an empty string and gives a dataset of length 0.
            WriteDataset(out, id, value.toDate().toString(QStringLiteral("yyyyMMdd")).toLocal8Bit());
        } else if (type == QMetaType::QTime) {
            // 14:30:00 becomes "143000+0000"; the parser takes the first six characters back.
            WriteDataset(out, id, (value.toTime().toString(QStringLiteral("HHmmss")) + "+0000").toLocal8Bit());
        } else {
            WriteDataset(out, id, Encode(value.toString(), utf8));
        }
    }
    return out;
}

} // namespace Ilvex::Document::FileFormat
