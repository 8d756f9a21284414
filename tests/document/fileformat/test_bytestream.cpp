// The byte stream: typed values and arrays in both byte orders against
// QDataStream, reads at an offset that keep the position, short reads and
// writes, bounded array allocation, the composite operations going through
// the virtual primitives, and the pass-through codec.

#include "document/fileformat/stream/BaseCodec.h"
#include "document/fileformat/stream/BaseReadWrite.h"
#include "document/fileformat/stream/ByteSwap.h"

#include "document/fileformat/framework/FileFormatError.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <type_traits>

using namespace Ilvex::Document::FileFormat;

namespace {

// Drives the stream through in-memory devices and checks both the values it returns and the
// traffic that reaches the device. Source feeds reads, LimitedSink cuts writes short and counts
// them, and SequentialSource stands for a device without a size. The table of TypedCases lets one
// loop cover the single-value types by comparing raw bits with QDataStream, and ErrorOf turns a
// thrown format error into text that can be compared. Later tests derive from the stream and its
// codec to see which virtual methods the larger operations go through.
constexpr std::uint16_t LE = BaseReadWrite::LittleEndian;
constexpr std::uint16_t BE = BaseReadWrite::BigEndian;

// A read-only buffer over a copy of the bytes.
struct Source {
    // The buffer points at the member data, not at the argument, so a temporary array may be
    // passed. Because data is declared before buffer, it is also destroyed after it.
    explicit Source(const QByteArray& bytes)
        : data(bytes)
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
};

// A device that takes at most `room` bytes in all and records every write.
class LimitedSink : public QIODevice {
public:
    // Opened write-only in the constructor, so a test can hand the sink to a stream at once. A
    // room of 0 makes the first write of one byte or more come up short.
    explicit LimitedSink(qint64 room)
        : room_(room)
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray taken;
    int writes = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        ++writes;
        // Accepts only what still fits and reports that count, as a full disk would. With room 9
        // and 8 bytes taken, a write of 4 stores 1 byte and returns 1. The count cannot go
        // negative, since taken never grows past room_.
        const qint64 n = std::min(size, room_ - qint64(taken.size()));
        taken.append(data, int(n));
        return n;
    }

private:
    qint64 room_;
};

// A sequential source that records the largest read it was asked for.
class SequentialSource : public QIODevice {
public:
    explicit SequentialSource(QByteArray bytes)
        : bytes_(std::move(bytes))
    {
        // Unbuffered keeps QIODevice's own read buffer out of the way; otherwise largestRequest
        // could record the size of a buffer fill instead of a request.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 largestRequest = 0;

protected:
    qint64 readData(char* data, qint64 size) override
    {
        largestRequest = std::max(largestRequest, size);
        const qint64 n = std::min(size, qint64(bytes_.size()) - at_);
        // End of data is reported as -1, while a request for 0 bytes before the end gives 0. An
        // empty source therefore ends on its first read.
        if (n <= 0)
            return at_ >= bytes_.size() ? -1 : 0;
        std::memcpy(data, bytes_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 at_ = 0;
};

// Returns the message of a FileFormatError, or an empty string when nothing was thrown, so
// comparing with a message also proves that the call failed. An exception of another type is not
// caught here and fails the test.
QString ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return QString();
}

// Takes the generator by reference, so successive calls continue one sequence. With the fixed
// seeds in the tests, each run sees the same bytes.
QByteArray RandomBytes(std::mt19937& rng, int n)
{
    QByteArray out(n, 0);
    for (char& c : out)
        c = char(rng() & 0xff);
    return out;
}

QDataStream::ByteOrder QtOrder(std::uint16_t order)
{
    return order == BE ? QDataStream::BigEndian : QDataStream::LittleEndian;
}

// Every single-value type, read and written through the stream and through
// QDataStream, compared as raw bits.
struct TypedCase {
    const char* name;
    int width;
    // The functions pass each value as 64 raw bits, whatever its real type. This lets integers,
    // floats and doubles share one table and one test loop.
    std::function<std::uint64_t(BaseReadWrite&)> read;
    std::function<std::uint64_t(BaseReadWrite&, std::int64_t*)> readAt;
    std::function<std::int64_t(BaseReadWrite&, std::uint64_t)> write;
    std::function<std::uint64_t(QDataStream&)> qtRead;
    // QDataStream's precision setting covers float and double alike: with single precision it
    // would take 4 bytes for a double, and every later value would be read from the wrong place.
    bool doublePrecision;
};

// Unused bytes stay zero, so two values of the same type compare equal exactly when their bits do.
// Comparing the floating-point values themselves would fail for NaN, which random bytes can
// produce.
template <class T>
std::uint64_t Bits(T v)
{
    std::uint64_t out = 0;
    std::memcpy(&out, &v, sizeof(T));
    return out;
}

// Undoes Bits for the same T: both copy from the first byte of the 64-bit value, so the round trip
// holds whatever the byte order of the host.
template <class T>
T FromBits(std::uint64_t bits)
{
    T v;
    std::memcpy(&v, &bits, sizeof(T));
    return v;
}

// T is the stream's type and Q the one QDataStream reads into. They are separate because
// std::uint64_t and quint64 can be different types of equal size, and operator>> needs a reference
// to exactly its own type. Calls through the member pointers still reach overrides of virtual
// methods.
template <class T, class Q>
TypedCase MakeCase(const char* name, T (BaseReadWrite::*read)(), T (BaseReadWrite::*readAt)(std::int64_t*),
                   std::int64_t (BaseReadWrite::*write)(T))
{
    return {name,
            int(sizeof(T)),
            [read](BaseReadWrite& s) { return Bits((s.*read)()); },
            [readAt](BaseReadWrite& s, std::int64_t* o) { return Bits((s.*readAt)(o)); },
            [write](BaseReadWrite& s, std::uint64_t b) { return (s.*write)(FromBits<T>(b)); },
            [](QDataStream& q) {
                Q v;
                q >> v;
                return Bits(v);
            },
            std::is_same_v<T, double>};
}

const std::vector<TypedCase>& TypedCases()
{
    using S = BaseReadWrite;
    // Built on the first call and kept, so the returned reference stays valid for the loops that
    // walk it.
    static const std::vector<TypedCase> cases = {
        MakeCase<std::uint8_t, quint8>("byte", &S::ReadByte, &S::ReadByteAt, &S::WriteByte),
        MakeCase<std::uint16_t, quint16>("word", &S::ReadWord, &S::ReadWordAt, &S::WriteWord),
        MakeCase<std::uint32_t, quint32>("dword", &S::ReadDword, &S::ReadDwordAt, &S::WriteDword),
        MakeCase<std::uint64_t, quint64>("qword", &S::ReadQword, &S::ReadQwordAt, &S::WriteQword),
        MakeCase<float, float>("float", &S::ReadFloat, &S::ReadFloatAt, &S::WriteFloat),
        MakeCase<double, double>("double", &S::ReadDouble, &S::ReadDoubleAt, &S::WriteDouble),
    };
    return cases;
}

// QDataStream reads floats with single precision and doubles with double.
void Configure(QDataStream& q, std::uint16_t order, bool doublePrecision = false)
{
    q.setByteOrder(QtOrder(order));
    // Must be set for floats as well: QDataStream starts in double precision and would then read 8
    // bytes for each float.
    q.setFloatingPointPrecision(doublePrecision ? QDataStream::DoublePrecision : QDataStream::SinglePrecision);
}

} // namespace

// Anything that is not the big-endian mark ends up little-endian, including zero and the mixed
// value 0x4D49. The device is never opened here, so constructing a stream must not depend on
// reading from it.
TEST(ByteStream, ConstructorKeepsOnlyTheTwoMarks)
{
    QBuffer device;
    for (const auto& [given, stored] : std::vector<std::pair<std::uint16_t, std::uint16_t>>{
             {0, LE}, {LE, LE}, {BE, BE}, {0x1234, LE}, {0x4D49, LE}}) {
        BaseReadWrite s(&device, given);
        EXPECT_EQ(s.ByteOrder(), stored) << given;
    }
    BaseReadWrite parent(&device, BE);
    BaseReadWrite child(parent);
    EXPECT_EQ(child.ByteOrder(), BE);
    EXPECT_EQ(child.Device(), &device);
    // A codec of its own, talking to the new stream.
    EXPECT_NE(child.GetCodec(), parent.GetCodec());
    // Copying only the codec pointer would fail here, because the child's codec would still report
    // the parent as its stream.
    EXPECT_EQ(child.GetCodec()->Stream(), &child);
    EXPECT_EQ(parent.GetCodec()->Stream(), &parent);
}

TEST(ByteStream, TypedValuesMatchQDataStreamInBothOrders)
{
    // The fixed seed makes a failure repeatable; SCOPED_TRACE adds the type and byte order to the
    // message.
    std::mt19937 rng(68);
    for (const TypedCase& c : TypedCases()) {
        for (std::uint16_t order : {LE, BE}) {
            SCOPED_TRACE(std::string(c.name) + (order == BE ? " big" : " little"));
            const QByteArray bytes = RandomBytes(rng, c.width * 16);

            Source plain(bytes);
            BaseReadWrite s(&plain.buffer, order);
            QDataStream q(bytes);
            Configure(q, order, c.doublePrecision);
            QByteArray written;
            QBuffer out(&written);
            out.open(QIODevice::WriteOnly);
            BaseReadWrite w(&out, order);
            for (int i = 0; i < 16; ++i) {
                // The value from QDataStream is the reference for the read and also the input of
                // the write, so a fault in reading cannot hide one in writing.
                const std::uint64_t expected = c.qtRead(q);
                ASSERT_EQ(c.read(s), expected) << i;
                EXPECT_EQ(c.write(w, expected), c.width);
            }
            // Writing the values back gives the bytes they came from (NaN
            // payloads included: the bits are moved, never converted).
            EXPECT_EQ(written, bytes);

            // The same values at offsets, walking backwards from the end
            // while the position stays at 3.
            ASSERT_TRUE(s.Seek(3));
            // For a 4-byte type the first round reads at offset 60 and leaves the offset at 64,
            // the next reads at 56. Going backwards means that a read which ignored the offset and
            // simply carried on would not match.
            for (int i = 15; i >= 0; --i) {
                std::int64_t offset = std::int64_t(i) * c.width;
                // QDataStream has no read at an offset, so each value gets a stream of its own
                // over just its bytes.
                QDataStream one(bytes.mid(i * c.width, c.width));
                Configure(one, order, c.doublePrecision);
                ASSERT_EQ(c.readAt(s, &offset), c.qtRead(one)) << i;
                EXPECT_EQ(offset, std::int64_t(i + 1) * c.width);
                EXPECT_EQ(s.Pos(), 3);
            }
        }
    }
}

TEST(ByteStream, LiteralOrders)
{
    Source src(QByteArray("\x12\x34", 2));
    EXPECT_EQ(BaseReadWrite(&src.buffer, BE).ReadWord(), 0x1234);
    src.buffer.seek(0);
    EXPECT_EQ(BaseReadWrite(&src.buffer, LE).ReadWord(), 0x3412);
    // A byte-order mark reads as itself whatever the stream's order.
    for (const char* mark : {"II", "MM"})
        for (std::uint16_t order : {LE, BE}) {
            // Both bytes of a mark are equal, so swapping them changes nothing. This is what
            // allows a mark to be read before the order of the file is known.
            Source m(QByteArray(mark, 2));
            EXPECT_EQ(BaseReadWrite(&m.buffer, order).ReadWord(), mark[0] == 'I' ? 0x4949 : 0x4D4D);
        }
}

// Every array read against QDataStream element by element, with a trailing
// partial element that stays as it came.
TEST(ByteStream, ArrayReadsSwapWholeElementsInPlace)
{
    std::mt19937 rng(7);
    const int count = 9;
    for (std::uint16_t order : {LE, BE}) {
        SCOPED_TRACE(order == BE ? "big" : "little");
        for (int width : {2, 3, 4, 8}) {
            // One element and a byte short of the count asked for.
            const QByteArray bytes = RandomBytes(rng, width * (count - 1) + 1);
            // The fill of 0xAA shows which bytes a read left alone. For width 4 the source has 33
            // bytes: 8 whole elements, one odd byte at index 32, and indexes 33 to 35 must still
            // hold 0xAA.
            std::vector<unsigned char> buffer(size_t(width * count), 0xAA);
            Source src(bytes);
            BaseReadWrite s(&src.buffer, order);
            std::int64_t got = 0;
            switch (width) {
            case 2: got = s.ReadWords(reinterpret_cast<std::uint16_t*>(buffer.data()), count); break;
            case 3: got = s.ReadTriples(reinterpret_cast<Triple*>(buffer.data()), count); break;
            case 4: got = s.ReadDwords(reinterpret_cast<std::uint32_t*>(buffer.data()), count); break;
            case 8: got = s.ReadQwords(reinterpret_cast<std::uint64_t*>(buffer.data()), count); break;
            }
            ASSERT_EQ(got, count - 1) << width;
            for (int i = 0; i < count - 1; ++i)
                for (int b = 0; b < width; ++b) {
                    // Gives the layout expected in the memory of a little-endian host.
                    // Little-endian input stays as it is, while a big-endian element is mirrored:
                    // for width 4, byte 0 comes from source byte 3.
                    const int from = order == BE ? width - 1 - b : b;
                    ASSERT_EQ(buffer[size_t(i * width + b)], (unsigned char)bytes[i * width + from])
                        << width << " " << i << " " << b;
                }
            // The trailing byte as read, the rest untouched.
            EXPECT_EQ(buffer[size_t(width * (count - 1))], (unsigned char)bytes.back());
            for (int b = 1; b < width; ++b)
                EXPECT_EQ(buffer[size_t(width * (count - 1) + b)], 0xAA);
        }
    }
}

TEST(ByteStream, SignedFloatingAndTripleVariantsMatch)
{
    std::mt19937 rng(11);
    // 48 bytes divide evenly into 24 words, 16 triples, 12 floats or 6 doubles, so none of these
    // reads leaves a partial element.
    const QByteArray bytes = RandomBytes(rng, 48);
    for (std::uint16_t order : {LE, BE}) {
        // Each call makes a stream for a single read. The two variants being compared use separate
        // sources, so both start at byte 0.
        auto stream = [&](Source& src) { return BaseReadWrite(&src.buffer, order); };
        QDataStream q(bytes);
        Configure(q, order);
        {
            Source a(bytes), b(bytes);
            std::uint16_t words[24];
            std::int16_t shorts[24];
            ASSERT_EQ(stream(a).ReadWords(words, 24), 24);
            ASSERT_EQ(stream(b).ReadShorts(shorts, 24), 24);
            for (int i = 0; i < 24; ++i) {
                qint16 v;
                q >> v;
                EXPECT_EQ(shorts[i], v);
                EXPECT_EQ(words[i], std::uint16_t(v));
            }
        }
        {
            Source a(bytes), b(bytes);
            Triple t[16];
            SignedTriple st[16];
            ASSERT_EQ(stream(a).ReadTriples(t, 16), 16);
            ASSERT_EQ(stream(b).ReadSignedTriples(st, 16), 16);
            EXPECT_EQ(std::memcmp(t, st, sizeof(t)), 0);
        }
        {
            Source a(bytes), b(bytes);
            float f[12];
            double d[6];
            ASSERT_EQ(stream(a).ReadFloats(f, 12), 12);
            ASSERT_EQ(stream(b).ReadDoubles(d, 6), 6);
            // Two reference streams are needed, since each must start at byte 0 and the precision
            // applies to the whole stream.
            QDataStream qf(bytes), qd(bytes);
            Configure(qf, order);
            Configure(qd, order, true);
            for (int i = 0; i < 12; ++i) {
                float v;
                qf >> v;
                EXPECT_EQ(Bits(f[i]), Bits(v));
            }
            for (int i = 0; i < 6; ++i) {
                double v;
                qd >> v;
                EXPECT_EQ(Bits(d[i]), Bits(v));
            }
        }
    }
}

TEST(ByteStream, SpecificArrayCases)
{
    {
        // A big-endian triple is stored with its lowest byte first, so the bytes 1, 2, 3 arrive as
        // 3, 2, 1.
        Source src(QByteArray("\x01\x02\x03", 3));
        Triple t{};
        EXPECT_EQ(BaseReadWrite(&src.buffer, BE).ReadTriples(&t, 1), 1);
        EXPECT_EQ(t.bytes[0], 3);
        EXPECT_EQ(t.bytes[1], 2);
        EXPECT_EQ(t.bytes[2], 1);
    }
    {
        // Fewer bytes than one element: nothing counted, nothing swapped.
        Source src(QByteArray("\x01\x02\x03", 3));
        // The zero matters: only three bytes are read, and the fourth must be known for the
        // comparison. The result is 0x030201 although the stream is big-endian, because an
        // incomplete element is not swapped.
        std::uint32_t d = 0;
        EXPECT_EQ(BaseReadWrite(&src.buffer, BE).ReadDwords(&d, 1), 0);
        EXPECT_EQ(d, 0x030201u);
    }
    {
        // The braces are needed: with parentheses this line would declare a function instead of an
        // object.
        Source src{QByteArray()};
        std::uint16_t w = 0;
        BaseReadWrite s(&src.buffer, BE);
        EXPECT_EQ(s.ReadWords(&w, 0), 0);
        EXPECT_EQ(s.ReadWords(&w, -1), 0);
        // A negative count is an error only for raw bytes, which give -1; the word read treats it
        // as nothing to do. At the end of the data the raw read returns 0 and does not throw.
        EXPECT_EQ(s.ReadBytes(&w, -1), -1);
        EXPECT_EQ(s.ReadBytes(&w, 2), 0);
    }
}

TEST(ByteStream, ReadsAtAnOffsetKeepThePosition)
{
    // Every byte holds its own offset, so expected values can be read off the position: a
    // big-endian dword at 10 is 0A 0B 0C 0D.
    QByteArray bytes(120, 0);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i);
    Source src(bytes);
    BaseReadWrite s(&src.buffer, BE);
    ASSERT_TRUE(s.Seek(100));
    std::int64_t offset = 10;
    EXPECT_EQ(s.ReadDwordAt(&offset), 0x0A0B0C0Du);
    EXPECT_EQ(s.Pos(), 100);
    EXPECT_EQ(offset, 14);

    // Two bytes before the end: a short read, nothing moved.
    offset = 118;
    EXPECT_EQ(ErrorOf([&] { s.ReadDwordAt(&offset); }), "Read error!");
    EXPECT_EQ(offset, 118);
    EXPECT_EQ(s.Pos(), 100);
    // A read-only buffer refuses seeks beyond its end and before its start.
    for (std::int64_t refused : {std::int64_t(500), std::int64_t(-1)}) {
        offset = refused;
        EXPECT_EQ(ErrorOf([&] { s.ReadWordAt(&offset); }), "Seek error!");
        EXPECT_EQ(offset, refused);
        EXPECT_EQ(s.Pos(), 100);
    }

    // Array reads at an offset: no exception, the offset moves by the bytes read.
    std::uint16_t words[4] = {};
    offset = 500;
    EXPECT_EQ(s.ReadWordsAt(words, 4, &offset), 0);
    EXPECT_EQ(offset, 500);
    // Five bytes remain from 115: two whole words and an odd byte. The return value counts the 2
    // words, but the offset moves over all 5 bytes to 120.
    offset = 115;
    EXPECT_EQ(s.ReadWordsAt(words, 4, &offset), 2);
    EXPECT_EQ(offset, 120);
    EXPECT_EQ(words[0], 0x7374);
    EXPECT_EQ(words[1], 0x7576);
    EXPECT_EQ(std::uint8_t(words[2]), 0x77); // the odd byte as it came
    EXPECT_EQ(s.Pos(), 100);
    std::uint32_t dwords[2] = {};
    offset = 0;
    EXPECT_EQ(s.ReadDwordsAt(dwords, 2, &offset), 2);
    EXPECT_EQ(dwords[1], 0x04050607u);
    EXPECT_EQ(offset, 8);
    unsigned char raw[3] = {};
    offset = 50;
    EXPECT_EQ(s.ReadBytesAt(raw, 3, &offset), 3);
    EXPECT_EQ(raw[2], 52);
    EXPECT_EQ(offset, 53);
    EXPECT_EQ(s.Pos(), 100);
}

TEST(ByteStream, ShortSingleReadsThrow)
{
    for (const TypedCase& c : TypedCases()) {
        // One byte less than the type needs; for the one-byte type this is an empty source.
        Source src(QByteArray(c.width - 1, '\x5A'));
        BaseReadWrite s(&src.buffer, BE);
        EXPECT_EQ(ErrorOf([&] { c.read(s); }), "Read error!") << c.name;
    }
}

TEST(ByteStream, ShortWritesThrowInEveryWrite)
{
    const std::uint16_t words[3] = {1, 2, 3};
    const std::uint32_t dwords[3] = {1, 2, 3};
    const std::uint64_t qwords[3] = {1, 2, 3};
    const float floats[3] = {1, 2, 3};
    const double doubles[3] = {1, 2, 3};
    const std::vector<std::pair<const char*, std::function<void(BaseReadWrite&)>>> writes = {
        {"WriteByte", [](BaseReadWrite& s) { s.WriteByte(1); }},
        {"WriteWord", [](BaseReadWrite& s) { s.WriteWord(1); }},
        {"WriteDword", [](BaseReadWrite& s) { s.WriteDword(1); }},
        {"WriteQword", [](BaseReadWrite& s) { s.WriteQword(1); }},
        {"WriteFloat", [](BaseReadWrite& s) { s.WriteFloat(1); }},
        {"WriteDouble", [](BaseReadWrite& s) { s.WriteDouble(1); }},
        {"WriteBytes", [](BaseReadWrite& s) { s.WriteBytes("abc", 3); }},
        {"WriteWords", [&](BaseReadWrite& s) { s.WriteWords(words, 3); }},
        {"WriteDwords", [&](BaseReadWrite& s) { s.WriteDwords(dwords, 3); }},
        {"WriteQwords", [&](BaseReadWrite& s) { s.WriteQwords(qwords, 3); }},
        {"WriteFloats", [&](BaseReadWrite& s) { s.WriteFloats(floats, 3); }},
        {"WriteDoubles", [&](BaseReadWrite& s) { s.WriteDoubles(doubles, 3); }},
        {"WriteString", [](BaseReadWrite& s) { s.WriteString("ab"); }},
    };
    for (std::uint16_t order : {LE, BE})
        for (const auto& entry : writes) {
            // With no room at all, even the one-byte write must fail. Every entry writes at least
            // one byte, as WriteString adds a terminator.
            LimitedSink sink(0);
            BaseReadWrite s(&sink, order);
            EXPECT_EQ(ErrorOf([&] { entry.second(s); }), "Write error!") << entry.first << " " << order;
        }
    // Big-endian arrays go element by element: the elements before the
    // refused one are on the device.
    LimitedSink sink(9);
    BaseReadWrite s(&sink, BE);
    EXPECT_EQ(ErrorOf([&] { s.WriteDwords(dwords, 3); }), "Write error!");
    EXPECT_EQ(sink.taken, QByteArray("\0\0\0\x01\0\0\0\x02\0", 9));
}

TEST(ByteStream, ArrayWrites)
{
    const std::uint32_t dwords[3] = {0x01020304, 0x05060708, 0x090A0B0C};
    for (std::uint16_t order : {LE, BE}) {
        LimitedSink sink(1 << 20);
        BaseReadWrite s(&sink, order);
        // A count of zero returns before touching the device, and the null pointer in the next
        // call is then acceptable.
        EXPECT_EQ(s.WriteDwords(dwords, 0), 0);
        EXPECT_EQ(s.WriteWords(nullptr, 0), 0);
        EXPECT_EQ(sink.writes, 0);
        // Array writes return bytes, here 3 times 4, whereas array reads return elements.
        EXPECT_EQ(s.WriteDwords(dwords, 3), 12);
        QByteArray expected;
        QDataStream q(&expected, QIODevice::WriteOnly);
        q.setByteOrder(QtOrder(order));
        for (std::uint32_t d : dwords)
            q << quint32(d);
        EXPECT_EQ(sink.taken, expected);
        // Little-endian arrays are one device write straight from the buffer.
        EXPECT_EQ(sink.writes, order == LE ? 1 : 3);
    }
    // The caller's array must come out unchanged: a big-endian write may not swap the values in
    // place.
    EXPECT_EQ(dwords[0], 0x01020304u);
    EXPECT_EQ(dwords[2], 0x090A0B0Cu);
}

TEST(ByteStream, WriteString)
{
    LimitedSink sink(100);
    BaseReadWrite s(&sink, BE);
    // A null string writes nothing, while an empty one still writes its terminator. The sink
    // accumulates, so the last check sees that terminator followed by the three bytes of "ab".
    s.WriteString(nullptr);
    EXPECT_TRUE(sink.taken.isEmpty());
    s.WriteString("");
    EXPECT_EQ(sink.taken, QByteArray(1, '\0'));
    s.WriteString("ab");
    EXPECT_EQ(sink.taken, QByteArray("\0ab\0", 4));
}

TEST(ByteStream, SkipUngetAndReadAll)
{
    Source src("abcdefgh");
    BaseReadWrite s(&src.buffer, LE);
    EXPECT_TRUE(s.Skip(2));
    EXPECT_EQ(s.Pos(), 2);
    // From position 2 this would lead to -1. The seek is refused and the position stays, which is
    // why the next byte is 'c'.
    EXPECT_FALSE(s.Skip(-3));
    EXPECT_EQ(s.ReadByte(), 'c');
    // The byte put back need not be the one that was read: the next read returns 'z', and reading
    // then continues with 'd' from the device.
    s.UngetByte('z');
    EXPECT_EQ(s.ReadByte(), 'z');
    EXPECT_EQ(s.ReadAll(), QByteArray("defgh"));
    EXPECT_EQ(s.Size(), 8);
}

// A count taken from a file never allocates more than the device holds.
TEST(ByteStream, ReadByteArrayAllocatesWhatItReads)
{
    Source src("0123456789");
    BaseReadWrite s(&src.buffer, BE);
    ASSERT_TRUE(s.Seek(3));
    // Seven bytes are left after the seek, while about a billion are asked for. The capacity check
    // shows that memory follows the data present and not the count.
    const QByteArray got = s.ReadByteArray(std::int64_t(1) << 30);
    EXPECT_EQ(got, QByteArray("3456789"));
    EXPECT_LT(got.capacity(), 1024);
    EXPECT_TRUE(s.ReadByteArray(10).isEmpty());
    EXPECT_TRUE(s.ReadByteArray(-5).isEmpty());

    // A sequential device has no size: it is read in bounded chunks.
    SequentialSource seq(QByteArray(100000, 'x'));
    BaseReadWrite q(&seq, BE);
    const QByteArray all = q.ReadByteArray(std::int64_t(1) << 30);
    EXPECT_EQ(all.size(), 100000);
    // No request may exceed 65536 bytes, so the 100000 bytes take at least two. The capacity limit
    // below allows the array some slack as it grows, but not the full count.
    EXPECT_LE(seq.largestRequest, 1 << 16);
    EXPECT_LT(all.capacity(), 4 * 100000);
}

namespace {

// A window on part of a device, as the native block structure makes one:
// size, position and seek are moved by the window's start.
class Window : public BaseReadWrite {
public:
    Window(QIODevice* device, std::uint16_t order, std::int64_t start)
        : BaseReadWrite(device, order)
        , start_(start)
    {
    }
    // Pos and Seek must shift by the same start. A position saved with one and restored with the
    // other would otherwise land elsewhere in the device.
    std::int64_t Pos() override { return BaseReadWrite::Pos() - start_; }
    bool Seek(std::int64_t p) override { return BaseReadWrite::Seek(p + start_); }
    std::int64_t WriteDword(std::uint32_t v) override
    {
        ++dwordWrites;
        return BaseReadWrite::WriteDword(v);
    }
    std::int64_t WriteByte(std::uint8_t v) override
    {
        ++byteWrites;
        return BaseReadWrite::WriteByte(v);
    }
    int dwordWrites = 0;
    int byteWrites = 0;

private:
    std::int64_t start_;
};

} // namespace

TEST(ByteStream, CompositeOperationsUseTheVirtualPrimitives)
{
    QByteArray bytes(64, 0);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i);
    Source src(bytes);
    Window w(&src.buffer, BE, 16);
    ASSERT_TRUE(w.Seek(0));
    EXPECT_EQ(src.buffer.pos(), 16);
    // Offset 4 in the window is device byte 20, so the dword begins with 0x14. An operation that
    // went to the device directly would return 0x04050607.
    std::int64_t offset = 4;
    EXPECT_EQ(w.ReadDwordAt(&offset), 0x14151617u);
    EXPECT_EQ(w.Pos(), 0);
    // The position is back at 0 after the read, so skipping 8 leads to 8 in the window and 24 in
    // the device.
    EXPECT_TRUE(w.Skip(8));
    EXPECT_EQ(src.buffer.pos(), 24);
    std::uint16_t word = 0;
    offset = 0;
    EXPECT_EQ(w.ReadWordsAt(&word, 1, &offset), 1);
    EXPECT_EQ(word, 0x1011);

    LimitedSink sink(100);
    Window out(&sink, BE, 0);
    const std::uint32_t d[2] = {1, 2};
    out.WriteDwords(d, 2);
    out.WriteString("xy");
    // Two dwords make two calls, and "xy" makes three with its terminator. A subclass that
    // overrides these methods therefore sees every element of a big-endian array.
    EXPECT_EQ(out.dwordWrites, 2);
    EXPECT_EQ(out.byteWrites, 3);
    Window little(&sink, LE, 0);
    little.WriteDwords(d, 2);
    // Little-endian arrays bypass WriteDword, so an override of it does not see their elements.
    EXPECT_EQ(little.dwordWrites, 0);
}

namespace {

// A codec that counts what reaches it and otherwise passes through.
class CountingCodec : public Codecs::BaseCodec {
public:
    using BaseCodec::BaseCodec;
    std::int64_t ReadWords(std::uint16_t* b, std::int32_t n) override
    {
        ++calls;
        return BaseCodec::ReadWords(b, n);
    }
    std::int64_t WriteFloats(const float* b, std::int32_t n) override
    {
        ++calls;
        return BaseCodec::WriteFloats(b, n);
    }
    // Counts the calls that arrive, not the samples: decoding two words in one call adds 1.
    int calls = 0;
};

} // namespace

TEST(ByteStream, CodecHookPassesSamplesThroughInTheStreamsOrder)
{
    const QByteArray bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", 16);
    for (std::uint16_t order : {LE, BE}) {
        Source a(bytes), b(bytes);
        BaseReadWrite direct(&a.buffer, order), coded(&b.buffer, order);
        std::uint16_t w1[8], w2[8];
        EXPECT_EQ(direct.ReadWords(w1, 8), 8);
        // Decoding goes through the codec and plain reading does not; with the default codec the
        // two must give the same words.
        EXPECT_EQ(coded.DecodeWords(w2, 8), 8);
        EXPECT_EQ(std::memcmp(w1, w2, sizeof(w1)), 0);

        Source c(bytes);
        BaseReadWrite s(&c.buffer, order);
        std::uint8_t raw[4];
        Triple t[1];
        std::uint32_t dw[1];
        std::uint64_t qw[1];
        // The reads that follow share one position: 4 raw bytes, then the triple 5, 6, 7, then the
        // dword 8 to 0x0B. That leaves 5 of the 16 bytes, too few for a qword.
        EXPECT_EQ(s.DecodeBytes(raw, 4), 4);
        EXPECT_EQ(s.DecodeTriples(t, 1), 1);
        EXPECT_EQ(t[0].bytes[0], order == BE ? 7 : 5);
        EXPECT_EQ(s.DecodeDwords(dw, 1), 1);
        EXPECT_EQ(dw[0], order == BE ? 0x08090A0Bu : 0x0B0A0908u);
        EXPECT_EQ(s.DecodeQwords(qw, 1), 0); // only five bytes left
        float f[2];
        double d[1];
        // Starts over because the incomplete qword used up the tail. Two floats and one double
        // then take exactly the 16 bytes.
        s.Seek(0);
        EXPECT_EQ(s.DecodeFloats(f, 2), 2);
        EXPECT_EQ(s.DecodeDoubles(d, 1), 1);
        EXPECT_EQ(s.DecodeFloats(f, -1), 0);

        // Encoding returns the bytes written, in the stream's order.
        LimitedSink sink(100);
        BaseReadWrite out(&sink, order);
        const std::uint16_t words[2] = {0x0102, 0x0304};
        EXPECT_EQ(out.EncodeBytes("ab", 2), 2);
        EXPECT_EQ(out.EncodeWords(words, 2), 4);
        // The first two bytes in the sink are the raw "ab", which have no byte order; the first
        // word follows them.
        EXPECT_EQ(sink.taken.mid(2, 2), order == BE ? QByteArray("\x01\x02") : QByteArray("\x02\x01"));
        const float fl[1] = {1.0f};
        const double db[1] = {1.0};
        EXPECT_EQ(out.EncodeFloats(fl, 1), 4);
        EXPECT_EQ(out.EncodeDoubles(db, 1), 8);
    }

    // An installed codec receives the calls; one taken over from a parent
    // stream still talks to the parent.
    Source src(bytes);
    BaseReadWrite parent(&src.buffer, BE);
    auto codec = std::make_shared<CountingCodec>(&parent);
    parent.SetCodec(codec);
    BaseReadWrite child(parent);
    // Replaces the codec the child got when it was copied. SetCodec does not rebind the codec, so
    // its Stream() is still the parent, which must outlive any use of the codec through the child.
    child.SetCodec(parent.GetCodec());
    EXPECT_EQ(child.GetCodec()->Stream(), &parent);
    std::uint16_t w[2];
    EXPECT_EQ(child.DecodeWords(w, 2), 2);
    EXPECT_EQ(codec->calls, 1);
    // The three owners are the local variable, the parent and the child.
    EXPECT_EQ(codec.use_count(), 3);
    EXPECT_EQ(codec->Finish(), 0);
    EXPECT_EQ(codec->ReservedValue(), 0);
}

TEST(ByteStream, VectorByteReversalMatchesTheByteByByteOne)
{
    // Element widths 1 to 9 (the vector ones 2, 4 and 8), counts around the
    // vector steps, starts at every offset of a 16-byte line.
    std::mt19937 rng(77);
    int cases = 0;
    for (std::size_t width = 1; width <= 9; ++width)
        for (const std::size_t count : {0, 1, 2, 3, 7, 8, 15, 16, 17, 31, 33, 64, 1001})
            for (std::size_t offset = 0; offset < 16; offset += 3) {
                // The 16 spare bytes at the end and the bytes before the offset are part of the
                // comparison, so a write outside the elements is caught on either side.
                std::vector<unsigned char> bytes(offset + count * width + 16);
                // About a quarter of the bytes become 0xFF and nearly a fifth 0x00, values at
                // which a mistake with signs or saturation in vector code would show.
                for (auto& b : bytes)
                    b = (rng() % 4 == 0) ? 0xFF : (rng() % 4 == 0) ? 0x00 : static_cast<unsigned char>(rng());
                std::vector<unsigned char> expected = bytes;
                // The reference reverses one element at a time. For width 1 or count 0 it changes
                // nothing, and the function under test must then leave the bytes alone too.
                for (std::size_t i = 0; i < count; ++i)
                    std::reverse(expected.begin() + std::ptrdiff_t(offset + i * width),
                                 expected.begin() + std::ptrdiff_t(offset + (i + 1) * width));
                ReverseElementBytes(bytes.data() + offset, count, width);
                ASSERT_EQ(bytes, expected) << "width " << width << " count " << count << " offset " << offset;
                ++cases;
            }
    // Nine widths, 13 counts and the 6 offsets 0, 3, 6, 9, 12 and 15 give 702 cases. The check
    // fails if a changed loop silently skips some of them.
    EXPECT_EQ(cases, 9 * 13 * 6);
}
