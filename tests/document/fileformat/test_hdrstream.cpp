// The Radiance stream: RGBE conversion, the header and its variables, the
// resolution line, the scanline codec choice, the raster readers with their
// reductions and orientations, the tone correction and the profile of the
// file's primaries.

#include "document/fileformat/hdr/HdrFileStruct.h"

#include "document/fileformat/framework/FileFormatError.h"

#include "HdrTestSupport.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using HdrTest::Rgbe;

namespace {

// Owns the bytes of a stream together with the QBuffer that reads them. The buffer keeps a pointer
// to the byte array, so bytes must stay declared before buffer: members are built in declaration
// order and destroyed in reverse.
struct Opened {
    explicit Opened(const QByteArray& data) : bytes(data), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray bytes;
    QBuffer buffer;
};

// The message of the FileFormatError the call throws, or "" when it throws none.
template <class Call>
std::string ErrorOf(Call call)
{
    // Only FileFormatError is turned into text. An exception of another type passes through to the
    // test framework and fails the test, so an empty result means the call ran to its end or threw
    // an error with an empty message.
    try {
        call();
    } catch (const FileFormatError& e) {
        return e.Message().toStdString();
    }
    return "";
}

} // namespace

// ---- RGBE

TEST(HdrRgbe, DecodesByTheHalfStepRule)
{
    struct Case {
        std::uint8_t bytes[4];
        float red, green, blue;
    };
    // A component decodes as (mantissa + 0.5) * 2^(E - 136). For (128, 64, 32, 129) red is 128.5 /
    // 128 = 1.00390625. A zero mantissa therefore still gives half a step, as blue 0.25 at
    // exponent 135 shows, while exponent 0 means black whatever the mantissas hold. Exponents 1
    // and 255 cover the two ends of the range.
    const Case cases[] = {
        {{128, 64, 32, 129}, 1.00390625f, 0.50390625f, 0.25390625f},
        {{199, 5, 0, 135}, 99.75f, 2.75f, 0.25f},
        {{255, 255, 255, 0}, 0.0f, 0.0f, 0.0f},
        {{0, 0, 0, 1}, float(std::ldexp(0.5, -135)), float(std::ldexp(0.5, -135)), float(std::ldexp(0.5, -135))},
        {{255, 0, 17, 255}, float(255.5 * std::ldexp(1.0, 119)), float(0.5 * std::ldexp(1.0, 119)),
         float(17.5 * std::ldexp(1.0, 119))},
    };
    // The comparison is exact: every expected value is a small number of halves times a power of
    // two, which a float holds without rounding, even 2^-136 among the denormals.
    for (const Case& c : cases) {
        const RgbeColor color = DecodeRgbe(c.bytes);
        EXPECT_EQ(color.red, c.red) << int(c.bytes[3]);
        EXPECT_EQ(color.green, c.green) << int(c.bytes[3]);
        EXPECT_EQ(color.blue, c.blue) << int(c.bytes[3]);
    }
}

TEST(HdrRgbe, EncodesWithTheLargestComponentAndRefusesWhatIsNoNumber)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    struct Case {
        RgbeColor color;
        std::uint8_t bytes[4];
    };
    // The largest component sets the shared exponent and the mantissas are truncated, so 1.0 gives
    // 127 at exponent 129 and not 128. Negative and NaN components count as 0, a largest value as
    // tiny as 1e-33 gives four zero bytes, and values too big for exponent 255 saturate at
    // mantissa 255. With exponent 255 a step is 2^119, so 2^126 still fits as 127 and 1.0 beside
    // an infinity vanishes to 0.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.25f}, {127, 63, 31, 129}},
        {{-1.0f, 0.5f, 0.0f}, {0, 127, 0, 128}},
        {{0.0f, 0.0f, 1e-33f}, {0, 0, 0, 0}},
        {{0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}},
        {{-5.0f, -1.0f, -inf}, {0, 0, 0, 0}},
        {{nan, nan, nan}, {0, 0, 0, 0}},
        {{nan, 1.0f, 0.5f}, {0, 127, 63, 129}},
        {{inf, 0.0f, 0.0f}, {255, 0, 0, 255}},
        {{big, big / 2, 0.0f}, {255, 255, 0, 255}},
        {{float(std::ldexp(1.0, 126)), 0.0f, 0.0f}, {127, 0, 0, 255}},
        {{inf, nan, 1.0f}, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // The bytes start as 9, which no expected result contains, so an encoder that returned
        // early without writing its output would fail the black cases too.
        std::uint8_t bytes[4] = {9, 9, 9, 9};
        EncodeRgbe(c.color, bytes);
        EXPECT_EQ(std::memcmp(bytes, c.bytes, 4), 0)
            << c.color.red << " " << c.color.green << " " << c.color.blue << " -> " << int(bytes[0]) << " "
            << int(bytes[1]) << " " << int(bytes[2]) << " " << int(bytes[3]);
    }
}

TEST(HdrRgbe, RoundTripStaysWithinTheMantissaStep)
{
    // A fixed seed and unsigned arithmetic that wraps modulo 2^32 give the same sequence on every
    // run, so a failure can be repeated from the index in its message.
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        // The scale runs from -60 to 59 and is shared by the three components, which keeps them
        // close enough in size for more than one mantissa to matter.
        const int scale = int(next() % 120) - 60;
        const float c[3] = {float(std::ldexp((next() % 100000) / 100000.0, scale)),
                            float(std::ldexp((next() % 100000) / 100000.0, scale)),
                            float(std::ldexp((next() % 100000) / 100000.0, scale))};
        std::uint8_t bytes[4];
        EncodeRgbe({c[0], c[1], c[2]}, bytes);
        const float largest = std::max(c[0], std::max(c[1], c[2]));
        // The smallest nonzero draw is 1e-5 * 2^-60, about 8.7e-24, so this skips just the triples
        // that are all zero. Those encode to exponent 0 and have no mantissa step to measure
        // against.
        if (!(largest > 1e-32f))
            continue;
        const RgbeColor back = DecodeRgbe(bytes);
        const float got[3] = {back.red, back.green, back.blue};
        // Truncation loses at most one step of 2^(E - 136); decoding adds half of it.
        const double step = std::ldexp(1.0, int(bytes[3]) - 136);
        // The largest component normally fills its byte, which sets the top bit of one mantissa
        // and thus of the OR. An exact power of two as the largest would give 127 instead, like
        // 1.0 in the encoding cases, so a different seed or value range can break this bound.
        EXPECT_GE(bytes[0] | bytes[1] | bytes[2], 128);
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::fabs(double(got[k]) - double(c[k])), 0.5 * step + 1e-6 * step) << i << " " << k;
    }
}

// ---- header and resolution line

TEST(HdrHeader, VariablesCommentsAndPrimaries)
{
    // Repeated and odd lines probe the parser: EXPOSURE and the free text line occur twice,
    // PRIMARIES has uneven spaces and then a second line with too few numbers. The ODD line is
    // built with an explicit length of 8, because its value contains a zero byte that would
    // otherwise end the literal.
    const QByteArray lines = QByteArray("EXPOSURE=2.5\nMade by first hand\nEXPOSURE=4\nFORMAT=32-bit_rle_rgbe\n"
                                        "PRIMARIES= 0.7  0.3 0.2 0.7 0.15 0.05 0.3127 0.329\nMade by hand\n"
                                        "PRIMARIES=0.7 0.3 0.2\nVIEW=-vtv -vp 0 0 0\n")
        + QByteArray("ODD=a\0b\n", 8) + "NOTE=x=y\n";
    Opened file(HdrTest::File(lines, "-Y 1 +X 1", QByteArray(4, 0)));
    HdrFileStruct stream(&file.buffer);
    const ContainerNodePtr tree = MakeContainerNode();
    stream.ReadHeader(tree);
    // The header ends with the first empty line, and the stream must stop right behind it, because
    // ReadResolution goes on from the current position.
    EXPECT_EQ(stream.Pos(), file.bytes.indexOf("\n\n") + 2);
    const ContainerNodePtr ifd0 = GetChildContainer(tree, "IFD0");
    ASSERT_EQ(ifd0->name, QByteArray("IFD0"));
    // The last EXPOSURE line wins: 2.5 followed by 4 gives 4, not the product 10.
    EXPECT_EQ(stream.exposure, 4.0);
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd0, "Exposure"), 0), QVariant(4.0));
    // A line without an equals sign becomes the comment, and here too the later one replaces the
    // earlier.
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd0, "Comment"), 0), QVariant(QByteArray("Made by hand")));
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd0, "FORMAT"), 0).toString(), QStringLiteral("32-bit_rle_rgbe"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd0, "VIEW"), 0).toString(), QStringLiteral("-vtv -vp 0 0 0"));
    // The text value ends at the zero byte, so the b behind it is lost. The NOTE line below shows
    // that only the first equals sign separates name and value.
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd0, "ODD"), 0).toString(), QStringLiteral("a"));
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd0, "NOTE"), 0).toString(), QStringLiteral("x=y"));
    // The short PRIMARIES line changed nothing: the first one stands.
    const DataNodePtr primaries = GetChildData(ifd0, "Primaries");
    const float expected[8] = {0.7f, 0.3f, 0.2f, 0.7f, 0.15f, 0.05f, 0.3127f, 0.329f};
    ASSERT_EQ(primaries->values.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // The eight numbers are x, y pairs in the order red, green, blue, white, so number i
        // belongs to row i / 2 and column i % 2 of the stream's array. Number 5, 0.05, is the y of
        // blue.
        EXPECT_EQ(primaries->values[i].toFloat(), expected[i]);
        EXPECT_EQ(stream.primaries[i / 2][i % 2], expected[i]);
    }
    // The third column is not in the file; it stays 1 when the pairs are replaced.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stream.primaries[i][2], 1.0f);
}

TEST(HdrHeader, NonNumbersAreNoErrors)
{
    Opened file(HdrTest::File("EXPOSURE=bright\nPRIMARIES=0.7 0.3 0.2 0.7 0.15 0.05 0.3127 white\n", "-Y 1 +X 1",
                              QByteArray(4, 0)));
    HdrFileStruct stream(&file.buffer);
    const ContainerNodePtr tree = MakeContainerNode();
    stream.ReadHeader(tree);
    const ContainerNodePtr ifd0 = GetChildContainer(tree, "IFD0");
    // Text that is no number reads as exposure 0, and the node is still created with that value.
    EXPECT_EQ(stream.exposure, 0.0);
    EXPECT_EQ(GetDataNodeValue(GetChildData(ifd0, "Exposure"), 0), QVariant(0.0));
    // Seven good numbers and a word reject the line as a whole: the node exists but is empty, and
    // the stream keeps its default primaries, of which red x is 0.64.
    EXPECT_TRUE(GetChildData(ifd0, "Primaries")->IsEmpty());
    EXPECT_EQ(stream.primaries[0][0], 0.64f);
}

TEST(HdrHeader, AHeaderWithoutItsEmptyLineIsAReadError)
{
    // The data ends in three places: behind the first line, behind a complete variable line, and
    // in the middle of a line. Each must raise the error instead of being taken as the end of the
    // header.
    for (const QByteArray& data : {QByteArray("#?RADIANCE\n"), QByteArray("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"),
                                   QByteArray("#?RADIANCE\nFORMAT=32-bit")}) {
        Opened file(data);
        HdrFileStruct stream(&file.buffer);
        EXPECT_EQ(ErrorOf([&] { stream.ReadHeader(MakeContainerNode()); }), "Read error!") << data.constData();
    }
}

TEST(HdrResolution, TheEightFormsAndTheLinesThatDoNotParse)
{
    // Rows that must fail give just the line and false; the defaults fill the remaining fields,
    // which the loop does not look at for them.
    struct Case {
        const char* line;
        bool ok;
        std::uint32_t width = 0, height = 0;
        std::uint16_t orientation = 0;
        std::uint32_t rows = 0, columns = 0;
    };
    // The axis named first counts the scanlines. With -Y 480 +X 640 there are 480 rows of 640
    // pixels, with +X 640 -Y 480 there are 640 rows of 480, while width stays the X number and
    // height the Y number in both. The failing lines cover a doubled space, a missing or repeated
    // axis, lower case, zero, signs, a fraction and a number beyond 32 bits.
    const Case cases[] = {
        {"-Y 480 +X 640\n", true, 640, 480, 1, 480, 640},
        {"-Y 480 -X 640\n", true, 640, 480, 2, 480, 640},
        {"+Y 480 -X 640\n", true, 640, 480, 3, 480, 640},
        {"+Y 480 +X 640\n", true, 640, 480, 4, 480, 640},
        {"+X 640 -Y 480\n", true, 640, 480, 5, 640, 480},
        {"-X 640 -Y 480\n", true, 640, 480, 6, 640, 480},
        {"-X 640 +Y 480\n", true, 640, 480, 7, 640, 480},
        {"+X 640 +Y 480\n", true, 640, 480, 8, 640, 480},
        {"-Y 480 +X 640 ", true, 640, 480, 1, 480, 640},
        {"-Y 10 +X abc\n", false},
        {"-Y 480  +X 640\n", false},
        {"-Y 480 +X\n", false},
        {"-Y 480 +Y 640\n", false},
        {"-y 480 +x 640\n", false},
        {"-Y 0 +X 640\n", false},
        {"-Y 480 +X 0\n", false},
        {"-Y -4 +X 640\n", false},
        {"-Y 480 +X -640\n", false},
        {"-Y 99999999999 +X 2\n", false},
        {"-Y 4.5 +X 2\n", false},
    };
    for (const Case& c : cases) {
        Opened file(QByteArray(c.line) + "rest");
        HdrFileStruct stream(&file.buffer);
        // A complete line that does not parse is reported by the return value and not by an
        // exception, so the caller decides what to do with it.
        ASSERT_EQ(stream.ReadResolution(), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(stream.width, c.width) << c.line;
        EXPECT_EQ(stream.height, c.height) << c.line;
        EXPECT_EQ(stream.orientation, c.orientation) << c.line;
        EXPECT_EQ(stream.RasterRows(), c.rows) << c.line;
        EXPECT_EQ(stream.RasterColumns(), c.columns) << c.line;
        // Exactly one character behind the second number is consumed, be it a newline or a space.
        // The pixel data begins there, so one byte more or less would shift every pixel.
        EXPECT_EQ(file.buffer.read(4), QByteArray("rest")) << c.line;
    }
}

TEST(HdrResolution, ACutLineIsAReadError)
{
    // Here the data ends before the line does, which throws, in contrast to a complete line that
    // is malformed. The last case has both numbers and lacks only the character that ends the
    // second one.
    for (const char* line : {"", "-Y", "-Y 4", "-Y 4 +X", "-Y 4 +X 4"}) {
        Opened file(line);
        HdrFileStruct stream(&file.buffer);
        EXPECT_EQ(ErrorOf([&] { stream.ReadResolution(); }), "Read error!") << line;
    }
}

// ---- reading rasters

namespace {

// A stream positioned at the pixel data of a file, its codec chosen, the
// tone correction off unless asked for.
struct Raster {
    Raster(const QByteArray& resolution, const QByteArray& pixels, bool corrected = false)
        : file(HdrTest::File("", resolution, pixels)), stream(&file.buffer)
    {
        // The order matters: the header leaves the stream at the resolution line, the resolution
        // line leaves it at the pixels, and the codec choice needs both the size and that
        // position. The tone correction has to be set before a raster is read.
        stream.ReadHeader(MakeContainerNode());
        // An EXPECT is used because the ASSERT macros contain a return statement that a
        // constructor does not allow.
        EXPECT_TRUE(stream.ReadResolution());
        stream.SelectCodec();
        stream.SetToneCorrection(corrected);
    }
    // The stream is given the address of the buffer inside file, so file must stay declared first.
    Opened file;
    HdrFileStruct stream;
};

// The pixel of raster row y, column x with a mantissa of its own in every
// component.
std::uint32_t Distinct(int index)
{
    // Index 5 gives (25, 6, 1, 130). Red and blue together identify the index, and since red is at
    // least 20 no such pixel can be mistaken for the 2, 2 marker of a run-length scanline or for
    // the 1, 1, 1 pixel of the older run form.
    return Rgbe(std::uint32_t(index % 200 + 20), std::uint32_t(index % 7 + 1), std::uint32_t(index / 200 + 1), 130);
}

} // namespace

TEST(HdrRaster, FlatDataIsRecognisedBySizeEvenWhenItBeginsLikeRunLength)
{
    // The first pixel starts with 2, 2, 0, like a run-length marker, but 6 pixels of 4 bytes make
    // exactly the 24 bytes of a flat 2 by 3 raster, and the size decides.
    const QByteArray pixels = HdrTest::FlatPixels(6, [](int i) { return i == 0 ? Rgbe(2, 2, 0, 130) : Distinct(i); });
    Raster raster("-Y 2 +X 3", pixels);
    DataStorage::PixelPlane plane;
    raster.stream.ReadScaled(plane, 1, nullptr);
    const std::vector<float> samples = HdrTest::RgbSamples(plane);
    EXPECT_EQ(samples[0], float(HdrTest::Decoded(2, 130)));
    EXPECT_EQ(samples[2], float(HdrTest::Decoded(0, 130)));
    // Sample 15 is the red of pixel 5, whose mantissa is 25. It proves that the pixels after the
    // misleading one are still aligned.
    EXPECT_EQ(samples[3 * 5], float(HdrTest::Decoded(Distinct(5) >> 24, 130)));
}

TEST(HdrRaster, RunLengthScanlinesDecode)
{
    // Two scanlines of 3 pixels: red as a run, green as literals, blue as a
    // run and a literal, exponents as a run.
    QByteArray data;
    // Each scanline is the marker 2, 2 with the width 3 in two bytes, then the four components one
    // after another. A count byte above 128 is a run of count - 128, so 0x83 repeats the next byte
    // 3 times; a smaller one announces that many literals. Blue is 0x82 7, then 1 9, giving 7, 7,
    // 9. A row takes 16 bytes, so the 32 in total differ from the flat size of 24.
    for (int row = 0; row < 2; ++row) {
        data += QByteArray("\x02\x02\x00\x03", 4);
        data += QByteArray("\x83", 1) + char(10 + row);
        data += QByteArray("\x03\x01\x02\x03", 4);
        data += QByteArray("\x82\x07\x01\x09", 4);
        data += QByteArray("\x83\x81", 2);
    }
    Raster raster("-Y 2 +X 3", data);
    DataStorage::PixelPlane plane;
    raster.stream.ReadScaled(plane, 1, nullptr);
    ASSERT_EQ(plane.size(), ISize(3, 2));
    const std::vector<float> s = HdrTest::RgbSamples(plane);
    const int expected[2][3][3] = {{{10, 1, 7}, {10, 2, 7}, {10, 3, 9}}, {{11, 1, 7}, {11, 2, 7}, {11, 3, 9}}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(s[(y * 3 + x) * 3 + k], float(HdrTest::Decoded(expected[y][x][k], 129))) << y << x << k;
    // RGBE carries no alpha, so the reader has to fill the channel as opaque.
    for (float a : HdrTest::AlphaSamples(plane))
        EXPECT_EQ(a, 1.0f);
}

// The older run-length form (before the 2, 2 marker): no peer here reads
// it (ImageMagick and stb take it as flat data), so the reference is the
// same picture stored flat.
TEST(HdrRaster, OldRunLengthScanlinesDecodeAsTheirFlatPicture)
{
    // A pixel (1, 1, 1, n) repeats the pixel before it n times. Run pixels that follow each other
    // directly form one number with the lowest byte first: 5 and then 1 mean 5 + 256.
    const auto run = [](std::uint32_t count) { return Rgbe(1, 1, 1, count); };
    // 2 rows of 300 pixels: 4 distinct pixels, a run of 5 + 1 x 256 = 261
    // of the last (two run pixels after each other, the second counting 256
    // times), another pixel with a run of 3, 31 more distinct pixels; the
    // second row opens with a run of the first row's last pixel.
    std::vector<std::uint32_t> stored;
    std::vector<std::uint32_t> flat;
    for (int i = 0; i < 4; ++i) {
        stored.push_back(Distinct(i));
        flat.push_back(Distinct(i));
    }
    stored.push_back(run(5));
    stored.push_back(run(1));
    // The first row adds up as 4 + 261 + 4 + 31 = 300, which the assertion further down confirms
    // before the second row is appended.
    flat.insert(flat.end(), 261, Distinct(3));
    stored.push_back(Distinct(50));
    stored.push_back(run(3));
    flat.insert(flat.end(), 4, Distinct(50));
    for (int i = 0; i < 31; ++i) {
        stored.push_back(Distinct(100 + i));
        flat.push_back(Distinct(100 + i));
    }
    ASSERT_EQ(flat.size(), 300u);
    // The run opens the second row, so the decoder must carry the last pixel, Distinct(130),
    // across the row boundary.
    stored.push_back(run(2));
    flat.insert(flat.end(), 2, Distinct(130));
    for (int i = 0; i < 298; ++i) {
        stored.push_back(Distinct(200 + i));
        flat.push_back(Distinct(200 + i));
    }
    const auto bytes = [](const std::vector<std::uint32_t>& pixels) {
        return HdrTest::FlatPixels(int(pixels.size()), [&](int i) { return pixels[std::size_t(i)]; });
    };
    // With equal sizes the stored form would be taken as flat data and the run decoder would not
    // be exercised at all.
    ASSERT_NE(bytes(stored).size(), bytes(flat).size());
    // A new Raster is made for every read, because reading moves the stream through the pixel
    // data.
    const auto read = [](const QByteArray& pixels, std::uint32_t factor) {
        Raster raster("-Y 2 +X 300", pixels);
        DataStorage::PixelPlane plane;
        raster.stream.ReadScaled(plane, factor, nullptr);
        return HdrTest::RgbSamples(plane);
    };
    // Factor 3 keeps row 0 and its pixels 0, 3 and so on up to 297. The runs must still be counted
    // at full length, or the pixels behind them would land in the wrong columns.
    for (std::uint32_t factor : {1u, 3u})
        EXPECT_EQ(read(bytes(stored), factor), read(bytes(flat), factor)) << factor;
    Raster raster("-Y 2 +X 300", bytes(stored));
    DataStorage::PixelPlane plane, preview;
    raster.stream.ReadWithPreview(plane, preview, 512, nullptr);
    EXPECT_EQ(HdrTest::RgbSamples(plane), read(bytes(flat), 1));

    // A run before any pixel, a run past the row's end, and data that ends
    // inside a pixel are read errors.
    // (599 pixels after the run would be flat data by their size.)
    std::vector<std::uint32_t> first = {run(1)};
    first.insert(first.end(), 598, Distinct(1));
    // Element 5 is the second run pixel. Raising it to 2 asks for 517 repeats where only 296
    // pixels of the row are left.
    std::vector<std::uint32_t> past = stored;
    past[5] = run(2); // 5 + 2 x 256 repeats
    for (const QByteArray& damaged : {bytes(first), bytes(past), bytes(stored).left(bytes(stored).size() - 2)}) {
        Raster broken("-Y 2 +X 300", damaged);
        DataStorage::PixelPlane out;
        EXPECT_EQ(ErrorOf([&] { broken.stream.ReadScaled(out, 1, nullptr); }), "Read error!");
    }
}

TEST(HdrRaster, ReadScaledTakesEveryFactorthRowAndPixel)
{
    // 10 raster rows of 7 pixels; factor 4 keeps rows 0, 4, 8 and pixels 0, 4.
    const QByteArray pixels = HdrTest::FlatPixels(70, Distinct);
    Raster raster("-Y 10 +X 7", pixels);
    DataStorage::PixelPlane plane;
    raster.stream.ReadScaled(plane, 4, nullptr);
    // Sizes round up: 7 / 4 gives 2 columns and 10 / 4 gives 3 rows, so the partial last step
    // still yields a pixel.
    ASSERT_EQ(plane.size(), ISize(2, 3));
    const std::vector<float> s = HdrTest::RgbSamples(plane);
    for (int k = 0; k < 3; ++k)
        for (int x = 0; x < 2; ++x) {
            // Output pixel (1, 2) comes from raster row 8, pixel 4, which is index 60 with the
            // mantissas 80, 5 and 1.
            const std::uint32_t p = Distinct(k * 4 * 7 + x * 4);
            EXPECT_EQ(s[(k * 2 + x) * 3], float(HdrTest::Decoded(p >> 24, 130)));
            EXPECT_EQ(s[(k * 2 + x) * 3 + 2], float(HdrTest::Decoded((p >> 8) & 0xFF, 130)));
        }
}

TEST(HdrRaster, ShortPixelDataIsAReadError)
{
    // 2 rows of 3 pixels, one byte missing; neither flat by size nor run-length.
    const QByteArray pixels = HdrTest::FlatPixels(6, Distinct).left(23);
    for (int factor : {1, 2}) {
        Raster raster("-Y 2 +X 3", pixels);
        DataStorage::PixelPlane plane;
        // Factor 2 needs row 0 alone, the first 12 bytes, so the byte missing from row 1 goes
        // unnoticed. Factor 1 reaches it and throws.
        EXPECT_EQ(ErrorOf([&] { raster.stream.ReadScaled(plane, factor, nullptr); }), factor == 1 ? "Read error!" : "");
    }
    Raster raster("-Y 2 +X 3", pixels);
    DataStorage::PixelPlane plane, preview;
    EXPECT_EQ(ErrorOf([&] { raster.stream.ReadWithPreview(plane, preview, 512, nullptr); }), "Read error!");
}

TEST(HdrRaster, AllowedSizesOnlyBuildPlanes)
{
    // There are far too few pixel bytes for this size, so getting the size message and not the
    // read error shows that the check comes before the pixels are read.
    Raster raster("-Y 300001 +X 1", QByteArray(16, 0));
    DataStorage::PixelPlane plane, preview;
    EXPECT_EQ(ErrorOf([&] { raster.stream.ReadScaled(plane, 1, nullptr); }), "Image is too large!");
    // Factor 8 would need a plane of just 37501 rows, but the limit applies to the full size of
    // the image.
    EXPECT_EQ(ErrorOf([&] { raster.stream.ReadScaled(plane, 8, nullptr); }), "Image is too large!");
    EXPECT_EQ(ErrorOf([&] { raster.stream.ReadWithPreview(plane, preview, 512, nullptr); }), "Image is too large!");
}

TEST(HdrRaster, OrientationsTurnTheRasterIntoTheImage)
{
    // A raster of R rows of P pixels read under each axis pair: the image
    // pixel (x, y) is the raster pixel given by the orientation's turn.
    struct Case {
        const char* first;
        const char* second;
        bool xFirst;
        int code;
    };
    const Case cases[] = {{"-Y", "+X", false, 1}, {"-Y", "-X", false, 2}, {"+Y", "-X", false, 3},
                          {"+Y", "+X", false, 4}, {"+X", "-Y", true, 5},  {"-X", "-Y", true, 6},
                          {"-X", "+Y", true, 7},  {"+X", "+Y", true, 8}};
    // Unequal sides make a swap of rows and columns visible in the plane size as well as in the
    // samples.
    const int R = 3, P = 5;
    const QByteArray pixels = HdrTest::FlatPixels(R * P, Distinct);
    for (const Case& c : cases) {
        const QByteArray line =
            QByteArray(c.first) + " " + QByteArray::number(R) + " " + c.second + " " + QByteArray::number(P);
        Raster raster(line, pixels);
        DataStorage::PixelPlane plane;
        raster.stream.ReadScaled(plane, 1, nullptr);
        // When X is named first, the scanlines are image columns, so the image is R wide and P
        // high.
        const int w = c.xFirst ? R : P, h = c.xFirst ? P : R;
        ASSERT_EQ(plane.size(), ISize(w, h)) << line.constData();
        const std::vector<float> s = HdrTest::RgbSamples(plane);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Row and column are the raster position that must appear at image pixel (x, y).
                // For code 6 the image pixel (0, 0) is row 2, column 0, index 10, with red 30.
                int row = 0, col = 0;
                switch (c.code) {
                case 1: row = y, col = x; break;
                case 2: row = y, col = P - 1 - x; break;
                case 3: row = R - 1 - y, col = P - 1 - x; break;
                case 4: row = R - 1 - y, col = x; break;
                case 5: row = x, col = y; break;
                case 6: row = R - 1 - x, col = y; break;
                case 7: row = R - 1 - x, col = P - 1 - y; break;
                case 8: row = x, col = P - 1 - y; break;
                }
                const std::uint32_t p = Distinct(row * P + col);
                // Red alone is enough here: indices 0 to 14 give the 15 different mantissas 20 to
                // 34.
                EXPECT_EQ(s[(y * w + x) * 3], float(HdrTest::Decoded(p >> 24, 130))) << c.code << " " << x << "," << y;
            }
    }
}

// ---- preview factor and tone correction

TEST(HdrPreview, FactorBySideLimit)
{
    struct Case {
        std::uint32_t width, height, limit, factor;
    };
    // The factor is the largest of 1, 2, 4 and 8 that keeps the longer side, once divided, at or
    // above the limit. 1200 / 2 = 600 passes 512 and 1200 / 4 = 300 does not, so 2 is chosen; 1000
    // / 2 = 500 is already too small. 5000 would allow 9 times and is capped at 8, and a limit of
    // 0 also ends at 8.
    const Case cases[] = {{1200, 600, 512, 2}, {1000, 600, 512, 1}, {5000, 100, 512, 8}, {1024, 300, 128, 8},
                          {1000, 300, 128, 4}, {300, 1024, 128, 8}, {10, 10, 0, 8},    {4, 4, 1, 4},
                          {4, 1, 2, 2},        {1, 1, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(HdrPreviewFactor(c.width, c.height, c.limit), c.factor) << c.width << "x" << c.height;
}

TEST(HdrPreview, SizesOfTheSamePassPreview)
{
    struct Case {
        int width, height, previewWidth, previewHeight;
    };
    // The preview sides round up like those of a scaled read: 5000 x 100 with factor 8 gives 625 x
    // 13, from 12.5.
    const Case cases[] = {{1200, 600, 600, 300}, {1000, 600, 1000, 600}, {5000, 100, 625, 13}};
    for (const Case& c : cases) {
        // Uniform black rows: run-length scanlines of two runs per component.
        QByteArray row = QByteArray("\x02\x02", 2);
        // The width goes into the marker with its high byte first.
        row += char(c.width >> 8);
        row += char(c.width & 0xFF);
        // A run holds at most 127 pixels, since its count byte is 128 plus the length. A width of
        // 1200 takes nine full runs and one of 57 for each of the four components.
        for (int k = 0; k < 4; ++k)
            for (int left = c.width; left > 0; left -= 127)
                row += char(128 + std::min(left, 127)) + QByteArray(1, 0);
        Raster raster("-Y " + QByteArray::number(c.height) + " +X " + QByteArray::number(c.width),
                      row.repeated(c.height));
        DataStorage::PixelPlane plane, preview;
        raster.stream.ReadWithPreview(plane, preview, 512, nullptr);
        EXPECT_EQ(plane.size(), ISize(c.width, c.height));
        EXPECT_EQ(preview.size(), ISize(c.previewWidth, c.previewHeight)) << c.width;
    }
}

TEST(HdrCorrectionTest, HalfBlackHalfWhiteLoadsAsZeroAndOne)
{
    // 128 black pixels and 128 of (255, 255, 255, 128) = 0.998046875: black 0,
    // white 0.998046875, mean 0.4990234375, power 1.
    const QByteArray pixels =
        HdrTest::FlatPixels(256, [](int i) { return i < 128 ? Rgbe(0, 0, 0, 0) : Rgbe(255, 255, 255, 128); });
    // Both ways of reading must give the same corrected plane. The second also makes a preview,
    // where limit 4 and side 16 lead to factor 4.
    for (int variant = 0; variant < 2; ++variant) {
        Raster raster("-Y 16 +X 16", pixels, true);
        DataStorage::PixelPlane plane, preview;
        if (variant == 0)
            raster.stream.ReadScaled(plane, 1, nullptr);
        else
            raster.stream.ReadWithPreview(plane, preview, 4, nullptr);
        const std::vector<float> s = HdrTest::RgbSamples(plane);
        // The first 128 pixels are the black ones, at three samples each. White maps to exactly 1,
        // and with the mean halfway between the points the exponent is log(0.5) / log(0.5) = 1, so
        // nothing is bent.
        for (std::size_t i = 0; i < s.size(); ++i)
            ASSERT_EQ(s[i], i < 128 * 3 ? 0.0f : 1.0f) << variant << " " << i;
        if (variant == 1) {
            ASSERT_EQ(preview.size(), ISize(4, 4));
            const std::vector<float> p = HdrTest::RgbSamples(preview);
            // The preview keeps rows 0, 4, 8 and 12. Rows 0 and 4 lie in the black half, which
            // makes its first 8 pixels black, and the white ones must have received the correction
            // as well.
            for (std::size_t i = 0; i < p.size(); ++i)
                ASSERT_EQ(p[i], i < 8 * 3 ? 0.0f : 1.0f) << i;
        }
    }
}

TEST(HdrCorrectionTest, UniformImagesAndCoincidingPointsAreLeftAlone)
{
    struct Case {
        const char* name;
        std::uint32_t (*pixel)(int);
    };
    // With black and white equal there is no range to stretch, so the samples must come out as
    // decoded. The spark contributes 3 bright samples of 1200, fewer than the 1200 / 128 = 9.375
    // that may be clipped, so the white point drops to 0 too.
    const Case cases[] = {
        {"all black", [](int) { return Rgbe(0, 0, 0, 0); }},
        {"one value", [](int) { return Rgbe(77, 77, 77, 140); }},
        // One bright pixel in 400 black ones: both points fall on 0.
        {"black with a spark", [](int i) { return i == 5 ? Rgbe(200, 100, 50, 133) : Rgbe(0, 0, 0, 0); }},
    };
    for (const Case& c : cases) {
        Raster raster("-Y 20 +X 20", HdrTest::FlatPixels(400, c.pixel), true);
        DataStorage::PixelPlane plane;
        raster.stream.ReadScaled(plane, 1, nullptr);
        const std::vector<float> s = HdrTest::RgbSamples(plane);
        for (int i = 0; i < 400; ++i) {
            const std::uint32_t p = c.pixel(i);
            const int e = int(p & 0xFF);
            EXPECT_EQ(s[i * 3], float(HdrTest::Decoded(int(p >> 24), e))) << c.name << " " << i;
            EXPECT_EQ(s[i * 3 + 1], float(HdrTest::Decoded(int((p >> 16) & 0xFF), e))) << c.name << " " << i;
        }
    }
}

TEST(HdrCorrectionTest, PointsClipAtMostA128thAndMeetTheFormula)
{
    // Histograms with long tails on both sides: the corrected samples equal
    // the power curve worked out from the decoded samples.
    struct Case {
        const char* name;
        std::uint32_t (*pixel)(int);
    };
    const Case cases[] = {
        {"ramp", [](int i) { return Rgbe(std::uint32_t(i % 256), std::uint32_t((i * 7) % 256), 128, 129); }},
        {"dark with highlights",
         [](int i) { return i % 97 == 0 ? Rgbe(250, 240, 230, 140) : Rgbe(std::uint32_t(i % 50 + 1), 3, 9, 125); }},
        {"mixed exponents",
         [](int i) {
             return Rgbe(std::uint32_t(128 + i % 100), std::uint32_t(i % 13), 60, std::uint32_t(120 + i % 20));
         }},
        {"few values", [](int i) { return Rgbe(std::uint32_t(128 + (i % 3) * 40), 128, 128, 130); }},
    };
    for (const Case& c : cases) {
        const QByteArray pixels = HdrTest::FlatPixels(33 * 31, c.pixel);
        // The same pixels are read first without correction, and these samples serve both to find
        // the expected points and as input to the reference curve.
        Raster raw("-Y 31 +X 33", pixels);
        DataStorage::PixelPlane decoded;
        raw.stream.ReadScaled(decoded, 1, nullptr);
        const std::vector<float> d = HdrTest::RgbSamples(decoded);
        const HdrTest::Correction correction = HdrTest::CorrectionOf(d);
        ASSERT_TRUE(correction.valid) << c.name;
        std::size_t below = 0, above = 0;
        for (float v : d) {
            below += v < correction.black;
            above += v > correction.white;
        }
        // Of 33 x 31 x 3 = 3069 samples at most 23 may lie outside each point. Multiplying the
        // count avoids the rounding of an integer division. Samples equal to a point do not count
        // as clipped.
        EXPECT_LE(below * 128, d.size()) << c.name;
        EXPECT_LE(above * 128, d.size()) << c.name;

        Raster corrected("-Y 31 +X 33", pixels, true);
        DataStorage::PixelPlane plane;
        corrected.stream.ReadScaled(plane, 1, nullptr);
        const std::vector<float> s = HdrTest::RgbSamples(plane);
        for (std::size_t i = 0; i < s.size(); ++i)
            ASSERT_NEAR(s[i], correction.Apply(d[i]), 2e-5) << c.name << " " << i;
    }
}

TEST(HdrCorrectionTest, ApplyLeavesAlphaAndMapsTheMeanToOneHalf)
{
    DataStorage::PixelPlane plane(0x201C, DataStorage::ChannelType_Float, ISize(70, 3));
    std::vector<float> rgb(70 * 3 * 3);
    // The samples run from 0.0 to 6.9 in steps of 0.1, so some fall below the black point 1 and
    // some above the white point 5 used below.
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = float(i % 70) / 10.0f;
    const DataStorage::PixelFormat format({ChannelId_Red, ChannelId_Green, ChannelId_Blue},
                                          DataStorage::ChannelType_Float);
    DataStorage::tSetData(plane, plane.rect(), rgb.data(), 0, format);
    const float quarter = 0.25f;
    DataStorage::fillRect(*plane.channelForWrite(ChannelId_Alpha), plane.rect(), &quarter);
    // The arguments are black, mean and white. The mean 2 lies at (2 - 1) / (5 - 1) = 0.25 of the
    // range, and the exponent log(2) / log(4) = 0.5 lifts it to 0.5.
    ApplyHdrCorrection(plane, 1.0f, 2.0f, 5.0f);
    const std::vector<float> s = HdrTest::RgbSamples(plane);
    const double power = std::log(2.0) / std::log(4.0);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = std::min(std::max(rgb[i] - 1.0, 0.0) / 4.0, 1.0);
        ASSERT_NEAR(s[i], std::pow(t, power), 1e-6) << i;
    }
    // Sample 20 has the value 2.0, the mean itself.
    EXPECT_NEAR(s[20], 0.5, 1e-6);
    for (float a : HdrTest::AlphaSamples(plane))
        EXPECT_EQ(a, 0.25f);
    // White not above black: no change.
    DataStorage::PixelPlane same = plane;
    // Equal points would mean a division by zero in the scaling, so the call has to leave the
    // plane as it is.
    ApplyHdrCorrection(same, 3.0f, 3.0f, 3.0f);
    EXPECT_EQ(HdrTest::RgbSamples(same), s);
}

// ---- profile

TEST(HdrProfile, OnlyOtherPrimariesBuildAProfile)
{
    struct Case {
        const char* line;
        bool built;
    };
    // The primaries are compared with the Radiance defaults 0.64 0.33, 0.29 0.60, 0.15 0.06 and
    // white 0.333 0.333 under a tolerance. A white x off by 0.0029 still counts as equal, while a
    // red x off by 0.004 builds a profile.
    const Case cases[] = {
        {"", false},
        {"PRIMARIES=0.642 0.331 0.29 0.6 0.15 0.06 0.333 0.333\n", false},
        {"PRIMARIES=0.6379 0.33 0.2921 0.6 0.15 0.0621 0.3359 0.333\n", false},
        {"PRIMARIES=0.644 0.33 0.29 0.6 0.15 0.06 0.333 0.333\n", true},
        {"PRIMARIES=0.64 0.33 0.30 0.60 0.15 0.06 0.3127 0.329\n", true},
        {"PRIMARIES=0.708 0.292 0.170 0.797 0.131 0.046 0.3127 0.329\n", true},
        // Unusable chromaticities make no profile.
        {"PRIMARIES=0 0 0 0 0 0 0 0\n", false},
        {"PRIMARIES=nan 0.33 0.29 0.6 0.15 0.06 0.333 0.333\n", false},
    };
    for (const Case& c : cases) {
        Opened file(HdrTest::File(c.line, "-Y 1 +X 1", QByteArray(4, 0)));
        HdrFileStruct stream(&file.buffer);
        // The profile depends on the header alone, so neither the resolution line nor the pixels
        // are read here.
        stream.ReadHeader(MakeContainerNode());
        // The pointer starts empty, so it tells after the call whether a profile was made. Default
        // primaries and unusable ones both leave it empty, without an error.
        SharedPtr<CMM::cProfile> profile;
        stream.CreateProfile(profile);
        EXPECT_EQ(bool(profile), c.built) << c.line;
    }
}
