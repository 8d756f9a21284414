/*
 * Converts the data of ICC profile tags between their big-endian file form and heap-allocated C++
 * values. A tag signature goes through TagKindOf to a kind and from there to a constant handler,
 * whose four functions duplicate, free, read or write one value type; TagTypeHandlerFor does the
 * same by operation number. The typed readers first take the type signature with ReadTagBase,
 * compare the directory size with what that type needs, and then return a new object, or null
 * after marking the stream corrupt. The caller owns that object and must free it through the
 * handler of the same signature, because it travels as void*. Signatures with no known kind are
 * carried as raw bytes.
 */
#include "cmm/profile/TagTypes.h"

#include "cmm/profile/IccIO.h"
#include "cmm/tables/LUT.h"
#include "cmm/Logging.h"
#include "cmm/tables/ToneCurve.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>

namespace Ilvex::CMM {

using namespace IccIO;

namespace {

constexpr std::uint32_t kTypeText = 0x74657874;  // 'text'
constexpr std::uint32_t kTypeCprt = 0x63707274;  // 'cprt' used as a type
constexpr std::uint32_t kTypeDesc = 0x64657363;  // 'desc'
constexpr std::uint32_t kTypeMluc = 0x6D6C7563;  // 'mluc'
constexpr std::uint32_t kTypeXYZ = 0x58595A20;   // 'XYZ '
// ReadXYZ accepts this as a second signature for the same layout. WriteXYZ writes kTypeXYZ
// instead, so a tag read under this type changes its signature when it is saved.
constexpr std::uint32_t kTypeXYZOld = 0x07C3B10C;
constexpr std::uint32_t kTypeSf32 = 0x73663332;  // 'sf32'
constexpr std::uint32_t kTypeCurv = 0x63757276;  // 'curv'
// Read exactly like 'curv' by ReadCurve, and never written.
constexpr std::uint32_t kTypeCurvOld = 0x9478EE00;
constexpr std::uint32_t kTypePara = 0x70617261;  // 'para'
constexpr std::uint32_t kTypeChrm = 0x6368726D;  // 'chrm'
constexpr std::uint32_t kTypeDtim = 0x6474696D;  // 'dtim'

// Marks the stream as well as logging, so that the caller can tell bad data from a tag that merely
// gave no value.
void BadSignature(QDataStream& s, std::uint32_t type)
{
    SetCorrupt(s);
    qCDebug(lcCMM(), "Bad tag signature %x found\n", unsigned(type));
}

// A tag whose directory size cannot hold the data its type needs.
bool CheckSize(QDataStream& s, std::uint64_t size, std::uint64_t needed, std::uint32_t type)
{
    // Both counts include the 8-byte tag base, so a caller passes the full tag length: 20 for an
    // XYZ tag, which is 8 bytes of base and three 4-byte numbers.
    if (size >= needed)
        return true;
    SetCorrupt(s);
    // The needed count is clamped only for the message, because the format prints 32-bit values.
    qCDebug(lcCMM(), "Tag of type '%s' too short: %u of %u bytes\n", SigText(type).constData(), unsigned(size),
            unsigned(std::min<std::uint64_t>(needed, 0xFFFFFFFFu)));
    return false;
}

// ---- generic helpers -----------------------------------------------------------

template <class T>
void* DuplicateOf(const void* value, std::uint64_t)
{
    // The unnamed size parameter is ignored; it is there so that the signature fits
    // sTagTypeHandler::Duplicate, where only raw tags use it.
    return value ? new T(*static_cast<const T*>(value)) : new T();
}

// The cast restores the type that void* lost, so the value must have come from the handler with
// the same T. A null value is harmless, as delete ignores it.
template <class T>
void FreeOf(void* value)
{
    delete static_cast<T*>(value);
}

// ---- text ----------------------------------------------------------------------

QString Utf8UpToZero(const QByteArray& bytes)
{
    // The stored length may cover the terminator and padding after it. The bytes "ab\0cd" give
    // "ab", and text without a zero is taken whole.
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(bytes.constData(), zero < 0 ? bytes.size() : zero);
}

// Accepts plain text, 'desc' and 'mluc' whatever the tag signature is, since the form depends on
// the profile version. Null means failure, while an empty QString is a valid value. In the first
// two forms a short read is corrupt; an unusable 'mluc' gives an empty string and leaves the
// stream status as it is.
void* ReadText(sTagIO& io, std::uint64_t size)
{
    QDataStream& s = *io.stream;
    const std::uint32_t type = ReadTagBase(s);
    if (!type)
        return nullptr;
    if (type == kTypeText || type == kTypeCprt) {
        if (size < 8) {
            SetCorrupt(s);
            qCDebug(lcCMM(), "Invalid plane text structure\n");
            return nullptr;
        }
        // Plain text has no count of its own: everything after the 8-byte base is text.
        const std::uint64_t length = size - 8;
        if (length == 0)
            return new QString();
        QByteArray bytes(int(length), Qt::Uninitialized);
        if (s.readRawData(bytes.data(), int(length)) != int(length)) {
            SetCorrupt(s);
            qCDebug(lcCMM(), "Invalid plane text structure\n");
            return nullptr;
        }
        return new QString(Utf8UpToZero(bytes));
    }
    if (type == kTypeDesc) {
        const std::uint32_t count = U32(s);
        // The 12 bytes are the tag base and the count. They are tested before the subtraction,
        // which would otherwise wrap for a smaller size and let a huge count through to the
        // allocation.
        if (!Good(s) || size < 12 || count > size - 12) {
            SetCorrupt(s);
            qCDebug(lcCMM(), "Invalid TextDescriptionType structure\n");
            return nullptr;
        }
        if (count == 0)
            return new QString();
        QByteArray bytes(int(count), Qt::Uninitialized);
        if (s.readRawData(bytes.data(), int(count)) != int(count)) {
            SetCorrupt(s);
            qCDebug(lcCMM(), "Invalid TextDescriptionType structure\n");
            return nullptr;
        }
        return new QString(Utf8UpToZero(bytes));
    }
    if (type == kTypeMluc) {
        // The fixed part is 16 bytes: the base, the record count and the record size. Dividing the
        // remainder by 12 avoids multiplying an untested count; a 40-byte tag can hold at most two
        // records.
        const std::uint32_t records = U32(s);
        const std::uint32_t recordSize = U32(s);
        // A malformed record table gives an empty text, as an unusable one does.
        if (!Good(s) || recordSize != 12 || size < 16 || records > (size - 16) / 12)
            return new QString();
        std::uint32_t chosenLength = 0;
        std::uint32_t chosenOffset = 0;
        // An offset of 0 means that nothing is chosen yet, so the first record serves as the
        // fallback and a later English one ('en', 0x656E) replaces it. With de/DE, en/GB and en/US
        // in that order, each is chosen in turn and the country 'US' (0x5553) ends the search.
        for (std::uint32_t i = 0; i < records; ++i) {
            const std::uint16_t language = U16(s);
            const std::uint16_t country = U16(s);
            const std::uint32_t length = U32(s);
            const std::uint32_t offset = U32(s);
            if (language == 0x656E || chosenOffset == 0) {
                chosenLength = length;
                chosenOffset = offset;
                if (country == 0x5553)
                    break;
            }
        }
        if (!Good(s) || chosenOffset == 0 || chosenLength == 0 || chosenOffset >= size)
            return new QString();
        // The string must lie inside the tag.
        const std::uint64_t available = size - chosenOffset;
        // The length is in bytes and is limited by the record, by a fixed cap and by the end of
        // the tag. The cap of 20480 bytes allows 10240 UTF-16 units; an odd last byte is dropped
        // by the division below.
        std::uint64_t length = std::min<std::uint64_t>({chosenLength, 20480, available});
        // Record offsets count from the start of the tag, not of the file, so the tag's own
        // position is added.
        if (!Seek(s, io.offset + chosenOffset))
            return new QString();
        const int units = int(length / 2);
        QString text(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i)
            text[i] = QChar(U16(s));
        if (!Good(s))
            return new QString();
        return new QString(text);
    }
    BadSignature(s, type);
    return nullptr;
}

// The form follows from the signature and the version: 'targ' is plain text in both, 'cprt' is
// plain text before version 4, and the other text tags use 'desc' there. Version 4 uses 'mluc' for
// all but 'targ'. Without a profile the older forms are written.
bool WriteText(sTagIO& io, std::uint32_t sig)
{
    QDataStream& s = *io.stream;
    const QString& text = *static_cast<const QString*>(io.value);
    const bool v4 = io.profile && io.profile->IsVersion4();
    std::uint32_t type;
    if (sig == SigOf("targ"))
        type = kTypeText;
    else if (sig == SigOf("cprt"))
        type = v4 ? kTypeMluc : kTypeText;
    else
        type = v4 ? kTypeMluc : kTypeDesc;
    if (!WriteTagBase(s, type))
        return false;
    // The readers decode these bytes as UTF-8, so they are written as UTF-8.
    const QByteArray bytes = text.toUtf8();
    if (type == kTypeText) {
        s.writeRawData(bytes.constData(), bytes.size());
        s << quint8(0);
    } else if (type == kTypeDesc) {
        // The count is that of the bytes written, terminating zero included.
        s << quint32(bytes.size() + 1);
        s.writeRawData(bytes.constData(), bytes.size());
        s << quint8(0);
        // ReadText stops after the counted bytes; these zeros leave the type's remaining Unicode
        // and ScriptCode parts empty.
        PutZeros(s, 78);
    } else {
        // One en/US record is written. Its length is in bytes, two per UTF-16 unit, and its offset
        // of 28 is the 16-byte fixed part plus the 12-byte record, so the string follows directly.
        // A change to the header must change that offset too.
        s << quint32(1) << quint32(12) << quint16(0x656E) << quint16(0x5553) << quint32(2 * text.size())
          << quint32(28);
        for (const QChar c : text)
            s << quint16(c.unicode());
    }
    return Good(s);
}

// ---- XYZ, matrix, chromaticity, date -------------------------------------------

void* ReadXYZ(sTagIO& io, std::uint64_t size)
{
    QDataStream& s = *io.stream;
    const std::uint32_t type = ReadTagBase(s);
    if (!type)
        return nullptr;
    if (type != kTypeXYZ && type != kTypeXYZOld) {
        BadSignature(s, type);
        return nullptr;
    }
    if (!CheckSize(s, size, 20, type))
        return nullptr;
    sICCXYZNumber n;
    n.X = S32(s);
    n.Y = S32(s);
    n.Z = S32(s);
    return new sCIEXYZ(XYZNumberToFloat(n));
}

bool WriteXYZ(sTagIO& io, std::uint32_t)
{
    QDataStream& s = *io.stream;
    if (!WriteTagBase(s, kTypeXYZ))
        return false;
    const sICCXYZNumber n = FloatToXYZNumber(*static_cast<const sCIEXYZ*>(io.value));
    s << qint32(n.X) << qint32(n.Y) << qint32(n.Z);
    return true;
}

void* ReadMatrix(sTagIO& io, std::uint64_t size)
{
    QDataStream& s = *io.stream;
    const std::uint32_t type = ReadTagBase(s);
    if (!type)
        return nullptr;
    if (type != kTypeSf32) {
        BadSignature(s, type);
        return nullptr;
    }
    // Nine 4-byte numbers after the 8-byte base make 44 bytes. Up to 11 further bytes are
    // tolerated and left unread.
    if (size < 44 || size > 55) {
        SetCorrupt(s);
        qCDebug(lcCMM(), "Bad array size of %lu entries.\n", static_cast<unsigned long>(size / 12));
        return nullptr;
    }
    auto* m = new sMatrix3();
    for (float& v : m->m)
        v = S15(s);
    return m;
}

bool WriteMatrix(sTagIO& io, std::uint32_t)
{
    QDataStream& s = *io.stream;
    if (!WriteTagBase(s, kTypeSf32))
        return false;
    for (const float v : static_cast<const sMatrix3*>(io.value)->m)
        PutS15(s, v);
    return true;
}

void* ReadChromaticity(sTagIO& io, std::uint64_t size)
{
    QDataStream& s = *io.stream;
    const std::uint32_t type = ReadTagBase(s);
    if (!type)
        return nullptr;
    if (type != kTypeChrm) {
        BadSignature(s, type);
        return nullptr;
    }
    // The channel count is tested before the size because the size needed below holds for three
    // channels only: 12 bytes up to the colorant type, then three pairs of 4-byte numbers.
    const std::uint16_t channels = U16(s);
    if (channels != 3) {
        SetCorrupt(s);
        qCDebug(lcCMM(), "Bad channels count %d.\n", int(channels));
        return nullptr;
    }
    if (!CheckSize(s, size, 12 + 24, type))
        return nullptr;
    U16(s); // colorant type
    auto* c = new sChromaticity();
    // The file stores only x and y, in the order red, green, blue. Y is set to 1 here and is not
    // written back by WriteChromaticity, which must keep the same order.
    for (sCIExyY* p : {&c->red, &c->green, &c->blue}) {
        p->x = S15(s);
        p->y = S15(s);
        p->Y = 1.0f;
    }
    return c;
}

bool WriteChromaticity(sTagIO& io, std::uint32_t)
{
    QDataStream& s = *io.stream;
    if (!WriteTagBase(s, kTypeChrm))
        return false;
    const auto* c = static_cast<const sChromaticity*>(io.value);
    s << quint16(3) << quint16(0);
    for (const sCIExyY* p : {&c->red, &c->green, &c->blue}) {
        PutS15(s, p->x);
        PutS15(s, p->y);
    }
    return true;
}

void* ReadDate(sTagIO& io, std::uint64_t size)
{
    QDataStream& s = *io.stream;
    const std::uint32_t type = ReadTagBase(s);
    if (!type)
        return nullptr;
    if (type != kTypeDtim) {
        BadSignature(s, type);
        return nullptr;
    }
    // The 20 bytes are the tag base and six 16-bit fields, read in the order in which WriteDate
    // puts them.
    if (!CheckSize(s, size, 20, type))
        return nullptr;
    sICCDateTime d;
    d.year = U16(s);
    d.month = U16(s);
    d.day = U16(s);
    d.hour = U16(s);
    d.minute = U16(s);
    d.second = U16(s);
    return new QDateTime(DateTimeFromICC(d));
}

bool WriteDate(sTagIO& io, std::uint32_t)
{
    QDataStream& s = *io.stream;
    if (!WriteTagBase(s, kTypeDtim))
        return false;
    const sICCDateTime d = DateTimeToICC(*static_cast<const QDateTime*>(io.value));
    s << quint16(d.year) << quint16(d.month) << quint16(d.day) << quint16(d.hour) << quint16(d.minute)
      << quint16(d.second);
    return true;
}

// ---- tone curves ---------------------------------------------------------------

void* ReadCurve(sTagIO& io, std::uint64_t size)
{
    QDataStream& s = *io.stream;
    const std::uint32_t type = ReadTagBase(s);
    if (!type)
        return nullptr;
    if (type == kTypeCurv || type == kTypeCurvOld) {
        const std::uint32_t n = U32(s);
        // The entry count is bounded before the table is allocated. WriteCurve refuses the same
        // counts, so a table it writes can be read back.
        if (n >= 65536) {
            SetCorrupt(s);
            qCDebug(lcCMM(), "Too large curve table: %d items.\n", int(n));
            return nullptr;
        }
        if (!CheckSize(s, size, 12 + 2 * std::uint64_t(n), type))
            return nullptr;
        auto* curve = new sToneCurve();
        // A count of 1 does not mean a one-entry table: the word is a gamma in 8.8 fixed point.
        // The word 563 gives 563 / 256 = 2.19921875, built as curve type 1.
        if (n == 1) {
            const float gamma = float(U16(s)) / 256.0f;
            curve->Build(4096, 1, &gamma);
        } else {
            // Type 0 marks a curve known only by its samples, so WriteCurve saves the table. An
            // empty table stands for the identity, and becomes the two end points 0 and 0xFFFF.
            curve->type = 0;
            if (n == 0) {
                curve->table = {0, 0xFFFF};
            } else {
                curve->table.resize(n);
                for (auto& v : curve->table)
                    v = U16(s);
            }
            // Taken after the table is filled, since the checksum has to describe the final
            // contents.
            curve->crc = curve->Checksum();
        }
        // The size test trusts the directory, so the stream itself can still end early; the
        // half-filled curve is then freed here.
        if (!Good(s)) {
            delete curve;
            return nullptr;
        }
        return curve;
    }
    if (type == kTypePara) {
        const std::uint16_t function = U16(s);
        if (function >= 5) {
            SetCorrupt(s);
            qCDebug(lcCMM(), "Unknown parametric curve type '%d' found.\n", int(function));
            return nullptr;
        }
        U16(s); // reserved
        // The file numbers its functions 0 to 4, while sToneCurve uses types 1 to 5, hence the
        // added 1. WriteCurve subtracts it again.
        const int count = sToneCurve::ParameterCount(function + 1);
        if (!CheckSize(s, size, 12 + 4 * std::uint64_t(count), type))
            return nullptr;
        // Parameters that the function does not use stay 0.
        float params[10] = {};
        for (int i = 0; i < count; ++i)
            params[i] = S15(s);
        if (!Good(s))
            return nullptr;
        return new sToneCurve(4096, function + 1, params);
    }
    BadSignature(s, type);
    return nullptr;
}

// Picks the most compact form that fits: a single gamma, then the parameters, then the sampled
// table. In version 2 a parametric curve of type 2 to 5 always ends up as a table, as 'para' is
// written for version 4 only.
bool WriteCurve(sTagIO& io, std::uint32_t)
{
    QDataStream& s = *io.stream;
    const auto* curve = static_cast<const sToneCurve*>(io.value);
    // The parameters are used only while the checksum still matches. If the table was changed
    // after the curve was built, they no longer describe it and the samples are written instead.
    const bool parametric = curve->type >= 1 && curve->type <= 5 && curve->ChecksumMatches();
    const bool v4 = io.profile && io.profile->IsVersion4();
    // A pure gamma goes into the short 'curv' form when u8Fixed8 holds it
    // exactly (or when nothing else can in version 2); otherwise version 4
    // keeps the full s15Fixed16 parameter in 'para'.
    const double gamma256 = double(curve->params[0]) * 256.0;
    // A gamma of 2.0 gives 512 and is exact; 2.2 gives about 563.2 and is not, so version 4 writes
    // it as 'para' and version 2 rounds it to a word.
    const bool exactGamma = gamma256 >= 0.0 && gamma256 <= 65535.0 && gamma256 == std::floor(gamma256);
    if (parametric && curve->type == 1 && (exactGamma || !v4)) {
        if (!WriteTagBase(s, kTypeCurv))
            return false;
        s << quint32(1) << quint16(RoundToWord(double(curve->params[0]) * 256.0));
        return true;
    }
    if (parametric && v4) {
        if (!WriteTagBase(s, kTypePara))
            return false;
        s << quint16(curve->type - 1) << quint16(0);
        const int count = sToneCurve::ParameterCount(curve->type);
        for (int i = 0; i < count; ++i)
            PutS15(s, curve->params[i]);
        return true;
    }
    if (curve->table.size() >= 65536) {
        qCCritical(lcCMM(), "Too large curve table: %d items.\n", int(curve->table.size()));
        return false;
    }
    if (!WriteTagBase(s, kTypeCurv))
        return false;
    s << quint32(curve->table.size());
    for (const std::uint16_t v : curve->table)
        s << quint16(v);
    return true;
}

// ---- raw -----------------------------------------------------------------------

void* DuplicateRaw(const void* value, std::uint64_t extra)
{
    // A given value is copied and `extra` is ignored; without one, a zero-filled block of `extra`
    // bytes is made.
    if (value)
        return new sRawTag(*static_cast<const sRawTag*>(value));
    auto* raw = new sRawTag();
    raw->size = extra;
    raw->data.assign(std::size_t(extra), 0);
    return raw;
}

// Does not call ReadTagBase: the type signature and reserved bytes stay part of the block, so
// WriteRaw can put the tag back byte for byte without adding a base.
void* ReadRaw(sTagIO& io, std::uint64_t size)
{
    QDataStream& s = *io.stream;
    // readRawData takes an int count, so larger sizes are turned down before the cast. The stream
    // is not marked corrupt here.
    if (size == 0 || size > std::uint64_t(INT32_MAX))
        return nullptr;
    auto* raw = new sRawTag();
    raw->size = size;
    raw->data.assign(std::size_t(size), 0);
    const int got = s.readRawData(reinterpret_cast<char*>(raw->data.data()), int(size));
    // Only a read that yields nothing fails. After a partial read the block keeps its full size,
    // with zeros in place of the bytes that did not arrive.
    if (got <= 0) {
        delete raw;
        return nullptr;
    }
    return raw;
}

bool WriteRaw(sTagIO& io, std::uint32_t)
{
    QDataStream& s = *io.stream;
    const auto* raw = static_cast<const sRawTag*>(io.value);
    const int n = int(raw->data.size());
    return s.writeRawData(reinterpret_cast<const char*>(raw->data.data()), n) == n;
}

// ---- the table of handlers -------------------------------------------------------

const sTagTypeHandler kTextHandler{DuplicateOf<QString>, FreeOf<QString>, ReadText, WriteText};
// In each handler the four functions must agree on one value type, because the compiler cannot
// check this through void*.
const sTagTypeHandler kXYZHandler{DuplicateOf<sCIEXYZ>, FreeOf<sCIEXYZ>, ReadXYZ, WriteXYZ};
const sTagTypeHandler kMatrixHandler{DuplicateOf<sMatrix3>, FreeOf<sMatrix3>, ReadMatrix, WriteMatrix};
const sTagTypeHandler kCurveHandler{DuplicateOf<sToneCurve>, FreeOf<sToneCurve>, ReadCurve, WriteCurve};
const sTagTypeHandler kTableHandler{DuplicateOf<cLUT>, FreeOf<cLUT>, ReadTableTag, WriteTableTag};
const sTagTypeHandler kChromaticityHandler{DuplicateOf<sChromaticity>, FreeOf<sChromaticity>, ReadChromaticity,
                                           WriteChromaticity};
const sTagTypeHandler kDateHandler{DuplicateOf<QDateTime>, FreeOf<QDateTime>, ReadDate, WriteDate};
const sTagTypeHandler kRawHandler{DuplicateRaw, FreeOf<sRawTag>, ReadRaw, WriteRaw};

} // namespace

// Consumes 8 bytes, which is why the size limits in the readers count from before this call. The
// reserved word is skipped without a test, and 0 can signal failure because no accepted type has
// that value.
std::uint32_t ReadTagBase(QDataStream& s)
{
    const std::uint32_t type = U32(s);
    U32(s); // reserved
    if (type == 0 || !Good(s)) {
        SetCorrupt(s);
        qCDebug(lcCMM(), "Bad icTagBase\n");
        return 0;
    }
    return type;
}

bool WriteTagBase(QDataStream& s, std::uint32_t type)
{
    s << quint32(type) << quint32(0);
    return Good(s);
}

TagKind TagKindOf(std::uint32_t sig)
{
    switch (sig) {
    case SigOf("cprt"):
    case SigOf("desc"):
    case SigOf("dmdd"):
    case SigOf("dmnd"):
    case SigOf("vued"):
    case SigOf("targ"):
        return TagKind::Text;
    case SigOf("wtpt"):
    case SigOf("bkpt"):
    case SigOf("rXYZ"):
    case SigOf("gXYZ"):
    case SigOf("bXYZ"):
        return TagKind::XYZ;
    case SigOf("chad"):
        return TagKind::Matrix;
    case SigOf("rTRC"):
    case SigOf("gTRC"):
    case SigOf("bTRC"):
    case SigOf("kTRC"):
        return TagKind::Curve;
    case SigOf("A2B0"):
    case SigOf("A2B1"):
    case SigOf("A2B2"):
    case SigOf("B2A0"):
    case SigOf("B2A1"):
    case SigOf("B2A2"):
    case SigOf("gamt"):
    case SigOf("pre0"):
    case SigOf("pre1"):
    case SigOf("pre2"):
        return TagKind::Table;
    case SigOf("chrm"):
        return TagKind::Chromaticity;
    case SigOf("calt"):
        return TagKind::Date;
    // Signatures not listed are carried unparsed, so a profile keeps its private tags. A signature
    // moved to another kind also changes the C++ type behind its void* value, and every user of
    // that value must follow.
    default:
        return TagKind::Raw;
    }
}

const sTagTypeHandler& TagTypeHandlerOf(std::uint32_t sig)
{
    switch (TagKindOf(sig)) {
    case TagKind::Text: return kTextHandler;
    case TagKind::XYZ: return kXYZHandler;
    case TagKind::Matrix: return kMatrixHandler;
    case TagKind::Curve: return kCurveHandler;
    case TagKind::Table: return kTableHandler;
    case TagKind::Chromaticity: return kChromaticityHandler;
    case TagKind::Date: return kDateHandler;
    // Raw leaves the switch to share the final return, so the function yields a handler for any
    // signature. The handlers have static lifetime and the reference stays valid.
    case TagKind::Raw: break;
    }
    return kRawHandler;
}

// The meaning of `extra` depends on the operation: the size of a new raw block for Duplicate, the
// directory size for Read, and unused otherwise. Free returns null as well, so its result says
// nothing about success.
void* TagTypeHandlerFor(std::uint32_t sig, int op, void* arg, std::uint64_t extra)
{
    const sTagTypeHandler& h = TagTypeHandlerOf(sig);
    switch (op) {
    case TagOp_Duplicate:
        return h.Duplicate(arg, extra);
    case TagOp_Free:
        h.Free(arg);
        return nullptr;
    case TagOp_Read:
        return arg ? h.Read(*static_cast<sTagIO*>(arg), extra) : nullptr;
    case TagOp_Write:
        // The condition covers both the null test and the write, so `arg` comes back only when the
        // handler reports success.
        return arg && h.Write(*static_cast<sTagIO*>(arg), sig) ? arg : nullptr;
    default:
        return nullptr;
    }
}

} // namespace Ilvex::CMM
