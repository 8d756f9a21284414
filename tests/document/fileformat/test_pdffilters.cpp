// The PDF stream filters: the encoders against qpdf's decoders (through
// pikepdf) and Python's zlib, the decoders against streams that tiffcp,
// Python and qpdf produce, the documented small cases, bad data, and that
// every decoder stops at its data's end and leaves the device just behind.

#include "document/fileformat/pdf/PdfFilters.h"

#include "document/fileformat/framework/FileFormatError.h"

#include "PdfTestSupport.h"

#include <QBuffer>
#include <QDir>

#include <functional>
#include <memory>
#include <random>

using namespace Ilvex::Document::FileFormat;
using namespace PdfTest;

namespace {

// Runs the input through the filter that make builds on a memory buffer and returns what arrived
// there. Input of 2000 bytes goes in as 777, 777 and 446. Empty input causes no write at all, so
// its output comes from close() alone.
QByteArray Encode(const QByteArray& input, const std::function<std::unique_ptr<QIODevice>(QIODevice*)>& make)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the filter before the buffer it writes to.
        auto filter = make(&buffer);
        // Several writes, as the writer hands rows on.
        for (int at = 0; at < input.size(); at += 777)
            EXPECT_EQ(filter->write(input.mid(at, 777)), qint64(input.mid(at, 777).size()));
        // Closing writes out what the encoder still holds, such as the last partial byte and the
        // end code; without it the result would be cut short.
        filter->close();
    }
    return out;
}

QByteArray Lzw(const QByteArray& input)
{
    return Encode(input, [](QIODevice* d) { return std::make_unique<Filters::LZWEncode>(d); });
}

QByteArray Flate(const QByteArray& input)
{
    return Encode(input, [](QIODevice* d) { return std::make_unique<Filters::FlateEncode>(d); });
}

using MakeDecoder = std::function<std::unique_ptr<QIODevice>(QIODevice*)>;

// All the decoder gives, in reads of an odd size; the reads must end.
QByteArray DecodeAll(const QByteArray& encoded, const MakeDecoder& make, QByteArray* rest = nullptr)
{
    QByteArray source = encoded;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    auto decoder = make(&buffer);
    QByteArray out;
    // A chunk of 37 bytes is no multiple of the four-byte ASCII85 group, and decoded strings cross
    // its border too, so a decoder must keep what didn't fit for the next read.
    char chunk[37];
    // The bound turns a decoder that never ends into a finished test. It is far from normal use:
    // the largest sample, 1 MiB, takes 28340 reads.
    for (int calls = 0; calls < 1000000; ++calls) {
        const qint64 got = decoder->read(chunk, sizeof chunk);
        if (got <= 0) {
            EXPECT_EQ(got, 0) << "a read failed";
            break;
        }
        out.append(chunk, int(got));
    }
    EXPECT_EQ(decoder->read(chunk, sizeof chunk), 0) << "reads after the end give nothing";
    // readAll starts where the decoder left the source, so rest holds exactly the bytes it did not
    // take.
    if (rest)
        *rest = buffer.readAll();
    return out;
}

// The early value is the EarlyChange parameter of PDF, whose default is 1: code width grows one
// code sooner than the table demands.
MakeDecoder LzwDecoder(int early = 1)
{
    return [early](QIODevice* d) { return std::make_unique<Filters::LZWDecode>(d, early); };
}
template <class T>
MakeDecoder Decoder()
{
    return [](QIODevice* d) { return std::make_unique<T>(d); };
}

// The same seed gives the same bytes on every run. Out of each 350 bytes the first 50 are noise
// and the other 300 repeat AAABBB up to HHH. Samples of up to 50 bytes are therefore pure noise.
QByteArray Sample(int size, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray out;
    out.reserve(size);
    for (int i = 0; i < size; ++i) {
        // Mostly repetitive with noise: long strings, table growth and resets.
        out.append(char((i / 50) % 7 == 0 ? rng() & 0xFF : "ABCDEFGH"[(i / 3) % 8]));
    }
    return out;
}

// Decodes the bytes with the filter through qpdf.
QByteArray QpdfDecode(const char* filter, const QByteArray& encoded)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in"), out = dir.filePath("out");
    WriteFile(in, encoded);
    const ToolResult r = RunPython("pdf_oracle.py", {"decode", filter, in, out});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return ReadFile(out);
}

// Packs codes with the highest bit first, as LZW streams in PDF do, and fills the last byte with
// zero bits. The codes 256 and 257 in nine bits each give 80 40 40. A code must fit its width, or
// it would spill into the bits before it.
QByteArray Bits(std::initializer_list<std::pair<unsigned, int>> codes)
{
    QByteArray out;
    std::uint32_t acc = 0;
    int pending = 0;
    for (auto [code, width] : codes) {
        // Bits already written are never cleared; they move up and fall off the top. That does no
        // harm, as at most 7 pending bits plus one code are needed at a time.
        acc = (acc << width) | code;
        pending += width;
        while (pending >= 8) {
            out.append(char((acc >> (pending - 8)) & 0xFF));
            pending -= 8;
        }
    }
    if (pending)
        out.append(char((acc << (8 - pending)) & 0xFF));
    return out;
}

} // namespace

TEST(PdfFilters, AsciiHexEncodesUpperCaseWithoutEndMarker)
{
    // The length is given because the data starts with a zero byte, at which a plain string
    // literal would end.
    const QByteArray out =
        Encode(QByteArray("\x00\x7F\x80\xFF", 4), [](QIODevice* d) { return std::make_unique<Filters::ASCIIHexEncode>(d); });
    EXPECT_EQ(out, QByteArray("007F80FF"));
}

TEST(PdfFilters, SmallDecoderCases)
{
    struct Case {
        const char* name;
        QByteArray encoded;
        MakeDecoder make;
        QByteArray decoded;
    };
    // A last ASCII85 group of n digits gives n - 1 bytes, so seven digits give 4 + 1 and a single
    // one gives none. In run length data, 2 copies the next three bytes, FE (254) repeats one byte
    // 257 - 254 = 3 times, and 80 ends the data. The LZW code 258 arrives while its entry is still
    // being defined: it stands for the previous string plus that string's first byte, here AA.
    const Case cases[] = {
        {"hex blanks and lower case", " 4 1\n6a>", Decoder<Filters::ASCIIHexDecode>(), "Aj"},
        {"hex odd digit before >", "7>", Decoder<Filters::ASCIIHexDecode>(), "\x70"},
        {"hex odd digit at data end", "4142 7", Decoder<Filters::ASCIIHexDecode>(), "AB\x70"},
        {"a85 z", "z~>", Decoder<Filters::ASCII85Decode>(), QByteArray(4, '\0')},
        {"a85 ten digits", "9jqo^BlbD-~>", Decoder<Filters::ASCII85Decode>(), "Man is d"},
        {"a85 seven digits", "9jqo^Bl~>", Decoder<Filters::ASCII85Decode>(), "Man i"},
        {"a85 one digit ends empty", "9~>", Decoder<Filters::ASCII85Decode>(), ""},
        {"a85 line ends skipped", "9jq\r\no^~>", Decoder<Filters::ASCII85Decode>(), "Man "},
        {"run length", QByteArray("\x02" "abc\xFEx\x80", 7), Decoder<Filters::RunLengthDecode>(), "abcxxx"},
        {"run length without end byte", QByteArray("\x01" "ab", 3), Decoder<Filters::RunLengthDecode>(), "ab"},
        {"lzw clear and end only", Bits({{256, 9}, {257, 9}}), LzwDecoder(), ""},
        {"lzw one literal", QByteArray("\x80\x10\x60\x20", 4), LzwDecoder(), "A"},
        {"lzw string being defined", Bits({{256, 9}, {65, 9}, {258, 9}, {257, 9}}), LzwDecoder(), "AAA"},
        {"lzw without end code", Bits({{256, 9}, {66, 9}, {67, 9}}), LzwDecoder(), "BC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeAll(c.encoded, c.make), c.decoded);
    }
}

TEST(PdfFilters, Ascii85ReadReturnsWhatItProducedAndThenEnds)
{
    QByteArray source("9jqo^BlbD-~>");
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    Filters::ASCII85Decode decoder(&buffer);
    char out[64];
    // This read asks for 64 bytes and meets the end marker after 8. It must return those 8; the
    // end shows only in the next read.
    EXPECT_EQ(decoder.read(out, sizeof out), 8);
    EXPECT_EQ(decoder.read(out, sizeof out), 0);
    EXPECT_TRUE(decoder.atEnd());
}

TEST(PdfFilters, RunLengthReadReachingTheEndByteReturnsItsBytes)
{
    // The literal is split after \x02 because a, b and c are hex digits and would become part of
    // the escape.
    QByteArray source("\x02" "abc\xFEx\x80", 7);
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    Filters::RunLengthDecode decoder(&buffer);
    char out[64];
    EXPECT_EQ(decoder.read(out, sizeof out), 6);
    EXPECT_EQ(QByteArray(out, 6), QByteArray("abcxxx"));
    EXPECT_EQ(decoder.read(out, sizeof out), 0);
    EXPECT_TRUE(decoder.atEnd());
}

TEST(PdfFilters, BadDataFails)
{
    struct Case {
        const char* name;
        QByteArray encoded;
        MakeDecoder make;
    };
    // The digits run from ! to u, so v is out of range. The value of uuuuu is 85^5 - 1 =
    // 4437053124, above the 32-bit limit of 4294967295. A missing end marker is an error here,
    // while the hex and run length decoders take the end of the data for it.
    const Case refused[] = {
        {"a85 character above u", "9jqv~>", Decoder<Filters::ASCII85Decode>()},
        {"a85 z inside a group", "9jz~>", Decoder<Filters::ASCII85Decode>()},
        {"a85 tilde without >", "9jqo~x", Decoder<Filters::ASCII85Decode>()},
        {"a85 without end marker", "9jqo^Bl", Decoder<Filters::ASCII85Decode>()},
        {"a85 group above 32 bits", "uuuuu~>", Decoder<Filters::ASCII85Decode>()},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        QByteArray source = c.encoded;
        QBuffer buffer(&source);
        buffer.open(QIODevice::ReadOnly);
        auto decoder = c.make(&buffer);
        char out[64];
        // The read fails as a whole, even where a good group comes first, as in 9jqo^Bl. ASCII85
        // reports bad data with -1, whereas LZW and Flate throw, so a caller has to be ready for
        // both.
        EXPECT_EQ(decoder->read(out, sizeof out), -1);
    }
    // Right after a Clear only a literal or the end code can follow, as no string exists yet.
    // After one literal the next entry is 258, which is allowed even before it is complete; 259 is
    // one too far. The Flate bytes have a valid zlib header followed by a reserved block type.
    const Case thrown[] = {
        {"lzw without clear", Bits({{65, 9}, {66, 9}, {257, 9}}), LzwDecoder()},
        {"lzw string code right after clear", Bits({{256, 9}, {300, 9}, {257, 9}}), LzwDecoder()},
        {"lzw code past the table's end", Bits({{256, 9}, {65, 9}, {259, 9}, {257, 9}}), LzwDecoder()},
        {"flate damaged", QByteArray("\x78\x9c\xff\xff\xff\xff", 6), Decoder<Filters::FlateDecode>()},
    };
    for (const Case& c : thrown) {
        SCOPED_TRACE(c.name);
        QByteArray source = c.encoded;
        QBuffer buffer(&source);
        buffer.open(QIODevice::ReadOnly);
        auto decoder = c.make(&buffer);
        char out[64];
        EXPECT_THROW(decoder->read(out, sizeof out), FileFormatError);
    }
}

TEST(PdfFilters, LzwTableStopsAtItsLimit)
{
    // 5000 literal codes after one Clear: the table fills to 4096 entries
    // and stays there; the width follows the early-change rule up to 12.
    QByteArray out;
    std::uint32_t acc = 0;
    int pending = 0;
    auto put = [&](unsigned code, int width) {
        acc = (acc << width) | code;
        pending += width;
        while (pending >= 8) {
            out.append(char((acc >> (pending - 8)) & 0xFF));
            pending -= 8;
        }
    };
    put(256, 9);
    // The next free code: 256 and 257 are taken by Clear and the end code. The first literal after
    // Clear adds no entry, so counting starts with the second.
    int table = 258;
    put('A', 9);
    for (int i = 1; i < 5000; ++i) {
        int width = 9;
        // The + 1 is the early change. With table at 511, 512 <= 512 holds and the code takes ten
        // bits, although 511 itself would still fit in nine.
        while ((1 << width) <= table + 1 && width < 12)
            ++width;
        put('A', width);
        // The table is full after 3838 steps (4096 - 258). The remaining 1161 literals arrive with
        // no room left and must still decode, without a new entry and at 12 bits.
        if (table < 4096)
            ++table;
    }
    // The end code obeys the same width rule; in nine bits the decoder would misread it.
    int width = 9;
    while ((1 << width) <= table + 1 && width < 12)
        ++width;
    put(257, width);
    if (pending)
        out.append(char((acc << (8 - pending)) & 0xFF));
    EXPECT_EQ(DecodeAll(out, LzwDecoder()), QByteArray(5000, 'A'));
}

TEST(PdfFilters, LzwEncoderSmallOutputs)
{
    // The output is the end code 257 alone, nine bits plus seven zero bits: empty input gets no
    // Clear. For A the codes are 256, 65 and 257, 27 bits filled up to four bytes.
    EXPECT_EQ(Lzw(QByteArray()), QByteArray("\x80\x80", 2));
    EXPECT_EQ(Lzw("A"), QByteArray("\x80\x10\x60\x20", 4));
}

TEST(PdfFilters, LzwEncoderOutputDecodesWithQpdfAndOurDecoder)
{
    // The small sizes never leave nine-bit codes, while the large ones hold more noise than the
    // table has free entries. Decoding with qpdf as well reveals a mistake that our encoder and
    // decoder share.
    for (const int size : {1, 2, 300, 600, 5000, 70000, 200000}) {
        SCOPED_TRACE(size);
        const QByteArray input = Sample(size, unsigned(size));
        const QByteArray encoded = Lzw(input);
        EXPECT_EQ(QpdfDecode("/LZWDecode", encoded), input);
        EXPECT_EQ(DecodeAll(encoded, LzwDecoder()), input);
    }
}

TEST(PdfFilters, LzwEarlyChangeSwitchesWidthOneCodeEarlier)
{
    // Enough distinct pairs to take the table past 511 entries.
    const QByteArray input = Sample(3000, 5);
    const QByteArray encoded = Lzw(input);
    // Has to hold first, so that the difference below can only be due to the early argument.
    ASSERT_EQ(DecodeAll(encoded, LzwDecoder(1)), input);
    QByteArray late;
    // With the wrong width the decoder may throw or return other bytes, and both are accepted.
    // After a throw late is still empty and so differs from the input.
    try {
        late = DecodeAll(encoded, LzwDecoder(0));
    } catch (const FileFormatError&) {
    }
    EXPECT_NE(late, input);
}

TEST(PdfFilters, FlateOutputInflatesWithPythonZlib)
{
    QTemporaryDir dir;
    for (const int size : {0, 1, 5000, 1 << 20}) {
        SCOPED_TRACE(size);
        const QByteArray input = Sample(size, 3);
        const QByteArray encoded = Flate(input);
        WriteFile(dir.filePath("in"), encoded);
        const ToolResult r = RunPython("pdf_oracle.py", {"inflate", dir.filePath("in"), dir.filePath("out")});
        // All sizes use the same two paths, so the test must stop here on failure, or it would
        // compare the output of the size before.
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(ReadFile(dir.filePath("out")), input);
        EXPECT_EQ(DecodeAll(encoded, Decoder<Filters::FlateDecode>()), input);
    }
}

// A device that takes only its first bytes.
class RefusingBuffer : public QBuffer {
public:
    explicit RefusingBuffer(qint64 limit)
        : limit_(limit)
    {
    }

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        // A write that would cross the limit is refused whole, with nothing stored: at position 90
        // with limit 100, 20 bytes fail but 10 still pass.
        if (pos() + size > limit_)
            return -1;
        return QBuffer::writeData(data, size);
    }

private:
    qint64 limit_;
};

TEST(PdfFilters, FlateEncoderReportsARefusingDevice)
{
    RefusingBuffer device(100);
    device.open(QIODevice::WriteOnly);
    Filters::FlateEncode flate(&device);
    const QByteArray input = Sample(200000, 9);
    qint64 result = 0;
    // The encoder may hold back output, so the refusal can surface some writes after the one that
    // caused it. It has to show up before the input runs out, and Finish() and Good() must go on
    // reporting it.
    for (int at = 0; at < input.size() && result >= 0; at += 1000)
        result = flate.write(input.mid(at, 1000));
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(flate.Finish());
    EXPECT_FALSE(flate.Good());
}

TEST(PdfFilters, DecodersMatchQpdfOnIndependentStreams)
{
    QTemporaryDir dir;
    const ToolResult r = RunPython("pdf_oracle.py", {"fixtures", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QStringList names = QDir(dir.path()).entryList({"*.enc"});
    // Guards against a script that wrote few or no streams, with which the loop would pass without
    // testing much.
    ASSERT_GT(names.size(), 20);
    int lzw = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray encoded = ReadFile(dir.filePath(name));
        const QByteArray expected = ReadFile(dir.filePath(name.chopped(4) + ".raw"));
        MakeDecoder make;
        if (name.startsWith("lzw")) {
            make = LzwDecoder(1);
            ++lzw;
        } else if (name.startsWith("a85")) {
            make = Decoder<Filters::ASCII85Decode>();
        } else if (name.startsWith("ahx")) {
            // Any name without one of the three prefixes is taken for run length data, so a new
            // kind of stream needs its own branch.
            make = Decoder<Filters::ASCIIHexDecode>();
        } else {
            make = Decoder<Filters::RunLengthDecode>();
        }
        // The decoder stops at its end marker: what follows stays unread.
        QByteArray rest;
        EXPECT_EQ(DecodeAll(encoded + "TAIL", make, &rest), expected);
        EXPECT_EQ(rest, QByteArray("TAIL"));
    }
    EXPECT_GE(lzw, 3) << "tiffcp wrote several strips";
}

TEST(PdfFilters, FlateDecoderLeavesTheBytesAfterItsStream)
{
    const QByteArray input = Sample(20000, 4);
    QByteArray rest;
    // If the decoder fetches input beyond the end of the zlib stream, it has to put the device
    // back, or TAIL would be missing from rest.
    EXPECT_EQ(DecodeAll(Flate(input) + "TAIL", Decoder<Filters::FlateDecode>(), &rest), input);
    EXPECT_EQ(rest, QByteArray("TAIL"));
}

TEST(PdfFilters, StubsAndBaseFail)
{
    QByteArray source("data");
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadWrite);
    Filters::DCTDecode dct(&buffer);
    Filters::CCITTFaxDecode fax(&buffer);
    char out[4];
    EXPECT_EQ(dct.read(out, 4), -1);
    EXPECT_EQ(fax.write("x", 1), -1);
    Filters::NullEncode pass(&buffer);
    // Getting "data" from its first byte also shows that the two failed calls neither moved the
    // buffer nor wrote to it.
    EXPECT_EQ(pass.read(out, 4), 4);
    EXPECT_EQ(QByteArray(out, 4), QByteArray("data"));
}
