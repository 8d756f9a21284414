/*
 * Turns an Exif block into a tree of metadata nodes and builds such a block from stored metadata.
 * Reading starts in ParseExifBlob, which finds the TIFF header, hands the bytes to a BlobReader
 * and walks IFD0 first, then the directories it points to, sorting the values into STD, EXIF, GPS
 * and Interoperability nodes. Writing goes the other way in BuildExifBlob: rows of the tag table
 * are looked up by FindIn, turned into bytes by Encode and placed by LayOut, in little-endian
 * order. The two directions share the tag table, ElementSize and AsList.
 */
#include "document/fileformat/metadata/ExifBlob.h"

#include "document/fileformat/framework/FileFormatLog.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Ilvex::Document::FileFormat {

// A binary search, so the table must ascend by tag; a row out of order may not be found. An empty
// table or a missing tag gives null, which the parser answers with an UnknownTagName.
const ExifBlobTag* FindExifBlobTag(const ExifBlobTag* table, int count, std::uint16_t tag)
{
    const ExifBlobTag* end = table + count;
    const ExifBlobTag* it =
        std::lower_bound(table, end, tag, [](const ExifBlobTag& row, std::uint16_t key) { return row.tag < key; });
    return it != end && it->tag == tag ? it : nullptr;
}

namespace {

// Bytes per element, indexed by the TIFF type code: type 3 takes 2, type 5 takes 8 because a
// rational is two 4-byte halves. Type 0 and codes past 12 give 0, which Decode takes as unknown.
// Encode divides by the result, so its caller has to reject such types first.
int ElementSize(unsigned type)
{
    static const int sizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type < 13 ? sizes[type] : 0;
}

// Reads one block in the byte order of its header; all offsets relative to
// the header. Value bytes copied are bounded by four times the block and
// 64 MiB.
class BlobReader {
public:
    // The budget limits the sum of the out-of-line values rather than each one, because many
    // 12-byte entries may point at the same large range. A block of 1000 bytes may yield 4000
    // bytes of such values in all.
    BlobReader(const unsigned char* bytes, std::uint32_t size, std::uint32_t base, bool little)
        : p_(bytes), size_(size), base_(base), little_(little),
          budget_(std::min<std::int64_t>(std::int64_t(64) << 20, std::int64_t(size) * 4))
    {
    }

    // Folds the bytes from the most significant down, so the little-endian case starts at the last
    // one: 2A 00 is read as 00, then 2A, and gives 42. There is no bounds check here; the caller
    // must have established that at + width lies within the block.
    std::uint64_t Get(std::uint64_t at, int width) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v = (v << 8) | p_[at + std::uint64_t(little_ ? width - 1 - i : i)];
        return v;
    }

    // The directory at a header-relative offset: its entry count, or -1
    // when its entries do not fit.
    int Count(std::uint64_t offset) const
    {
        const std::uint64_t at = base_ + offset;
        if (at + 2 > size_)
            return -1;
        const int n = int(Get(at, 2));
        if (at + 2 + 12 * std::uint64_t(n) > size_)
            return -1;
        return n;
    }

    // Takes no look at the bounds: valid only for an offset that Count accepted and an index below
    // the count it returned. The 2 skips the entry count, the 12 is the size of one entry.
    std::uint64_t EntryAt(std::uint64_t offset, int index) const { return base_ + offset + 2 + 12 * std::uint64_t(index); }
    unsigned Tag(std::uint64_t entry) const { return unsigned(Get(entry, 2)); }
    std::uint32_t Field(std::uint64_t entry) const { return std::uint32_t(Get(entry + 8, 4)); }

    // An invalid value when the type is unknown or the bytes lie outside.
    QVariant Decode(std::uint64_t entry)
    {
        const unsigned type = unsigned(Get(entry + 2, 2));
        const std::uint64_t count = Get(entry + 4, 4);
        const int width = ElementSize(type);
        if (width == 0)
            return {};
        // Cannot overflow: the count has 32 bits and the width is at most 8.
        const std::uint64_t bytes = count * std::uint64_t(width);
        std::uint64_t at = entry + 8;
        // Up to 4 bytes sit in the entry's own value field, which Count has already checked;
        // anything longer is replaced there by an offset from the header. Three 2-byte elements
        // make 6 bytes and so lie elsewhere.
        if (bytes > 4) {
            at = base_ + Get(entry + 8, 4);
            if (at + bytes > size_ || std::int64_t(bytes) > budget_)
                return {};
            budget_ -= std::int64_t(bytes);
        }
        const char* data = reinterpret_cast<const char*>(p_ + at);
        if (type == 2) {
            QByteArray text(data, int(bytes));
            // Text is cut at its first NUL only if it also ends in one: "AB", NUL, NUL becomes
            // "AB", while text without a final NUL keeps all its bytes.
            if (!text.isEmpty() && text.back() == '\0')
                text.truncate(text.indexOf('\0'));
            return QString::fromLatin1(text);
        }
        if (type == 7)
            return QByteArray(data, int(bytes));
        QVariantList list;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t e = at + i * std::uint64_t(width);
            switch (type) {
            case 1: case 3: list.append(int(Get(e, width))); break;
            case 6: list.append(int(std::int8_t(Get(e, 1)))); break;
            case 8: list.append(int(std::int16_t(Get(e, 2)))); break;
            case 9: list.append(int(std::int32_t(Get(e, 4)))); break;
            case 4: list.append(unsigned(Get(e, 4))); break;
            // The division is done in floating point, so a zero denominator does not trap but
            // gives an infinity or, for 0/0, a NaN. ExifBlobRational writes both back as 0/1.
            case 5: list.append(double(std::uint32_t(Get(e, 4))) / double(std::uint32_t(Get(e + 4, 4)))); break;
            case 10: list.append(double(std::int32_t(Get(e, 4))) / double(std::int32_t(Get(e + 4, 4)))); break;
            case 11: {
                const auto bits = std::uint32_t(Get(e, 4));
                float f;
                std::memcpy(&f, &bits, 4);
                list.append(f);
                break;
            }
            case 12: {
                const std::uint64_t bits = Get(e, 8);
                double d;
                std::memcpy(&d, &bits, 8);
                list.append(d);
                break;
            }
            default: break;
            }
        }
        // A single element is returned bare, so a reader that expects several must go through
        // AsList. A count of 0 ends up as an empty list, which is still a valid value.
        if (list.size() == 1)
            return list.front();
        return list;
    }

private:
    const unsigned char* p_;
    // Size and base are widened to 64 bits so that base plus a 32-bit offset plus a value's length
    // cannot wrap and slip past the bounds checks.
    std::uint64_t size_;
    std::uint64_t base_;
    bool little_;
    std::int64_t budget_;
};

// Four lower-case hex digits, padded with zeros: tag 0xAB becomes "tag:00ab".
QByteArray UnknownTagName(unsigned tag)
{
    return "tag:" + QByteArray::number(tag, 16).rightJustified(4, '0');
}

// Undoes the unwrapping of single values in Decode and also accepts numbers written as text: "400
// 800" becomes two string elements that convert to numbers later. Any other value, even an invalid
// one, becomes a list of one.
QVariantList AsList(const QVariant& v)
{
    if (v.userType() == QMetaType::QVariantList)
        return v.toList();
    if (v.userType() == QMetaType::QString) {
        QVariantList list;
        for (const QString& part : v.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            list.append(part);
        return list;
    }
    return {v};
}

// The names under which these tags go into STD. FindIn looks for the same names under /STD, so a
// change here needs one there, or a value read from a block is no longer found under its alias
// when a block is built.
QByteArray StdAlias(unsigned tag)
{
    switch (tag) {
    case 0x013B: return "Author";
    case 0x9003: return "CreationDate";
    case 0x9286: return "Comment";
    default: return {};
    }
}

// EXIF gets the value under the table's name; STD gets a copy only for rows of that section,
// without the four image dimension tags.
void StoreKnown(const ContainerNodePtr& std_, const ContainerNodePtr& exif, const ExifBlobTag& row,
                const QVariant& value)
{
    PutChildData(exif, MakeDataNode(row.name, value));
    if (std::strcmp(row.section, "STD") != 0)
        return;
    if (row.tag == 0x0100 || row.tag == 0x0101 || row.tag == 0xA002 || row.tag == 0xA003)
        return;
    QByteArray name = StdAlias(row.tag);
    if (name.isEmpty())
        name = row.name;
    // The first value under a name stays in STD. As IFD0 is walked before the Exif directory, its
    // value wins over a later one of the same name.
    for (const DataNodePtr& d : std_->data)
        if (d->name == name)
            return;
    PutChildData(std_, MakeDataNode(name, value));
}

void StoreIsoContainer(const ContainerNodePtr& exif, const QVariant& value)
{
    const QVariantList list = AsList(value);
    auto c = MakeNamedContainerNode("PhotographicSensitivity");
    if (!list.isEmpty())
        PutChildData(c, MakeDataNode("ISO Speed", list[0].toUInt()));
    if (list.size() >= 2)
        PutChildData(c, MakeDataNode("ISO Latitude", list[1].toUInt()));
    PutChildContainer(exif, c);
}

QString TrueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Splits the flash bit field into readable parts. For 0x19, bit 0 is set, so it fired, and bits 3
// and 4 give (0x19 & 0x18) >> 3 = 3, "Auto"; the function and red-eye bits are clear and read
// "False".
void StoreFlashContainer(const ContainerNodePtr& exif, const QVariant& value)
{
    const unsigned v = value.toUInt();
    static const char* modes[4] = {"Unknown", "On", "Off", "Auto"};
    auto c = MakeNamedContainerNode("Flash");
    PutChildData(c, MakeDataNode("Fired: ", TrueFalse(v & 0x01)));
    PutChildData(c, MakeDataNode("Return: ", QString::number(v & 0x06)));
    PutChildData(c, MakeDataNode("Mode: ", QString::fromLatin1(modes[(v & 0x18) >> 3])));
    PutChildData(c, MakeDataNode("Function: ", TrueFalse(v & 0x20)));
    PutChildData(c, MakeDataNode("RedEyeMode: ", TrueFalse(v & 0x40)));
    PutChildContainer(exif, c);
}

} // namespace

// Returns a root with the STD and EXIF sections in place even for null or unreadable input, so
// callers need no null check. A directory that does not fit ends the parse, and what was gathered
// until then is kept.
ContainerNodePtr ParseExifBlob(const char* bytes, std::uint32_t size)
{
    ContainerNodePtr root = MakeNamedContainerNode("/");
    const ContainerNodePtr stdSection = MakeNamedContainerNode("STD");
    const ContainerNodePtr exif = MakeNamedContainerNode("EXIF");
    PutChildContainer(root, stdSection);
    PutChildContainer(root, exif);
    if (!bytes)
        return root;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::uint32_t base = 0;
    bool found = false;
    // The header is searched for because the block may start with a prefix: after "Exif" and two
    // NULs it is found at base 6. All offsets in the block count from there. The first II or MM
    // decides; if no valid header follows it, the search is not resumed.
    for (; base + 1 < size; ++base) {
        if ((p[base] == 'I' && p[base + 1] == 'I') || (p[base] == 'M' && p[base + 1] == 'M')) {
            found = true;
            break;
        }
    }
    if (!found || std::uint64_t(base) + 8 > size)
        return root;
    BlobReader r(p, size, base, p[base] == 'I');
    // IFD0 may lie anywhere past the header (cameras and converters put
    // other bytes between); Count bounds it by the block.
    const std::uint64_t ifd0 = r.Get(base + 4, 4);
    // 42 is the TIFF magic number, read in the byte order just detected. An offset below 8 would
    // place the directory inside the 8-byte header itself.
    if (r.Get(base + 2, 2) != 42 || ifd0 < 8)
        return root;

    // 0 means no such directory. A repeated pointer tag overwrites the earlier one, and the Exif
    // directory may replace a GPS or interoperability offset found in IFD0.
    std::uint32_t exifOffset = 0, gpsOffset = 0, interopOffset = 0;
    int n = r.Count(ifd0);
    if (n < 0)
        return root;
    for (int i = 0; i < n; ++i) {
        const std::uint64_t e = r.EntryAt(ifd0, i);
        const unsigned tag = r.Tag(e);
        if (tag == 0x8769) {
            exifOffset = r.Field(e);
        } else if (tag == 0x8825) {
            gpsOffset = r.Field(e);
        } else if (tag == 0xA005) {
            interopOffset = r.Field(e);
        } else if (const ExifBlobTag* row = FindExifBlobTag(ExifBlobTags, ExifBlobTagCount, std::uint16_t(tag))) {
            StoreKnown(stdSection, exif, *row, r.Decode(e));
        } else {
            PutChildData(exif, MakeDataNode(UnknownTagName(tag), r.Decode(e)));
        }
    }
    if (exifOffset > 0) {
        n = r.Count(exifOffset);
        if (n < 0)
            return root;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t e = r.EntryAt(exifOffset, i);
            const unsigned tag = r.Tag(e);
            if (tag == 0x8825)
                gpsOffset = r.Field(e);
            else if (tag == 0xA005)
                interopOffset = r.Field(e);
            else if (tag == 0x8827)
                StoreIsoContainer(exif, r.Decode(e));
            else if (tag == 0x9209)
                StoreFlashContainer(exif, r.Decode(e));
            else if (const ExifBlobTag* row = FindExifBlobTag(ExifBlobTags, ExifBlobTagCount, std::uint16_t(tag)))
                StoreKnown(stdSection, exif, *row, r.Decode(e));
            else
                PutChildData(exif, MakeDataNode(UnknownTagName(tag), r.Decode(e)));
        }
    }
    // Each of the two is read once: the directories themselves hold no
    // pointers that are followed.
    while (interopOffset > 0 || gpsOffset > 0) {
        // Interoperability goes first if both are pending. Its offset is cleared before use, so
        // the loop runs at most twice even if an offset leads back to a directory already read.
        const bool interop = interopOffset > 0;
        const std::uint32_t offset = interop ? interopOffset : gpsOffset;
        (interop ? interopOffset : gpsOffset) = 0;
        n = r.Count(offset);
        if (n < 0)
            break;
        ContainerNodePtr c = MakeNamedContainerNode(interop ? "Interoperability" : "GPS");
        for (int i = 0; i < n; ++i) {
            const std::uint64_t e = r.EntryAt(offset, i);
            const unsigned tag = r.Tag(e);
            // GPS has a table of its own because its tag numbers overlap those of other
            // directories: tag 1 means one thing there and another under Interoperability.
            const ExifBlobTag* row = interop ? FindExifBlobTag(ExifBlobTags, ExifBlobTagCount, std::uint16_t(tag))
                                             : FindExifBlobTag(ExifBlobGpsTags, ExifBlobGpsTagCount, std::uint16_t(tag));
            PutChildData(c, MakeDataNode(row ? QByteArray(row->name) : UnknownTagName(tag), r.Decode(e)));
        }
        PutChildContainer(interop ? exif : root, c);
    }
    return root;
}

namespace {

// The exact binary fraction d / n of x in [0, 1), then its continued
// fraction with denominators below m.
ExifRational ContinuedFraction(double x, std::int64_t m)
{
    if (m <= 1)
        return {std::int64_t(x), 1};
    if (x <= 0)
        return {0, 1};
    using U = unsigned __int128;
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent); // x = mantissa * 2^exponent
    U d = U(std::uint64_t(std::ldexp(mantissa, 53)));
    int shift = 53 - exponent;
    while (shift > 0 && (d & 1) == 0) {
        d >>= 1;
        --shift;
    }
    // Far below 1 / (2 m): every expansion ends at 0 / 1.
    if (shift > 120)
        return {0, 1};
    U n = U(1) << shift;
    std::int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    const U bound = U(m);
    for (int step = 0; step < 64; ++step) {
        const U a = n == 0 ? 0 : d / n;
        if (a == 0 && step > 0)
            break;
        // Tests whether a * k1 + k0 would reach m without forming the product, since a can be far
        // larger than 64 bits hold. The division is rounded up.
        const bool tooLarge = k1 != 0 ? a >= (bound - U(k0) + U(k1) - 1) / U(k1) : U(k0) >= bound;
        if (tooLarge) {
            const std::int64_t c = k1 != 0 ? (m - k0) / k1 : 0;
            // The term is shortened to the largest c that keeps the denominator within m, and used
            // only if c is at least half of a; otherwise the previous fraction is nearer. With m =
            // 10000, 0.00007 has the term 14285, is cut to 10000 and gives 1/10000, while 0.00001
            // stays 0/1.
            if (k1 != 0 && (U(2 * c) >= a || k1 >= m)) {
                const std::int64_t h = c * h1 + h0;
                const std::int64_t k = c * k1 + k0;
                h1 = h;
                k1 = k;
            }
            break;
        }
        const std::int64_t ai = std::int64_t(a);
        const std::int64_t h = ai * h1 + h0;
        const std::int64_t k = ai * k1 + k0;
        h0 = h1;
        h1 = h;
        k0 = k1;
        k1 = k;
        const U rest = n == 0 ? 0 : d % n;
        d = n;
        n = rest;
    }
    return {h1, k1};
}

} // namespace

ExifRational ExifBlobRational(double value, bool signedValue)
{
    if (!std::isfinite(value))
        return {0, 1};
    // The limit is what the 4-byte halves can hold, so larger values are clamped. The signed limit
    // applies to the magnitude, and the sign is put on the numerator at the end.
    const double limit = signedValue ? 2147483647.0 : 4294967295.0;
    const double magnitude = std::min(std::fabs(value), limit);
    const double whole = std::floor(magnitude);
    const double fraction = magnitude - whole;
    std::int64_t i = std::int64_t(whole);
    ExifRational q{i, 1};
    if (fraction != 0) {
        // Bounds the denominator so that whole * denominator + numerator stays within 31 bits. For
        // 2.8, m is 10000, the fraction gives 4/5 and the result is 14/5; for 250000.5, m drops to
        // 8589 and the result is 500001/2. From a whole part of about 1.07 billion on, m is 1 or 0
        // and the fraction is dropped.
        const std::int64_t m = std::min<std::int64_t>(2147483647 / (i + 1), 10000);
        const ExifRational f = ContinuedFraction(fraction, m);
        q = {i * f.denominator + f.numerator, f.denominator};
        if (q.denominator == 0)
            q = {i, 1};
    }
    if (signedValue && value < 0)
        q.numerator = -q.numerator;
    return q;
}

namespace {

// One directory entry before its place is known: count is in elements, not bytes, and bytes
// already holds the value in little-endian order.
struct PendingEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    QByteArray bytes;
};

// Writes the low width bytes, lowest first, and drops the rest. Negative numbers thus come out in
// two's complement: -1 in 4 bytes is FF FF FF FF.
void PutLe(QByteArray& out, std::uint64_t v, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

bool SectionHolds(const MetaDataSection::ptr_t& section, const char* name)
{
    QStringList where;
    section->FindSectionsWithValue(name, where, false);
    return !where.isEmpty();
}

// Found: the section's own value (possibly invalid: then not written).
bool FindIn(const MetaData::ptr_t& metaData, const char* path, const ExifBlobTag& row, QVariant* value)
{
    if (!metaData->HasSection(path))
        return false;
    const MetaDataSection::ptr_t& section = metaData->GetSection(path);
    if (!section)
        return false;
    QList<QByteArray> names{row.name};
    if (row.tag == 0x8827)
        names << "ISOSpeedRatings";
    if (std::strcmp(path, "/STD") == 0) {
        switch (row.tag) {
        case 0x0100: names << "Width"; break;
        case 0x0101: names << "Height"; break;
        case 0x013B: names << "Author"; break;
        case 0x9003: names << "CreationDate"; break;
        case 0x9286: names << "Comment"; break;
        default: break;
        }
    }
    for (const QByteArray& name : names) {
        if (SectionHolds(section, name.constData())) {
            const QVariant* own = section->FindValue(name.constData());
            *value = own ? *own : QVariant();
            return true;
        }
    }
    return false;
}

bool Encode(const ExifBlobTag& row, const QVariant& value, PendingEntry& entry)
{
    entry.tag = row.tag;
    entry.type = row.type;
    QByteArray& b = entry.bytes;
    if (row.type == 2) {
        b = value.toString().toLatin1();
        // The terminating NUL belongs to the value and is counted, so "AB" has a count of 3.
        b.append('\0');
    } else if (row.type == 7) {
        b = value.toByteArray();
    } else {
        const QVariantList list = AsList(value);
        if (list.isEmpty())
            return false;
        for (const QVariant& e : list) {
            switch (row.type) {
            case 1: case 6: PutLe(b, std::uint64_t(row.type == 1 ? e.toUInt() : unsigned(e.toInt())), 1); break;
            case 3: PutLe(b, e.toUInt(), 2); break;
            case 8: PutLe(b, std::uint64_t(std::uint16_t(e.toInt())), 2); break;
            case 4: PutLe(b, e.toUInt(), 4); break;
            case 9: PutLe(b, std::uint32_t(e.toInt()), 4); break;
            case 11: {
                const float f = float(e.toDouble());
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                PutLe(b, bits, 4);
                break;
            }
            case 12: {
                const double d = e.toDouble();
                std::uint64_t bits;
                std::memcpy(&bits, &d, 8);
                PutLe(b, bits, 8);
                break;
            }
            case 5: case 10: {
                const ExifRational q = ExifBlobRational(e.toDouble(), row.type == 10);
                PutLe(b, std::uint32_t(q.numerator), 4);
                PutLe(b, std::uint32_t(q.denominator), 4);
                break;
            }
            default: break;
            }
        }
    }
    // The division is sound only because BuildExifBlob lets no type outside 1 to 12 through; for
    // those ElementSize is never 0.
    entry.count = std::uint32_t(b.size() / ElementSize(row.type));
    return true;
}

// Count, entries, next link 0, then the out-of-line values back to back.
QByteArray LayOut(const std::vector<PendingEntry>& entries, std::uint32_t at)
{
    QByteArray dir;
    QByteArray data;
    const std::uint32_t dataStart = at + 2 + 12 * std::uint32_t(entries.size()) + 4;
    PutLe(dir, entries.size(), 2);
    for (const PendingEntry& e : entries) {
        PutLe(dir, e.tag, 2);
        PutLe(dir, e.type, 2);
        PutLe(dir, e.count, 4);
        if (e.bytes.size() <= 4) {
            QByteArray field = e.bytes;
            field.append(QByteArray(4 - field.size(), '\0'));
            dir.append(field);
        } else {
            PutLe(dir, dataStart + std::uint32_t(data.size()), 4);
            data.append(e.bytes);
        }
    }
    PutLe(dir, 0, 4);
    return dir + data;
}

} // namespace

// A bad table row is reported in error and skipped, but the blob is built regardless. Without
// metadata it still holds both directories: 8 bytes of header, 18 for IFD0 with its one pointer
// and 6 for the empty Exif directory, 32 in all.
void BuildExifBlob(const MetaData::ptr_t& metaData, std::vector<std::uint8_t>& blob, QString& error, unsigned flags)
{
    error.clear();
    std::vector<PendingEntry> image, exif;
    for (int i = 0; i < ExifBlobTagCount; ++i) {
        const ExifBlobTag& row = ExifBlobTags[i];
        const bool toImage = std::strcmp(row.group, "image") == 0;
        if (!toImage && std::strcmp(row.group, "exif") != 0) {
            qCCritical(FileFormatLog) << "Error tag dir.";
            error += QStringLiteral("Error tag dir.\n");
            continue;
        }
        if (row.type < 1 || row.type > 12) {
            qCCritical(FileFormatLog) << "Error tag data.";
            error += QStringLiteral("Error tag data.\n");
            continue;
        }
        if (!metaData)
            continue;
        QVariant value;
        bool found = false;
        // The first section that has the tag wins: STD if asked for, then EXIF in any case, then
        // IPTC and XMP if their flags are set.
        if (flags & ExifBlobLookInStd)
            found = FindIn(metaData, "/STD", row, &value);
        if (!found)
            found = FindIn(metaData, "/EXIF", row, &value);
        if (!found && (flags & ExifBlobLookInIptc))
            found = FindIn(metaData, "/IPTC", row, &value);
        if (!found && (flags & ExifBlobLookInXmp))
            found = FindIn(metaData, "/XMP", row, &value);
        if (!found || !value.isValid() || value.isNull())
            continue;
        PendingEntry entry{};
        if (!Encode(row, value, entry))
            continue;
        // Offsets and counts stay meaningful: no single value beyond 64 KiB.
        if (entry.bytes.size() > 65535)
            continue;
        (toImage ? image : exif).push_back(entry);
    }
    // The pointer to the Exif directory must be known before IFD0 is laid out, so the size is
    // worked out ahead, with one entry added for the pointer itself. This has to match LayOut:
    // with two image entries, one of them 10 bytes long, it is 8 + 42 + 10 = 60.
    const std::uint32_t ifd0Size = 2 + 12 * std::uint32_t(image.size() + 1) + 4;
    std::uint32_t ifd0Data = 0;
    for (const PendingEntry& e : image)
        if (e.bytes.size() > 4)
            ifd0Data += std::uint32_t(e.bytes.size());
    image.push_back({0x8769, 4, 1, QByteArray()});
    PutLe(image.back().bytes, 8 + ifd0Size + ifd0Data, 4);

    QByteArray out("II", 2);
    PutLe(out, 42, 2);
    PutLe(out, 8, 4);
    out += LayOut(image, 8);
    // The Exif directory starts where the output now ends, which must be the offset stored in the
    // pointer entry. Anything inserted between the two directories has to be added to that sum as
    // well.
    out += LayOut(exif, std::uint32_t(out.size()));
    blob.assign(out.constData(), out.constData() + out.size());
}

} // namespace Ilvex::Document::FileFormat
