// Preset files: every value type there is a text form for comes back as it
// went in; the document is what Python's own XML parser reads; files that are
// broken, foreign or hostile are refused or read as far as they are sound; a
// save that cannot complete leaves the old file. The LZW unpacker decodes the
// code streams of two independent GIF encoders (giflib and Pillow) and
// refuses invalid codes.

#include "filter/ui/PresetFile.h"

#include "GifLzw.h"
#include "PythonOracle.h"
#include "SaveRefusals.h"

#include "gui/TestModal.h"

#include "support/MessageCapture.h"
#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Ilvex;

namespace {

// Initialisers at namespace scope run in the order they are written, so both variables are in the
// process environment before the test environment below is registered. Moving them under it would
// lose that order.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
const bool answered = qputenv("ILVEX_TEST_MODAL", "accept:5");

// GoogleTest takes ownership of the pointer and must be told before the tests run, hence the
// registration from a static initialiser. A QApplication is needed rather than a plain core
// application because the tests build QPixmap objects.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new TestSupport::AppEnvironment<QApplication>(
    "filter_presetfile_test", [](QApplication&) { GUI::installTestModalHook(); }));

// Three parallel lists: names[i] and values[i] belong to groups[i], and names[i][j] names
// values[i][j]. Group names may repeat, so position and not name is the key. The tests
// brace-initialise this struct in member order, so new members belong at the end.
struct Set {
    QStringList groups;
    QList<QStringList> names;
    QList<QVariantList> values;
};

// Writes the set to memory. The check inside is an EXPECT because the ASSERT macros need a
// function returning void; after a failed write the caller therefore still gets whatever bytes
// were produced.
QByteArray writeToBytes(const Set& s)
{
    QByteArray bytes;
    // The buffer writes straight into the array it points to, so nothing has to be flushed before
    // the return. The array is declared first so that it outlives the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer;
    writer.setAutoFormatting(true);
    EXPECT_TRUE(PresetFile::Write(writer, &buffer, s.groups, s.names, s.values));
    return bytes;
}

// Hands back Read's result instead of checking it, because many callers expect a refusal. The set
// is input as well as output: a caller can fill it beforehand to see whether a refused read left
// it alone.
bool readFromBytes(const QByteArray& bytes, Set& s, QString* error = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader;
    TestSupport::MessageCapture quiet({.type = QtWarningMsg, .forwardOthers = true});
    const bool ok = PresetFile::Read(reader, &buffer, s.groups, s.names, s.values);
    // The message is copied out here because the reader that holds it goes away at the end of the
    // function.
    if (error)
        *error = reader.errorString();
    return ok;
}

// Puts the body inside a valid prolog and root element. The body is a C string, so it ends at its
// first NUL; binary content has to arrive as base64.
QByteArray document(const char* body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Velistrom_Preset version=\"1.0\">") + body +
           "</Velistrom_Preset>\n";
}

// No two pixels are alike, and width differs from height, so swapped axes or shifted rows show up.
// Alpha falls from 255 at x = 0 to 135 at x = 4, which makes a lost alpha channel visible too.
QImage testImage()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(40 * x, 80 * y, 7, 255 - 30 * x));
    return image;
}

// LZW codes packed least significant bit first at the widths a decoder
// reads them: 9 bits, one more each time the next free number reaches the
// width's limit (the caller says when a code adds a string).
class CodePacker
{
public:
    // Codes 256 and 257 at 9 bits show the layout: the first leaves byte 00 and one pending bit,
    // the second makes the accumulator 0x203, which gives byte 03 and leaves two bits worth 2.
    // With finish() the stream is 00 03 02.
    void put(int code, int width)
    {
        // At most 7 bits are pending on entry, so a code has ample room in 64 bits. The cast comes
        // before the shift to keep it in that width. The code is not masked: it must fit in the
        // given width, or its high bits would run into the next code.
        acc_ |= std::uint64_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            bytes_.push_back(std::uint8_t(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    // The last partial byte is padded with zero bits at the top. The pending bits are reset but
    // the bytes collected so far are kept, so codes put after this call would be appended behind
    // them, starting on a byte boundary.
    std::vector<std::uint8_t> finish()
    {
        if (bits_ > 0)
            bytes_.push_back(std::uint8_t(acc_ & 0xFF));
        bits_ = 0;
        acc_ = 0;
        return bytes_;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t acc_ = 0;
    int bits_ = 0;
};

// A fixed width of 9 is right for short lists only: new strings are numbered from 258, and 9 bits
// reach up to 511. The hand-written lists here have five codes at most, far from the first change
// of width.
std::vector<std::uint8_t> packCodes(const std::vector<int>& codes)
{
    CodePacker p;
    for (int c : codes)
        p.put(c, 9);
    return p.finish();
}

// DecodeLzw over the bytes into a buffer of `capacity`; the bytes written.
std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& stream, int capacity, int* result = nullptr)
{
    QByteArray bytes(reinterpret_cast<const char*>(stream.data()), int(stream.size()));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    // At least one byte is allocated so that data() points at real storage even for capacity 0;
    // the decoder is still told the true capacity. The 0xEE filling makes a byte that was counted
    // but not written differ from a plausible zero.
    std::vector<std::uint8_t> out(std::size_t(std::max(capacity, 1)), 0xEE);
    const int n = PresetFile::DecodeLzw(in, reinterpret_cast<char*>(out.data()), capacity);
    if (result)
        *result = n;
    // A result of 0 or less gives an empty vector, so the returned bytes alone do not tell a
    // failure from empty output. Tests that care about the number pass a pointer for it.
    out.resize(std::size_t(std::max(n, 0)));
    return out;
}

// Indices with long runs, repeats and noise, so that strings of every
// length and every code width appear.
std::vector<std::uint8_t> mixedPixels(std::size_t n, unsigned seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, so the raw numbers used below
    // give the same pixels with every standard library.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    // The outer loop has no step of its own: the inner one advances i. A run is at least 1 long,
    // so the loop ends, and at most n - i, so it stays inside the vector.
    for (std::size_t i = 0; i < n;) {
        // Kind 0 is a flat run, kind 1 a ramp repeating after seven pixels, kind 2 noise. The ramp
        // wraps in 8 bits: base 254 gives 254, 255, 0, 1, 2, 3, 4 and then 254 again.
        const int kind = int(rng() % 3);
        const std::size_t run = std::min<std::size_t>(n - i, 1 + rng() % 300);
        const std::uint8_t base = std::uint8_t(rng());
        for (std::size_t k = 0; k < run; ++k, ++i)
            v[i] = kind == 0 ? base : kind == 1 ? std::uint8_t(base + (k % 7)) : std::uint8_t(rng());
    }
    return v;
}

// ---------------------------------------------------------------------------
// Round trip and document form

TEST(PresetFile, EveryTypeWithATextFormComesBack)
{
    const QImage image = testImage();
    Set in;
    // The same group name occurs twice with an empty group in between. A reader that merged groups
    // by name or dropped empty ones would shift the lists against each other.
    in.groups = QStringList{QStringLiteral("All"), QStringLiteral("Empty"), QStringLiteral("All")};
    in.names = {{"bool", "false", "int", "double", "big", "string", "bytes", "pointf", "color", "image", "pixmap",
                 "invalid", "size", "sizef", "point", "same"},
                {},
                {"same"}};
    // The byte array is given its length of 6 explicitly because it starts with a NUL, at which a
    // C string would end. The text holds the characters XML must escape in an attribute, and
    // 1234567.0 has one digit more than the text form keeps.
    in.values = {{true, false, -123456, 0.5, 1234567.0, QStringLiteral("a \"quoted\" <text> & more"),
                  QByteArray("\0\x01\xFFraw", 6), QPointF(1.25, -3.5), QColor(1, 2, 3, 4), image,
                  QPixmap::fromImage(image), QVariant(), QSize(3, 4), QSizeF(1.5, 2.5), QPoint(7, 8), 1},
                 {},
                 {2}};
    Set out;
    ASSERT_TRUE(readFromBytes(writeToBytes(in), out));
    EXPECT_EQ(out.groups, in.groups);
    EXPECT_EQ(out.names, in.names);
    // An ASSERT, because the lines below index into the list; going on with too few groups would
    // read past its end. The size check on the first group does the same for its values.
    ASSERT_EQ(out.values.size(), 3);
    const QVariantList& v = out.values[0];
    ASSERT_EQ(v.size(), in.values[0].size());
    // Index 4 is left out because it comes back rounded, 9 and 10 because images are compared
    // after a format conversion, and 11 to 14 because they come back invalid.
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        EXPECT_EQ(v[i], in.values[0][i]) << in.names[0][i].toStdString();
    // Six significant digits.
    EXPECT_EQ(v[4].toDouble(), 1.23457e+06);
    // The stored type is checked apart from the value because QVariant converts between QPixmap
    // and QImage on request; the comparison alone would also accept the wrong one of the two.
    EXPECT_EQ(v[9].userType(), QMetaType::QImage);
    // Comparing QImage objects also compares their pixel formats, and a decoder may choose another
    // format than the one saved. Converting first leaves the pixels as the thing compared.
    EXPECT_EQ(v[9].value<QImage>().convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_EQ(v[10].userType(), QMetaType::QPixmap);
    // The expected side takes the same way through a QPixmap, since the pixmap's own storage
    // format may already round colours under partial alpha.
    EXPECT_EQ(v[10].value<QPixmap>().toImage().convertToFormat(QImage::Format_ARGB32),
              QPixmap::fromImage(image).toImage().convertToFormat(QImage::Format_ARGB32));
    // No text form is written for these: they come back invalid, still
    // paired with their names.
    for (int i : {11, 12, 13, 14})
        EXPECT_FALSE(v[i].isValid()) << in.names[0][i].toStdString();
    EXPECT_TRUE(out.values[1].isEmpty());
    EXPECT_EQ(out.values[2], in.values[2]);
}

TEST(PresetFile, PythonReadsTheDocumentWeWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lists.xml"));
    Set s;
    s.groups = QStringList{QStringLiteral("Drop Colors"), QStringLiteral("Keep Colors")};
    s.names = {{"(value)", "(stats)"}, {"(value)", "(stats)", "(trans)", "(weight)"}};
    // The explicit length of 2 keeps the trailing zero byte. It must show up as 0100 in the hex
    // the script prints; a text conversion on the way would cut it to 01.
    s.values = {{QStringLiteral("1/2/3"), QByteArray("\x01", 1)},
                {QStringLiteral("255/0/0;128/128/128"), QByteArray("\x01\x00", 2), QStringLiteral("100;100"),
                 QStringLiteral("100;100")}};
    ASSERT_TRUE(SavePresetFile(path, s.groups, s.names, s.values));

    // The first argument names a file holding the path of the preset, the second the file for the
    // result lines. The preset is read as bytes so that the parser itself deals with the XML
    // declaration and encoding. Printing the first three attribute names as a list also pins their
    // order in the document.
    static const char script[] = R"PY(
import sys, base64, xml.etree.ElementTree as ET
path = open(sys.argv[1]).read().strip()
raw = open(path, 'rb').read()
root = ET.fromstring(raw)
with open(sys.argv[2], 'w') as out:
    out.write('%s %s %d\n' % (root.tag, root.get('version'), raw.startswith(b'<?xml')))
    for g in root:
        out.write('%s|%s\n' % (g.tag, g.get('name')))
        for p in g:
            v = p.get('value')
            if v is None:
                v = 'b64:' + base64.b64decode(p.get('base64')).hex()
            out.write('%s|%s|%s|%s|%s\n' % (p.tag, list(p.attrib)[:3], p.get('typeName'), p.get('type'), p.get('name') + '=' + v))
)PY";
    const std::vector<std::string> lines = FilterTest::runPythonOracle(
        script, [&](std::ostream& o) { o << path.toStdString(); }, "python3's xml.etree");
    // The numbers 10 and 12 are Qt's type ids for QString and QByteArray. Strings appear as a
    // value attribute; byte arrays have none, so the script falls back to base64 and prints the
    // decoded bytes in hex behind "b64:".
    const std::vector<std::string> expected = {
        "Velistrom_Preset 1.0 1",
        "group_def|Drop Colors",
        "param_def|['typeName', 'type', 'name']|QString|10|(value)=1/2/3",
        "param_def|['typeName', 'type', 'name']|QByteArray|12|(stats)=b64:01",
        "group_def|Keep Colors",
        "param_def|['typeName', 'type', 'name']|QString|10|(value)=255/0/0;128/128/128",
        "param_def|['typeName', 'type', 'name']|QByteArray|12|(stats)=b64:0100",
        "param_def|['typeName', 'type', 'name']|QString|10|(trans)=100;100",
        "param_def|['typeName', 'type', 'name']|QString|10|(weight)=100;100",
    };
    EXPECT_EQ(lines, expected);
}

// ---------------------------------------------------------------------------
// Reading what the writer never writes

struct ReadCase {
    const char* what;
    QByteArray file;
    bool ok;
    QStringList groups;     // after the read
    // Compared only if the read leaves at least one group, so for the empty set it has no effect.
    QVariantList firstGroup; // values of the first group
};

// Each case reads into a set that already holds one group named "old". That separates three
// outcomes: a document refused at its root leaves the old set, one that breaks off later leaves
// what was read up to there, and a sound one replaces the set.
TEST(PresetFile, ReadingTable)
{
    const QVariantList untouched = {QStringLiteral("old")};
    // In the hand-written row "3;4" and "10//20" both split into two numbers, while three numbers
    // are no QSize. Three colour numbers get alpha 255, two give transparent, and 300/-4/3/999 is
    // clamped to 255, 0, 3, 255. "True" is not "true". Without a type number, or with type 0,
    // typeName decides; an unknown one gives an invalid value. An int without a value is 0. The
    // last parameter comes back as its raw bytes 1, 2, 3.
    const std::vector<ReadCase> cases = {
        {"empty set", document(""), true, {}, {}},
        {"wrong root",
         "<?xml version=\"1.0\"?><Other_Preset version=\"1.0\"><group_def name=\"g\"/></Other_Preset>",
         false,
         {QStringLiteral("old")},
         untouched},
        {"other version", "<Velistrom_Preset version=\"1.1\"><group_def name=\"g\"/></Velistrom_Preset>", false,
         {QStringLiteral("old")}, untouched},
        {"no version", "<Velistrom_Preset><group_def name=\"g\"/></Velistrom_Preset>", false,
         {QStringLiteral("old")}, untouched},
        {"not XML", "this is not a preset", false, {QStringLiteral("old")}, untouched},
        {"cut short",
         "<Velistrom_Preset version=\"1.0\"><group_def name=\"g\"><param_def type=\"2\" name=\"a\" value=\"5\"/>",
         false,
         {QStringLiteral("g")},
         {5}},
        {"broken inside",
         document("<group_def name=\"g\"><param_def type=\"2\" name=\"a\" value=\"5\"/><oops></group_def>"), false,
         {QStringLiteral("g")}, {5}},
        {"stray param first",
         document("<param_def type=\"2\" name=\"stray\" value=\"1\"/><group_def name=\"g\">"
                  "<param_def type=\"2\" name=\"a\" value=\"2\"/></group_def>"),
         true,
         {QStringLiteral("g")},
         {2}},
        {"text after the root", document("<group_def name=\"g\"/>") + "<<< not & xml", true,
         {QStringLiteral("g")}, {}},
        {"hand-written values",
         document("<group_def name=\"g\">"
                  "<param_def type=\"21\" name=\"s\" value=\"3;4\"/>"
                  "<param_def type=\"25\" name=\"p\" value=\"10//20\"/>"
                  "<param_def type=\"22\" name=\"sf\" value=\"1.5/2\"/>"
                  "<param_def type=\"21\" name=\"s3\" value=\"3;4;5\"/>"
                  "<param_def type=\"67\" name=\"c3\" value=\"1/2/3\"/>"
                  "<param_def type=\"67\" name=\"c2\" value=\"1/2\"/>"
                  "<param_def type=\"67\" name=\"c9\" value=\"300/-4/3/999\"/>"
                  "<param_def type=\"1\" name=\"T\" value=\"True\"/>"
                  "<param_def typeName=\"int\" name=\"byname\" value=\"42\"/>"
                  "<param_def type=\"0\" typeName=\"bool\" name=\"zero\" value=\"true\"/>"
                  "<param_def typeName=\"NoSuchType\" name=\"unknown\" value=\"1\"/>"
                  "<param_def type=\"2\" name=\"missing\"/>"
                  "<param_def type=\"70\" name=\"badimage\" format=\"PNG\" base64=\"AAAA\"/>"
                  "<param_def type=\"12\" name=\"lower\" packed=\"lzw\" size=\"100\" base64=\"AQID\"/>"
                  "</group_def>"),
         true,
         {QStringLiteral("g")},
         {QSize(3, 4), QPoint(10, 20), QSizeF(1.5, 2), QVariant(), QColor(1, 2, 3, 255), QColor(Qt::transparent),
          QColor(255, 0, 3, 255), false, 42, true, QVariant(), 0, QVariant(), QByteArray("\x01\x02\x03")}},
    };
    for (const ReadCase& c : cases) {
        Set s;
        s.groups = QStringList{QStringLiteral("old")};
        s.names = {QStringList{QStringLiteral("x")}};
        s.values = {untouched};
        QString error;
        EXPECT_EQ(readFromBytes(c.file, s, &error), c.ok) << c.what;
        EXPECT_EQ(s.groups, c.groups) << c.what;
        // The three lists are indexed together by their users, so their lengths must agree after a
        // failed read as well as after a good one.
        EXPECT_EQ(s.names.size(), s.groups.size()) << c.what;
        EXPECT_EQ(s.values.size(), s.groups.size()) << c.what;
        // The empty set leaves no first group, and values[0] would be out of range.
        if (!s.values.isEmpty()) {
            EXPECT_EQ(s.values[0], c.firstGroup) << c.what;
            EXPECT_EQ(s.names[0].size(), s.values[0].size()) << c.what;
        }
        // The name is wrapped in a QByteArray because comparing two plain char pointers would
        // compare addresses, not text.
        if (QByteArray(c.what) == "wrong root" || QByteArray(c.what) == "other version") {
            EXPECT_EQ(error, QStringLiteral("The file is not an 'Velistrom preset' file.")) << c.what;
        }
    }
}

// UTF-7 can spell half a surrogate pair ("+3Dk-" is U+DC39 alone), which
// the writer's UTF-8 cannot encode: such text reads with U+FFFD in its
// place, so that the set saves and reads back unchanged. A whole pair
// ("+2D3eAA-", U+1F600) stays as it is.
TEST(PresetFile, HalfASurrogatePairReadsAsTheReplacementCharacter)
{
    // Between "+" and "-" stands base64 of UTF-16: 3Dk has the bits 110111 000011 100100, whose
    // first 16 are DC39. In the same way 2D3eAA holds D83D DE00, the whole pair. The half occurs
    // in a group name, a parameter name and a value, so all three places are checked.
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n"
                            "<Velistrom_Preset version=\"1.0\"><group_def name=\"g+3Dk-\">\n"
                            "<param_def type=\"10\" name=\"+2D3eAA-n+3Dk-\" value=\"+3Dk-v\"/></group_def></Velistrom_Preset>";
    Set first;
    ASSERT_TRUE(readFromBytes(file, first));
    const QString bad(QChar::ReplacementCharacter);
    const QString smile = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(first.groups, QStringList{QStringLiteral("g") + bad});
    ASSERT_EQ(first.names.size(), 1);
    EXPECT_EQ(first.names[0], QStringList{smile + QStringLiteral("n") + bad});
    ASSERT_EQ(first.values.size(), 1);
    EXPECT_EQ(first.values[0], QVariantList{bad + QStringLiteral("v")});

    // The second set comes from writing and reading the first again. With a lone surrogate left in
    // it, the two could not be equal.
    Set second;
    ASSERT_TRUE(readFromBytes(writeToBytes(first), second));
    EXPECT_EQ(second.groups, first.groups);
    EXPECT_EQ(second.names, first.names);
    EXPECT_EQ(second.values, first.values);
}

// The height is found by whole division, so the pixel count must be a multiple of the width, or
// the last pixels would be dropped; 255 pixels at width 15 make 17 rows. A minimum code size of 8
// means clear is 256, end is 257 and codes start at 9 bits.
std::vector<std::uint8_t> giflibStream(const std::vector<std::uint8_t>& pixels, int width)
{
    const int height = int(pixels.size()) / width;
    const GifLzw::CodeStream cs = GifLzw::imageCodeStream(GifLzw::encodeGif(pixels, width, height));
    EXPECT_EQ(cs.minCodeSize, 8);
    return cs.bytes;
}

// The size attribute is a parameter of its own so that a test can announce a length the stream
// does not have.
QByteArray packedParam(const std::vector<std::uint8_t>& stream, qint64 size)
{
    const QByteArray b64 = QByteArray(reinterpret_cast<const char*>(stream.data()), int(stream.size())).toBase64();
    return document(("<group_def name=\"g\"><param_def type=\"12\" name=\"p\" packed=\"LZW\" size=\"" +
                     QByteArray::number(size) + "\" base64=\"" + b64 + "\"/></group_def>")
                        .constData());
}

// Three outcomes are told apart: the unpacked pixels if the stream gives exactly the announced
// size, the packed bytes as they stand if it does not, and an invalid value if the announced size
// is out of reach.
TEST(PresetFile, PackedByteArrays)
{
    const std::vector<std::uint8_t> pixels = mixedPixels(64 * 40, 7);
    const std::vector<std::uint8_t> stream = giflibStream(pixels, 64);
    const QByteArray packed(reinterpret_cast<const char*>(stream.data()), int(stream.size()));
    const QByteArray plain(reinterpret_cast<const char*>(pixels.data()), int(pixels.size()));
    struct Case {
        const char* what;
        QByteArray file;
        QVariant value;
    };
    std::vector<std::uint8_t> endAfterClear = packCodes({256, 257});
    // The two limits are tested separately. At 4100 output bytes for one packed byte, 20000 bytes
    // could reach 82,000,000, so 64 MiB + 1 = 67,108,865 passes the ratio and is refused for the
    // cap. Three bytes reach 12,300 at most, so 12,301 is refused for the ratio although it is
    // small.
    const std::vector<Case> cases = {
        {"unpacked", packedParam(stream, pixels.size()), plain},
        {"size one short: the packed bytes", packedParam(stream, qint64(pixels.size()) - 1), packed},
        {"size one more: the packed bytes", packedParam(stream, qint64(pixels.size()) + 1), packed},
        {"end right after clear", packedParam(endAfterClear, 50),
         QByteArray(reinterpret_cast<const char*>(endAfterClear.data()), int(endAfterClear.size()))},
        // Sizes the packed bytes cannot reach are never allocated.
        {"huge size", packedParam(stream, 2147483647), QVariant()},
        {"above 64 MiB", packedParam(std::vector<std::uint8_t>(20000, 0), 64 * 1024 * 1024 + 1), QVariant()},
        {"above the ratio", packedParam({1, 2, 3}, 3 * 4100 + 1), QVariant()},
        {"negative size", packedParam(stream, -5), packed},
    };
    for (const Case& c : cases) {
        Set s;
        ASSERT_TRUE(readFromBytes(c.file, s)) << c.what;
        ASSERT_EQ(s.values.size(), 1) << c.what;
        ASSERT_EQ(s.values[0].size(), 1) << c.what;
        EXPECT_EQ(s.values[0][0], c.value) << c.what;
        // The name is kept even where the value is refused, so names and values still pair up.
        EXPECT_EQ(s.names[0], QStringList{QStringLiteral("p")}) << c.what;
    }
}

// The two images differ by one pixel in width, which pins the limit: 16384 still loads, 16385 does
// not. One row at one bit per pixel keeps both at about 2 KB, so the side length and not the
// amount of data decides.
TEST(PresetFile, ImagesLargerThanTheCapAreNotDecoded)
{
    const QImage huge(16385, 1, QImage::Format_Mono);
    QImage small(16384, 1, QImage::Format_Mono);
    small.fill(1);
    for (const auto& [image, loads] : {std::pair{huge, false}, std::pair{small, true}}) {
        Set in{{QStringLiteral("g")}, {{QStringLiteral("i")}}, {{image}}};
        Set out;
        // The read as a whole succeeds in both cases; an oversized image costs its own value, not
        // the document.
        ASSERT_TRUE(readFromBytes(writeToBytes(in), out));
        EXPECT_EQ(out.values[0][0].isValid(), loads) << image.width();
    }
}

// ---------------------------------------------------------------------------
// Saving

struct FailingDevice : QIODevice {
    // Opens itself, so the writer gets a device that is ready for use. The wrapped file is
    // borrowed: it must already be open for writing and must outlive this object.
    explicit FailingDevice(QIODevice* file, qint64 allowed) : file_(file), allowed_(allowed)
    {
        open(QIODevice::WriteOnly);
    }
    qint64 readData(char*, qint64) override { return -1; }
    // A block larger than what is left of the allowance is refused whole, with -1, the error value
    // QIODevice expects. So no more than the allowed number of bytes ever reaches the real file.
    qint64 writeData(const char* data, qint64 n) override
    {
        if (n > allowed_) {
            setErrorString(QStringLiteral("disk full"));
            return -1;
        }
        allowed_ -= n;
        return file_->write(data, n);
    }
    QIODevice* file_;
    qint64 allowed_;
};

// Owns the device the wrapper below hands out as a raw pointer. The device has to outlive the
// lambda that makes it, up to the end of the save; the test then frees it.
std::unique_ptr<FailingDevice> failing;

// A file that cannot be opened gives the same empty array as an empty file. The comparisons here
// are against text that is not empty, so a vanished file still fails them.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PresetFile, AFailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xml"));
    const QByteArray old("old contents");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // The value of 5000 characters is far above the 100 bytes the device lets through, so the
    // write is bound to fail inside the document.
    Set s{{QStringLiteral("g")}, {{QStringLiteral("v")}}, {{QString(5000, QLatin1Char('x'))}}};

    // A write error in the middle of the document.
    test_hooks::setPresetDeviceWrapper([](QIODevice* file) -> QIODevice* {
        failing = std::make_unique<FailingDevice>(file, 100);
        return failing.get();
    });
    {
        TestSupport::MessageCapture quiet({.type = QtWarningMsg, .forwardOthers = true});
        EXPECT_FALSE(SavePresetFile(path, s.groups, s.names, s.values));
    }
    // The wrapper is removed before its device is freed. Left in place it would also catch the
    // saves further down in this test and in later ones.
    test_hooks::setPresetDeviceWrapper(nullptr);
    failing.reset();
    EXPECT_EQ(fileBytes(path), old);
    // The whole listing is compared, so a temporary file left behind by the broken save would show
    // as a second entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xml")}) << "no leftovers";

    // A folder nobody may write into: the box comes first, then false.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString lockedFile = locked + QStringLiteral("/old.xml");
    {
        QFile f(lockedFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Without write permission on the folder no entry in it can be made or renamed. The file
    // inside is created before this line for that reason.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // A regular file used as a folder makes the open fail for any user, so this target is tested
    // even where permissions do not bind, as for the super-user.
    std::vector<QString> targets = {dir.filePath(QStringLiteral("old.xml/inside.xml"))}; // a file as the folder
    if (::access(locked.toLocal8Bit().constData(), W_OK) != 0)
        targets.push_back(lockedFile); // the super-user writes anywhere
    for (const QString& target : targets) {
        TestSupport::MessageCapture boxes({.type = QtWarningMsg, .forwardOthers = true});
        EXPECT_FALSE(SavePresetFile(target, s.groups, s.names, s.values)) << target.toStdString();
        bool shown = false;
        for (const QString& t : boxes.texts())
            shown = shown || t.contains(QStringLiteral("| Error opening ") + target + QStringLiteral(":\n"));
        EXPECT_TRUE(shown) << target.toStdString();
    }
    EXPECT_EQ(fileBytes(lockedFile), old);
    // Write permission comes back before the temporary folder is destroyed; otherwise its contents
    // could not be removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // And a save that completes replaces it.
    ASSERT_TRUE(SavePresetFile(path, s.groups, s.names, s.values));
    Set back;
    ASSERT_TRUE(LoadPresetFile(path, back.groups, back.names, back.values));
    EXPECT_EQ(back.values, s.values);
}

// The window's preset save, after "replace?" was answered Yes, goes through
// the one safe save: a FIFO, a socket or a folder (named or behind a link)
// is refused with its kind in the box and stays as it was.
TEST(PresetFile, ANodeThatIsNoRegularFileIsNotReplaced)
{
    QTemporaryDir dir;
    const FilterTest::NodesThatAreNoFiles nodes(dir, QStringLiteral(".xml"));
    const QString &fifo = nodes.fifo, &folder = nodes.folder, &link = nodes.link;
    const Set s{{QStringLiteral("g")}, {{QStringLiteral("v")}}, {{QStringLiteral("x")}}};
    // The link is expected to be reported as a FIFO: the kind in the box is that of the node
    // behind the link.
    const struct {
        QString path;
        const char* kind;
    } cases[] = {{fifo, "Is a FIFO"}, {folder, "Is a folder"}, {link, "Is a FIFO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TestSupport::MessageCapture boxes({.type = QtWarningMsg, .forwardOthers = true});
        EXPECT_FALSE(SavePresetFile(c.path, s.groups, s.names, s.values));
        bool shown = false;
        for (const QString& t : boxes.texts())
            shown = shown || (t.contains(c.path) && t.contains(QLatin1String(c.kind)));
        EXPECT_TRUE(shown);
    }
    // Existing but neither file nor folder is what a FIFO looks like to QFileInfo. A save that had
    // put a regular file in its place would make isFile() true.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile() && !QFileInfo(fifo).isDir());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // QDir::System is needed for the FIFO to be listed at all. Three entries are the three nodes,
    // so no temporary file was left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 3);
}

// No error pointer is passed here, and the message is looked for in the box. The set must keep its
// old group, as with a document refused at the root.
TEST(PresetFile, LoadingAMissingFileShowsTheBox)
{
    TestSupport::MessageCapture boxes({.type = QtWarningMsg, .forwardOthers = true});
    Set s{{QStringLiteral("old")}, {{}}, {{}}};
    EXPECT_FALSE(LoadPresetFile(QStringLiteral("/nonexistent/preset.xml"), s.groups, s.names, s.values));
    EXPECT_EQ(s.groups, QStringList{QStringLiteral("old")});
    bool shown = false;
    for (const QString& t : boxes.texts())
        shown = shown || t.contains(QStringLiteral("Error opening /nonexistent/preset.xml:\n"));
    EXPECT_TRUE(shown);
}

// A file larger than a preset may be is refused before it is read, at once;
// a file that is no regular file (a FIFO) without waiting for a writer.
TEST(PresetFile, LoadingRefusesFilesNoPresetCanBe)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.xml"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(200LL * 1024 * 1024)); // sparse: no disk taken
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo.xml"));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
    // load that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {big, fifo}) {
        Set s{{QStringLiteral("old")}, {{}}, {{}}};
        QString error;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(LoadPresetFile(path, s.groups, s.names, s.values, &error));
        // One second is generous for a refusal by size or kind; it is there to catch a load that
        // works through the 200 MiB first.
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_TRUE(error.startsWith(path + QStringLiteral(": "))) << error.toStdString();
        EXPECT_EQ(s.groups, QStringList{QStringLiteral("old")});
    }
}

// ---------------------------------------------------------------------------
// LZW

TEST(PresetLzw, DecodesGiflibStreams)
{
    // Sizes around the table filling up (4096 codes), the 1024-byte blocks
    // and streams that clear the table several times.
    for (const auto& [n, width, seed] : std::vector<std::tuple<std::size_t, int, unsigned>>{
             {1, 1, 1}, {2, 2, 2}, {255, 15, 3}, {3000, 100, 4}, {20000, 200, 5}, {300000, 600, 6}}) {
        const std::vector<std::uint8_t> pixels = mixedPixels(n, seed);
        const std::vector<std::uint8_t> stream = giflibStream(pixels, width);
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(decode(stream, int(n)), pixels) << n;
        // A buffer one byte short cannot hold the last string.
        if (n > 1) {
            // Starting at -1 shows that the 0 really comes from the decoder. The case of one pixel
            // is skipped because its short buffer would have no room at all.
            int result = -1;
            decode(stream, int(n) - 1, &result);
            EXPECT_EQ(result, 0) << n;
        }
    }
    // Uniform noise: every string short, the table refilled after each clear.
    std::mt19937 rng(11);
    std::vector<std::uint8_t> noise(50000);
    for (auto& b : noise)
        b = std::uint8_t(rng());
    EXPECT_EQ(decode(giflibStream(noise, 250), int(noise.size())), noise);
    // One colour: the longest strings.
    const std::vector<std::uint8_t> flat(1 << 20, 42);
    // On one colour a code can stand for one pixel more than the code before it, up to the limit
    // of the table. Since 1 + 2 + ... + 1448 is 1,049,076, some 1448 codes cover the 1,048,576
    // pixels, and nearly each of them names the string just being defined.
    EXPECT_EQ(decode(giflibStream(flat, 1024), int(flat.size())), flat);
}

TEST(PresetLzw, DecodesPillowStreams)
{
    // The script makes the pixels itself and returns them in hex beside the GIF, so the random
    // sequence need not be repeated here. With optimize off Pillow does not renumber the palette,
    // and without interlacing the rows stay in order; the code stream then holds the very indices
    // of the first line.
    static const char script[] = R"PY(
import sys, io, random
from PIL import Image
w, h, seed = [int(x) for x in open(sys.argv[1]).read().split()]
rnd = random.Random(seed)
data = bytearray()
while len(data) < w * h:
    base, run, kind = rnd.randrange(256), rnd.randrange(1, 200), rnd.randrange(3)
    for k in range(run):
        data.append(base if kind == 0 else (base + k % 5) % 256 if kind == 1 else rnd.randrange(256))
data = bytes(data[:w * h])
im = Image.frombytes('P', (w, h), data)
im.putpalette([i for i in range(256) for _ in range(3)])
buf = io.BytesIO()
im.save(buf, 'GIF', optimize=False, interlace=False)
with open(sys.argv[2], 'w') as out:
    out.write(data.hex() + '\n' + buf.getvalue().hex() + '\n')
)PY";
    for (const char* args : {"16 16 1", "300 200 2", "97 301 3"}) {
        const std::vector<std::string> lines = FilterTest::runPythonOracle(
            script, [&](std::ostream& o) { o << args; }, "python3-pil");
        ASSERT_EQ(lines.size(), 2u);
        const QByteArray pixels = QByteArray::fromHex(QByteArray::fromStdString(lines[0]));
        const QByteArray gif = QByteArray::fromHex(QByteArray::fromStdString(lines[1]));
        const GifLzw::CodeStream cs = GifLzw::imageCodeStream(std::vector<std::uint8_t>(gif.begin(), gif.end()));
        ASSERT_EQ(cs.minCodeSize, 8) << args;
        const std::vector<std::uint8_t> got = decode(cs.bytes, pixels.size());
        ASSERT_EQ(got.size(), std::size_t(pixels.size())) << args;
        // Compared byte by byte with an ASSERT, so that the first difference is reported with its
        // index and the loop stops there. The cast is needed because QByteArray holds plain char,
        // where 200 may read as -56.
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(int(got[i]), int(std::uint8_t(pixels[int(i)]))) << args << " at " << i;
    }
}

TEST(PresetLzw, InvalidCodesFail)
{
    struct Case {
        const char* what;
        std::vector<int> codes;
        int result; // bytes written, 0 for a failure
    };
    // Strings are numbered from 258. After 65, 66 the string 258 is "65 66", so using it makes 4
    // bytes. After 65 alone, 258 is still being defined and means the previous string plus its own
    // first byte, 65 65, which makes 3. After 65, 66 the next free number is 259, so 260 is
    // invalid. A stream that ends without output gives 0, the same as a failure.
    const std::vector<Case> cases = {
        {"literals without clear", {65, 66, 257}, 2},
        {"first string used", {256, 65, 66, 258, 257}, 4},
        {"the code being defined (KwKwK)", {256, 65, 258, 257}, 3},
        {"a code beyond the next free", {256, 65, 66, 260, 257}, 0},
        {"a string code with no previous", {258, 257}, 0},
        {"a string code first after clear", {256, 258, 257}, 0},
        {"end right after clear", {256, 257}, 0},
        {"input ends after clear", {256}, 0},
        {"input ends: as if ended", {256, 65, 66}, 2},
        {"repeated clears", {256, 256, 65, 257}, 1},
        {"end first", {257}, 0},
    };
    for (const Case& c : cases) {
        int result = -1;
        const std::vector<std::uint8_t> out = decode(packCodes(c.codes), 100, &result);
        EXPECT_EQ(result, c.result) << c.what;
    }
    // A clear with the output already full fails.
    int result = -1;
    // Capacity 1 is used up by the literal 65, and the clear that follows turns the result into 0
    // although one byte was already written.
    decode(packCodes({256, 65, 256, 66, 257}), 1, &result);
    EXPECT_EQ(result, 0);
}

} // namespace
