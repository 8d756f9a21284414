/*
 * Turns a metadata container into one TIFF directory block, a run of 12-byte records followed by
 * the data too large for them, and appends it to a target stream. Each directory is built in two
 * memory streams: D holds the records and A the out-of-line data. An offset starts out relative to
 * A and is made absolute once the size of D is final. Each child directory goes through the same
 * steps into its own stream; that block is then copied into its parent's A and its offsets are
 * moved along with it. The positions of all offset fields are handed back, so a parent or caller
 * can shift the block again.
 */
#include "document/fileformat/metadata/TagDirectoryWriter.h"

#include "document/fileformat/stream/BaseReadWrite.h"

#include <QBuffer>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Ilvex::Document::FileFormat {

namespace {

// An in-memory stream of a given byte order; starts empty.
class MemoryStream {
public:
    // The stream is given the buffer's address before the buffer is opened, so the buffer is
    // attached and opened in the body, before anything is written.
    explicit MemoryStream(std::uint16_t byteOrder)
        : stream_(&buffer_, byteOrder)
    {
        buffer_.setBuffer(&bytes_);
        buffer_.open(QIODevice::ReadWrite);
    }
    BaseReadWrite& Stream() { return stream_; }
    const QByteArray& Bytes() const { return bytes_; }
    std::uint32_t Size() const { return std::uint32_t(bytes_.size()); }

private:
    // Declaration order matters: the stream holds a pointer to the buffer and the buffer one to
    // the bytes, so each must be constructed before its user and destroyed after it.
    QByteArray bytes_;
    QBuffer buffer_;
    BaseReadWrite stream_;
};

std::uint32_t StreamSize(BaseReadWrite& s) { return std::uint32_t(s.Size()); }

std::uint32_t ReadDwordAtPosition(BaseReadWrite& s, std::uint32_t position)
{
    std::int64_t at = position;
    return s.ReadDwordAt(&at);
}

// Puts the stream position back afterwards, so a patch in the middle does not disturb what is
// written next.
void WriteDwordAtPosition(BaseReadWrite& s, std::uint32_t position, std::uint32_t value)
{
    const std::int64_t back = s.Pos();
    s.Seek(position);
    s.WriteDword(value);
    s.Seek(back);
}

void SeekEnd(BaseReadWrite& s) { s.Seek(s.Size()); }

// Converting an out-of-range or NaN double to an integer is undefined in C++, so these cases are
// answered before the cast. The cast itself drops the fraction: 2.9 gives 2 and -2.9 gives -2.
std::int32_t SaturateToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

bool FitsInt32(std::int64_t v) { return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max(); }

// Binary method using only shifts and subtraction. For 12 and 18 one common factor of two is taken
// out (6 and 9), the odd parts reduce to 3, and shifting back gives 6. A zero operand yields the
// other one's magnitude, so two zeros yield 0.
std::int64_t Gcd64(std::int64_t a, std::int64_t b)
{
    std::uint64_t x = std::uint64_t(a < 0 ? -a : a);
    std::uint64_t y = std::uint64_t(b < 0 ? -b : b);
    if (x == 0)
        return std::int64_t(y);
    if (y == 0)
        return std::int64_t(x);
    int shift = 0;
    while (((x | y) & 1) == 0) {
        x >>= 1;
        y >>= 1;
        ++shift;
    }
    // From here x stays odd, so factors of two left in y cannot belong to the common divisor and
    // may be dropped.
    while ((x & 1) == 0)
        x >>= 1;
    do {
        while ((y & 1) == 0)
            y >>= 1;
        if (x > y)
            std::swap(x, y);
        y -= x;
    } while (y != 0);
    return std::int64_t(x << shift);
}

QByteArray ValueBytes(const QVariant& v)
{
    if (v.userType() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

bool IsByteLike(const QVariant& v)
{
    return v.userType() == QMetaType::QByteArray || v.userType() == QMetaType::QString;
}

// An index past the stored values gives an invalid QVariant, which converts to 0; an entry whose
// count exceeds its values is therefore filled up with zeros.
QVariant ValueAt(const DataNodePtr& node, std::uint32_t i)
{
    return i < node->values.size() ? node->values[i] : QVariant();
}

// The positions are first relative to D. WriteDirectories moves them when records are sorted and
// makes them absolute before it returns.
struct StripPositions {
    bool wanted = false;
    bool offsetsWritten = false, countsWritten = false;
    bool outOfLine = false;
    std::uint32_t offsets = 0, counts = 0;
};

// TIFF readers expect a directory's entries in ascending tag order, while
// they are made in the order of the container (sub-directory pointers last): the
// 12-byte records are put in order, and every recorded position inside them
// moves with its record.
void SortEntries(BaseReadWrite& D, int n, std::vector<std::uint32_t>& patches, StripPositions* strips)
{
    std::vector<std::uint16_t> tags(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::int64_t at = 2 + 12 * std::int64_t(i);
        D.ReadWordsAt(&tags[std::size_t(i)], 1, &at);
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    // A stable sort keeps records with equal tags in the order they were made.
    std::stable_sort(order.begin(), order.end(),
                     [&tags](int x, int y) { return tags[std::size_t(x)] < tags[std::size_t(y)]; });
    bool sorted = true;
    for (int i = 0; i < n && sorted; ++i)
        sorted = order[std::size_t(i)] == i;
    if (sorted)
        return;
    std::vector<int> placeOf(static_cast<std::size_t>(n));
    QByteArray records(12 * n, '\0');
    for (int k = 0; k < n; ++k) {
        const int i = order[std::size_t(k)];
        // The inverse of order: old record index to new place, needed to move recorded positions.
        placeOf[std::size_t(i)] = k;
        std::int64_t at = 2 + 12 * std::int64_t(i);
        D.ReadBytesAt(records.data() + 12 * k, 12, &at);
    }
    D.Seek(2);
    D.WriteBytes(records.constData(), records.size());
    const auto move = [&placeOf, n](std::uint32_t& p) {
        // Positions outside the record area stay as they are; testing p < 2 first keeps the
        // unsigned subtraction from wrapping.
        if (p < 2 || (p - 2) / 12 >= std::uint32_t(n))
            return;
        // Keeps the offset within the record and changes only the record index. If record 1 moves
        // to place 0, its value field at 22 = 2 + 12 + 8 becomes 10.
        p = 2 + 12 * std::uint32_t(placeOf[(p - 2) / 12]) + (p - 2) % 12;
    };
    for (std::uint32_t& p : patches)
        move(p);
    if (strips) {
        if (strips->offsetsWritten)
            move(strips->offsets);
        if (strips->countsWritten)
            move(strips->counts);
    }
}

// Works recursively, with a child's block written to an empty stream so that its positions count
// from 0. The result is the number of records; with 0 the target and nextDirectory stay untouched.
// Positions are appended to the vector, whose earlier contents remain.
int WriteDirectories(const ContainerNodePtr& container, BaseReadWrite& target, std::vector<std::uint32_t>& positions,
                     std::uint32_t* nextDirectory, StripPositions* strips, bool sorted = false)
{
    const TagDefinition* table = TiffTagTable;
    int rows = TiffTagTableSize;
    if (container->name == "EXIF") {
        table = ExifTagTable;
        rows = ExifTagTableSize;
    } else if (container->name == "GPS") {
        table = GpsTagTable;
        rows = GpsTagTableSize;
    } else if (container->name == "Interoperability") {
        table = InteroperabilityTagTable;
        rows = InteroperabilityTagTableSize;
    }
    const bool tiffTable = table == TiffTagTable;
    const bool gps = table == GpsTagTable;

    MemoryStream d(target.ByteOrder());
    MemoryStream a(target.ByteOrder());
    BaseReadWrite& D = d.Stream();
    BaseReadWrite& A = a.Stream();
    // Room for the entry count, filled in once it is known. It also means that no value field can
    // lie at position 0, which leaves 0 free to mean "no offset".
    D.WriteWord(0);
    std::vector<std::uint32_t> directoryPatches;
    std::vector<std::uint32_t> dataPatches;
    int n = 0;

    for (const DataNodePtr& node : container->data) {
        if (gps && node->name == "GPSVersionID") {
            const QString text = GetDataNodeValue(node, 0).toString();
            QByteArray bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = 2 * i < text.size() ? char(text[2 * i].unicode() - '0') : '\0';
            auto entry = std::make_shared<DataNode>();
            entry->name = node->name;
            SetDataNodeAttribute(entry, "Id", 0);
            SetDataNodeAttribute(entry, "Type", int(TIFF_BYTE));
            SetDataNodeAttribute(entry, "Length", 4u);
            AddDataNodeValue(entry, bytes);
            // The result can be ignored, because four bytes fit in the record and leave no offset
            // to patch.
            WriteDirectoryEntry(entry, D, A);
            ++n;
            continue;
        }
        // One node becomes two records: 513 with the position of the thumbnail and 514 with its
        // length. Only the first is an offset and gets patched.
        if (tiffTable && node->name == "JPEGInterchangeFormatArray") {
            const QByteArray thumb = GetDataNodeValue(node, 0).toByteArray();
            // The value field starts 8 bytes into the record, after tag (2), type (2) and count
            // (4).
            directoryPatches.push_back(StreamSize(D) + 8);
            SeekEnd(D);
            D.WriteWord(513);
            D.WriteWord(TIFF_LONG);
            D.WriteDword(1);
            // The size of A before the thumbnail is appended is the thumbnail's relative offset,
            // so this must come before the write to A.
            D.WriteDword(StreamSize(A));
            D.WriteWord(514);
            D.WriteWord(TIFF_LONG);
            D.WriteDword(1);
            D.WriteDword(std::uint32_t(thumb.size()));
            SeekEnd(A);
            A.WriteBytes(thumb.constData(), thumb.size());
            n += 2;
            continue;
        }
        auto entry = std::make_shared<DataNode>();
        // Names without a table row, or with an unsupported type mask, are left out and not
        // counted.
        if (!MakeDirectoryEntry(node, entry, table, rows))
            continue;
        const std::uint32_t r = WriteDirectoryEntry(entry, D, A);
        if (r)
            directoryPatches.push_back(r);
        // MakeDirectoryEntry yields only types 1 to 13, so a record has been written here and the
        // count stays in step with D.
        ++n;
        if (strips) {
            const int id = GetDataNodeAttribute(entry, "Id").toInt();
            // An inline value occupies the last four bytes of the record just appended; otherwise
            // r is the field holding the offset.
            const std::uint32_t where = r ? r : StreamSize(D) - 4;
            // Strip and tile offsets are 273 and 324; their byte counts are 279 and 325.
            if (id == 273 || id == 324) {
                strips->offsets = where;
                strips->offsetsWritten = true;
                strips->outOfLine = r != 0;
            } else if (id == 279 || id == 325) {
                strips->counts = where;
                strips->countsWritten = true;
            }
        }
    }

    for (const ContainerNodePtr& child : container->containers) {
        MemoryStream k(target.ByteOrder());
        std::vector<std::uint32_t> kPositions;
        std::uint32_t kNext = 0;
        // An empty child produces no pointer. The child's next-directory position is discarded, so
        // that field keeps its 0, and no strip positions are collected from children.
        if (WriteDirectories(child, k.Stream(), kPositions, &kNext, nullptr, sorted) == 0)
            continue;
        const std::uint32_t r = WriteSubDirectoryPointer(child->name, k.Stream(), kPositions, D, A, dataPatches);
        if (r) {
            directoryPatches.push_back(r);
            ++n;
        }
    }

    if (n == 0)
        return 0;
    // Must happen while the records are still addressed relative to D, before any patching or
    // conversion to absolute positions.
    if (sorted)
        SortEntries(D, n, directoryPatches, strips);

    // The base of the block is the current size of the target, so the target must be positioned at
    // its end when the block is written.
    const std::uint32_t b = StreamSize(target);
    D.Seek(0);
    D.WriteWord(std::uint16_t(n));
    SeekEnd(D);
    // The next-directory field follows the last record. With three records it lies at b + 38, and
    // the data starts at b + 42.
    if (nextDirectory)
        *nextDirectory = b + StreamSize(D);
    // Zero ends the chain of directories unless the caller later writes an offset here.
    D.WriteDword(0);
    const std::uint32_t s = StreamSize(D);

    // Has to run before the patch loop below, because it reads the value fields while they are
    // still relative to A.
    if (strips && strips->offsetsWritten) {
        // Out-of-line arrays live in the data area: their place is S plus the
        // relative offset stored in the value field.
        if (strips->outOfLine) {
            strips->offsets = s + ReadDwordAtPosition(D, strips->offsets);
            if (strips->countsWritten)
                strips->counts = s + ReadDwordAtPosition(D, strips->counts);
        }
        strips->offsets += b;
        strips->counts += b;
    }

    // A follows D directly, so b + s is where A begins in the target. With b = 8 and a single
    // record s is 18, and a relative offset of 0 becomes 26.
    for (std::uint32_t p : directoryPatches) {
        WriteDwordAtPosition(D, p, b + s + ReadDwordAtPosition(D, p));
        positions.push_back(b + p);
    }
    // These offset fields sit inside child blocks within A. WriteSubDirectoryPointer has already
    // made their values relative to A, so the same amount is added to them.
    for (std::uint32_t q : dataPatches) {
        WriteDwordAtPosition(A, q, b + s + ReadDwordAtPosition(A, q));
        positions.push_back(b + s + q);
    }
    QByteArray all = d.Bytes() + a.Bytes();
    target.WriteBytes(all.constData(), all.size());
    return n;
}

} // namespace

int WriteExifDirectories(const ContainerNodePtr& container, BaseReadWrite& target,
                         std::vector<std::uint32_t>& positions, std::uint32_t* nextDirectory)
{
    return WriteDirectories(container, target, positions, nextDirectory, nullptr);
}

int WriteTiffExifDirectories(const ContainerNodePtr& container, BaseReadWrite& target,
                             std::vector<std::uint32_t>& positions, std::uint32_t* nextDirectory,
                             std::uint32_t* stripOffsets, std::uint32_t* stripByteCounts)
{
    StripPositions strips;
    strips.wanted = true;
    // A TIFF file's directories are read by every TIFF reader, which wants
    // them in tag order.
    const int n = WriteDirectories(container, target, positions, nextDirectory, &strips, true);
    // Without a written offsets entry the caller's two variables keep their previous values.
    if (n && strips.offsetsWritten) {
        if (stripOffsets)
            *stripOffsets = strips.offsets;
        if (stripByteCounts)
            *stripByteCounts = strips.counts;
    }
    return n;
}

bool MakeDirectoryEntry(const DataNodePtr& source, const DataNodePtr& entry, const TagDefinition* table, int rows)
{
    const TagDefinition* row = nullptr;
    for (int i = 0; i < rows && !row; ++i)
        if (source->name == table[i].name)
            row = &table[i];
    if (!row)
        return false;
    int type = 0;
    bool bytes = false;
    // The mask has to match one case exactly. Of the two mixed pairs the wider type is chosen, as
    // it holds the values of both; any other combination is refused.
    switch (row->types) {
    case TypeMask(TIFF_BYTE): type = TIFF_BYTE; bytes = true; break;
    case TypeMask(TIFF_ASCII): type = TIFF_ASCII; bytes = true; break;
    case TypeMask(TIFF_SBYTE): type = TIFF_SBYTE; bytes = true; break;
    case TypeMask(TIFF_UNDEFINED): type = TIFF_UNDEFINED; bytes = true; break;
    case TypeMask(TIFF_SHORT): case ByteOrShort: type = TIFF_SHORT; break;
    case TypeMask(TIFF_LONG): case ShortOrLong: type = TIFF_LONG; break;
    case TypeMask(TIFF_RATIONAL): type = TIFF_RATIONAL; break;
    case TypeMask(TIFF_SSHORT): type = TIFF_SSHORT; break;
    case TypeMask(TIFF_SLONG): type = TIFF_SLONG; break;
    case TypeMask(TIFF_SRATIONAL): type = TIFF_SRATIONAL; break;
    case TypeMask(TIFF_FLOAT): type = TIFF_FLOAT; break;
    case TypeMask(TIFF_DOUBLE): type = TIFF_DOUBLE; break;
    case TypeMask(TIFF_IFD): type = TIFF_IFD; break;
    case TypeMask(TIFF_DATETIME): type = TIFF_DATETIME; break;
    default: return false;
    }
    entry->name = row->name;
    entry->values.clear();
    SetDataNodeAttribute(entry, "Id", int(row->id));
    // A provisional count from the table. It remains only for a numeric row whose source has no
    // values, where WriteDirectoryEntry then writes that many zeros.
    SetDataNodeAttribute(entry, "Length", unsigned(row->count));
    if (type == TIFF_DATETIME) {
        SetDataNodeAttribute(entry, "Type", int(TIFF_ASCII));
        const QDateTime when = GetDataNodeValue(source, 0).toDateTime();
        AddDataNodeValue(entry, when.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLocal8Bit());
        // The text has 19 characters; the twentieth byte is the terminating zero, which
        // WriteDirectoryEntry supplies by padding. An invalid date gives an empty text and thus 20
        // zero bytes.
        SetDataNodeAttribute(entry, "Length", 20u);
        return true;
    }
    SetDataNodeAttribute(entry, "Type", type);
    if (bytes) {
        const QVariant v0 = GetDataNodeValue(source, 0);
        // A single text or byte array, or no value at all, is stored as one block whose count is
        // its length in bytes, whatever count the table gives.
        if (source->values.size() <= 1 && (IsByteLike(v0) || !v0.isValid())) {
            const QByteArray b = ValueBytes(v0);
            AddDataNodeValue(entry, b);
            SetDataNodeAttribute(entry, "Length", unsigned(b.size()));
        } else {
            // Numbers (a BYTE row filled from numeric values): their low
            // 8 bits, one byte each.
            for (const QVariant& v : source->values)
                AddDataNodeValue(entry, v.toUInt());
            SetDataNodeAttribute(entry, "Length", unsigned(source->values.size()));
        }
        return true;
    }
    if (source->values.empty())
        return true;
    for (const QVariant& v : source->values) {
        switch (type) {
        case TIFF_SHORT: case TIFF_LONG: case TIFF_IFD: AddDataNodeValue(entry, v.toUInt()); break;
        case TIFF_SSHORT: case TIFF_SLONG: AddDataNodeValue(entry, v.toInt()); break;
        default: AddDataNodeValue(entry, v.toDouble()); break;
        }
    }
    SetDataNodeAttribute(entry, "Length", unsigned(source->values.size()));
    return true;
}

// Each record must come out at exactly 12 bytes, since SortEntries and the offset arithmetic rely
// on it. Short inline values are therefore padded to four bytes.
std::uint32_t WriteDirectoryEntry(const DataNodePtr& entry, BaseReadWrite& D, BaseReadWrite& A)
{
    const int type = GetDataNodeAttribute(entry, "Type").toInt();
    // TIFF_DATETIME does not exist in files and must have been turned into ASCII by now; such an
    // entry writes nothing.
    if (type < 1 || type > 13)
        return 0;
    const std::uint32_t count = GetDataNodeAttribute(entry, "Length").toUInt();
    SeekEnd(D);
    D.WriteWord(std::uint16_t(GetDataNodeAttribute(entry, "Id").toInt()));
    D.WriteWord(std::uint16_t(type));
    D.WriteDword(count);

    // Multiplied in 64 bits, because a large count times 8 can exceed 32 bits and would then look
    // small enough to go inline.
    const std::uint64_t bytes = std::uint64_t(count) * std::uint64_t(TiffFieldSize(unsigned(type)));
    // Two SHORTs fill the field exactly, while three take 6 bytes and go to A. The 8-byte types
    // stay out of line even for a count of 0, as their branches below do not pad.
    const bool inlineValue = bytes <= 4 && type != TIFF_RATIONAL && type != TIFF_SRATIONAL && type != TIFF_DOUBLE;
    BaseReadWrite& out = inlineValue ? D : A;
    std::uint32_t r = 0;
    if (!inlineValue) {
        r = StreamSize(D);
        // Stores where the data will begin in A, so it must precede the write to A. The caller
        // adds the final base at the returned position.
        D.WriteDword(StreamSize(A));
        SeekEnd(A);
    }
    switch (type) {
    case TIFF_BYTE: case TIFF_ASCII: case TIFF_UNDEFINED: case TIFF_SBYTE: {
        const QVariant v0 = ValueAt(entry, 0);
        QByteArray data(int(std::max<std::uint64_t>(bytes, inlineValue ? 4 : 0)), '\0');
        if (v0.userType() == QMetaType::QByteArray) {
            const QByteArray src = v0.toByteArray();
            // A source shorter than the count leaves zeros behind it, and a longer one is cut off
            // at the count.
            std::copy_n(src.constData(), std::min<qsizetype>(src.size(), qsizetype(count)), data.data());
        } else if (type != TIFF_SBYTE) {
            for (std::uint32_t i = 0; i < count && i < entry->values.size(); ++i)
                data[int(i)] = char(entry->values[i].toUInt() & 0xFF);
        }
        out.WriteBytes(data.constData(), data.size());
        break;
    }
    case TIFF_SHORT: case TIFF_SSHORT:
        // Inline always writes two words: a single value comes first and a zero fills the rest of
        // the field, in either byte order.
        for (std::uint32_t i = 0; i < (inlineValue ? 2 : count); ++i) {
            const QVariant v = i < count ? ValueAt(entry, i) : QVariant();
            out.WriteWord(std::uint16_t(type == TIFF_SHORT ? v.toUInt() : unsigned(v.toInt())));
        }
        break;
    case TIFF_LONG: case TIFF_IFD: case TIFF_SLONG:
        // An inline count of 0 still writes one zero value to complete the record.
        for (std::uint32_t i = 0; i < std::max<std::uint32_t>(inlineValue ? 1 : 0, count); ++i) {
            const QVariant v = ValueAt(entry, i);
            out.WriteDword(type == TIFF_SLONG ? std::uint32_t(v.toInt()) : v.toUInt());
        }
        break;
    case TIFF_FLOAT:
        for (std::uint32_t i = 0; i < std::max<std::uint32_t>(inlineValue ? 1 : 0, count); ++i)
            out.WriteFloat(float(ValueAt(entry, i).toDouble()));
        break;
    case TIFF_RATIONAL: case TIFF_SRATIONAL:
        for (std::uint32_t i = 0; i < count; ++i) {
            double v = ValueAt(entry, i).toDouble();
            // RATIONAL is unsigned, so negative values become 0.
            if (type == TIFF_RATIONAL)
                v = std::max(v, 0.0);
            const Rational32 q = ApproximateRational(v);
            out.WriteDword(std::uint32_t(q.numerator));
            out.WriteDword(std::uint32_t(q.denominator));
        }
        break;
    case TIFF_DOUBLE:
        for (std::uint32_t i = 0; i < count; ++i)
            out.WriteDouble(ValueAt(entry, i).toDouble());
        break;
    default:
        break;
    }
    return r;
}

// Appends the pointer record to D and the child block to A. An unknown name returns before either
// stream is touched.
std::uint32_t WriteSubDirectoryPointer(const QByteArray& name, BaseReadWrite& block,
                                       const std::vector<std::uint32_t>& blockPositions, BaseReadWrite& D,
                                       BaseReadWrite& A, std::vector<std::uint32_t>& dataPatches)
{
    std::uint16_t tag = 0;
    if (name == "EXIF")
        tag = 34665;
    else if (name == "GPS")
        tag = 34853;
    else if (name == "Interoperability")
        tag = 40965;
    else if (name.startsWith("SubIFD"))
        tag = 330;
    else
        return 0;
    SeekEnd(D);
    D.WriteWord(tag);
    D.WriteWord(TIFF_LONG);
    D.WriteDword(1);
    const std::uint32_t r = StreamSize(D);
    const std::uint32_t e = StreamSize(A);
    D.WriteDword(e);
    // The block was built as if it began at 0 but will begin at e in A. With e = 100, a field at
    // 10 that holds 26 becomes 126 and is noted as position 110 of A. This must precede the copy
    // below.
    for (std::uint32_t k : blockPositions) {
        WriteDwordAtPosition(block, k, ReadDwordAtPosition(block, k) + e);
        dataPatches.push_back(e + k);
    }
    const QByteArray bytes = [&] {
        // Patching may leave the position anywhere, while ReadAll starts from the current one.
        block.Seek(0);
        return block.ReadAll();
    }();
    SeekEnd(A);
    A.WriteBytes(bytes.constData(), bytes.size());
    return r;
}

// Starts with the whole part and keeps adding the unit fraction 1/f nearest to the remaining
// error, which may be negative. For 0.75 it goes from 0/1 to 1/1, then adds -1/4 and ends at 3/4.
// NaN fails the loop condition at once and gives 0/1.
Rational32 ApproximateRational(double x)
{
    std::int64_t n = SaturateToInt32(x);
    std::int64_t d = 1;
    const double tolerance = std::fabs(x) / 1000000.0;
    for (int step = 0; step < 32 && std::fabs(x - double(n) / double(d)) > tolerance; ++step) {
        // The loop condition ensures that c is not zero, so the division below is defined.
        const double c = x - double(n) / double(d);
        const double inverse = 1.0 / c;
        // Adding or subtracting one half makes the truncating conversion round to nearest. For an
        // error that is too large f becomes 0, hence dd too, and the search stops: 1e12 gives
        // 2147483647/1.
        const std::int64_t f = SaturateToInt32(inverse < 0 ? inverse - 0.5 : inverse + 0.5);
        // n/d + 1/f = (n * f + d) / (d * f). Both factors are within 32 bits, so the 64-bit sum
        // cannot overflow. A negative f moves its sign to the numerator, which keeps the
        // denominator positive.
        const std::int64_t m = n * f + d;
        std::int64_t nn = f >= 0 ? m : -m;
        std::int64_t dd = (f < 0 ? -f : f) * d;
        // Reducing at each step keeps the terms small, so more steps fit before the range check
        // ends the search.
        const std::int64_t g = Gcd64(nn, dd);
        if (g > 1) {
            nn /= g;
            dd /= g;
        }
        // A step whose terms leave the 32-bit range ends the search with the
        // last pair that fits.
        if (!FitsInt32(nn) || !FitsInt32(dd) || dd == 0)
            break;
        n = nn;
        d = dd;
    }
    if (n < 0 && d < 0) {
        n = -n;
        d = -d;
    }
    return {std::int32_t(n), std::int32_t(d)};
}

// Widened to 64 bits so that the smallest 32-bit value can be negated. The remainder steps shrink
// that value without changing the common divisor.
std::int32_t GreatestCommonDivisor(std::int32_t a, std::int32_t b)
{
    std::int64_t x = a, y = b;
    if (x == std::numeric_limits<std::int32_t>::min() && y != 0)
        x %= y;
    if (y == std::numeric_limits<std::int32_t>::min() && x != 0)
        y %= x;
    const std::int64_t g = Gcd64(x, y);
    // The smallest value paired with 0 or with itself has the divisor 2147483648, which does not
    // fit and is returned as 2147483647.
    return g > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max() : std::int32_t(g);
}

} // namespace Ilvex::Document::FileFormat
