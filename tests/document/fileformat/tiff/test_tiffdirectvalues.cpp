// Sample conversion of every direct decoder on rows written by hand: the
// widening of integer samples, the 16- and 24-bit float formats, the Lab and
// MinIsWhite steps, Predictor 2 sums, palette colour and alpha, the alpha
// fill, and the failures.

#include "TiffDirectTestSupport.h"

#include "document/fileformat/framework/FileFormatError.h"

#include "datastorage/base/jobs/Progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace TiffDirectTest;

namespace {

// Packs N-bit samples most significant bit first, one bit at a time.
QByteArray Pack(int bits, std::initializer_list<std::uint32_t> values)
{
    QByteArray bytes(int((values.size() * bits + 7) / 8), '\0');
    std::size_t bit = 0;
    for (std::uint32_t v : values)
        for (int i = bits - 1; i >= 0; --i, ++bit)
            if ((v >> i) & 1)
                bytes[int(bit / 8)] = char(bytes[int(bit / 8)] | (0x80 >> (bit % 8)));
    return bytes;
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

QByteArray Triples(std::initializer_list<std::uint32_t> values)
{
    QByteArray bytes;
    for (std::uint32_t v : values)
        for (int i = 0; i < 3; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    return bytes;
}

struct ValueCase {
    const char* name;
    std::uint32_t bits;
    bool isFloat;
    std::uint32_t photometric;
    TiffColorModel model;
    std::uint32_t samples;
    std::uint32_t predictor;
    unsigned reduction;
    std::uint32_t width;
    QByteArray row;
    ChannelId channel;
    std::vector<double> expected;
};

constexpr auto Gray = TiffColorModel::Gray;
constexpr auto Lab = TiffColorModel::Lab;

const double k2m15 = std::ldexp(1.0, -15);

std::vector<ValueCase> Cases()
{
    const float half24 = float(8388608) / 16777215.0f;
    return {
        // Widening: truncating, both ends exact, no bit replication.
        {"1-bit", 1, false, 1, Gray, 1, 1, 1, 8, Bytes({0xA5}), ChannelId_Gray, {255, 0, 255, 0, 0, 255, 0, 255}},
        {"2-bit", 2, false, 1, Gray, 1, 1, 1, 4, Bytes({0x1B}), ChannelId_Gray, {0, 85, 170, 255}},
        {"3-bit", 3, false, 1, Gray, 1, 1, 1, 8, Pack(3, {0, 1, 2, 3, 4, 5, 6, 7}), ChannelId_Gray,
         {0, 36, 72, 109, 145, 182, 218, 255}},
        {"4-bit", 4, false, 1, Gray, 1, 1, 1, 4, Bytes({0x0F, 0x80}), ChannelId_Gray, {0, 255, 136, 0}},
        {"5-bit", 5, false, 1, Gray, 1, 1, 1, 3, Bytes({0x08, 0x42}), ChannelId_Gray, {8, 8, 8}},
        {"5-bit ends", 5, false, 1, Gray, 1, 1, 1, 8, Pack(5, {31, 16, 3, 0, 1, 2, 30, 31}), ChannelId_Gray,
         {255, 131, 24, 0, 8, 16, 246, 255}},
        {"6-bit", 6, false, 1, Gray, 1, 1, 1, 4, Bytes({0x81, 0x08, 0x20}), ChannelId_Gray, {129, 64, 129, 129}},
        {"7-bit", 7, false, 1, Gray, 1, 1, 1, 3, Bytes({0x81, 0x02, 0x04}), ChannelId_Gray, {128, 128, 128}},
        {"9-bit", 9, false, 1, Gray, 1, 1, 1, 3, Pack(9, {511, 256, 1}), ChannelId_Gray, {65535, 32831, 128}},
        {"10-bit", 10, false, 1, Gray, 1, 1, 1, 4, Bytes({0xFF, 0xC0, 0x08, 0x00, 0x01}), ChannelId_Gray,
         {65535, 0, 32799, 64}},
        {"10-bit rounding", 10, false, 1, Gray, 1, 1, 1, 2, Pack(10, {9, 16}), ChannelId_Gray, {576, 1024}},
        {"11-bit", 11, false, 1, Gray, 1, 1, 1, 3, Bytes({0xFF, 0xF0, 0x00, 0x00, 0x80}), ChannelId_Gray,
         {65535, 32783, 32}},
        {"12-bit", 12, false, 1, Gray, 1, 1, 1, 2, Bytes({0xAB, 0xC1, 0x23}), ChannelId_Gray,
         {double(2748u * 65535u / 4095u), 4657}},
        {"12-bit 4094", 12, false, 1, Gray, 1, 1, 1, 2, Pack(12, {4094, 2048}), ChannelId_Gray, {65518, 32775}},
        {"13-bit", 13, false, 1, Gray, 1, 1, 1, 2, Bytes({0xFF, 0xFC, 0x00, 0x00}), ChannelId_Gray, {65535, 32771}},
        {"14-bit", 14, false, 1, Gray, 1, 1, 1, 2, Bytes({0xFF, 0xFC, 0x00, 0x10}), ChannelId_Gray, {65535, 4}},
        {"15-bit", 15, false, 1, Gray, 1, 1, 1, 2, Bytes({0xFF, 0xFE, 0x00, 0x04}), ChannelId_Gray, {65535, 2}},
        {"15-bit one pixel", 15, false, 1, Gray, 1, 1, 1, 1, Bytes({0xFF, 0xFE}), ChannelId_Gray, {65535}},
        {"15-bit half", 15, false, 1, Gray, 1, 1, 1, 1, Pack(15, {16384}), ChannelId_Gray, {32768}},
        {"16-bit", 16, false, 1, Gray, 1, 1, 1, 3, HostBytes<std::uint16_t>({0, 1, 65535}), ChannelId_Gray,
         {0, 1, 65535}},
        {"24-bit", 24, false, 1, Gray, 1, 1, 1, 3, Triples({0, 16777215, 8388608}), ChannelId_Gray,
         {0, 1, half24}},
        {"32-bit", 32, false, 1, Gray, 1, 1, 1, 3, HostBytes<std::uint32_t>({0, 2147483648u, 4294967295u}),
         ChannelId_Gray, {0, 0.5, 1}},
        {"64-bit", 64, false, 1, Gray, 1, 1, 1, 3,
         HostBytes<std::uint64_t>({0, 9223372036854775808ull, 18446744073709551615ull}), ChannelId_Gray,
         {0, 0.5, 1}},
        // The 16- and 24-bit float formats: no reserved exponent codes.
        {"half float", 16, true, 1, Gray, 1, 1, 1, 7,
         HostBytes<std::uint16_t>({0x0000, 0x8000, 0x3C00, 0x7C00, 0x7FFF, 0x0001, 0x3800}), ChannelId_Gray,
         {0, 0, 1 - k2m15, 1 - k2m15, 1 - k2m15, std::ldexp(1.0, -25), 0.499969482421875}},
        {"float24", 24, true, 1, Gray, 1, 1, 1, 5, Triples({0x000000, 0xBF0000, 0x3F0000, 0x7F0000, 0x3E8000}),
         ChannelId_Gray, {0, 0, 1, 1, 0.75}},
        {"float32", 32, true, 1, Gray, 1, 1, 1, 5,
         HostBytes<float>({-0.25f, 0.25f, 1.5f, -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::infinity()}),
         ChannelId_Gray, {0, 0.25, 1, 0, 1}},
        {"float64", 64, true, 1, Gray, 1, 1, 1, 5,
         HostBytes<double>({-0.25, 0.25, 1.5, -std::numeric_limits<double>::infinity(), 0.1}), ChannelId_Gray,
         {0, 0.25, 1, 0, double(float(0.1))}},
        // MinIsWhite: slot 0 inverted after conversion.
        {"white 1-bit", 1, false, 0, Gray, 1, 1, 1, 2, Bytes({0x80}), ChannelId_Gray, {0, 255}},
        {"white 9-bit", 9, false, 0, Gray, 1, 1, 1, 2, Pack(9, {0, 511}), ChannelId_Gray, {65535, 0}},
        {"white 14-bit", 14, false, 0, Gray, 1, 1, 1, 2, Pack(14, {0, 16383}), ChannelId_Gray, {65535, 0}},
        {"white 16-bit", 16, false, 0, Gray, 1, 1, 1, 2, HostBytes<std::uint16_t>({0, 65535}), ChannelId_Gray,
         {65535, 0}},
        {"white half float", 16, true, 0, Gray, 1, 1, 1, 2, HostBytes<std::uint16_t>({0x0000, 0x3C00}),
         ChannelId_Gray, {1, k2m15}},
        {"white 32-bit", 32, false, 0, Gray, 1, 1, 1, 1, HostBytes<std::uint32_t>({4294967295u}), ChannelId_Gray,
         {0}},
        // Lab: a and b from two's complement to offset form.
        {"Lab 1-bit", 1, false, 8, Lab, 3, 1, 1, 2, Pack(1, {1, 0, 0, 0, 1, 1}), ChannelId_A, {128, 127}},
        {"Lab 8-bit", 8, false, 8, Lab, 3, 1, 1, 2, Bytes({0, 0x00, 0, 0, 0xFF, 0}), ChannelId_A, {0x80, 0x7F}},
        {"Lab 9-bit", 9, false, 8, Lab, 3, 1, 1, 1, Pack(9, {0, 511, 0}), ChannelId_A, {32767}},
        {"Lab 12-bit", 12, false, 8, Lab, 3, 1, 1, 2, Pack(12, {0, 0, 0, 0, 4095, 0}), ChannelId_A, {32768, 32767}},
        {"Lab 16-bit", 16, false, 8, Lab, 3, 1, 1, 2, HostBytes<std::uint16_t>({0, 0, 0, 0, 65535, 0}), ChannelId_A,
         {32768, 32767}},
        {"Lab 24-bit", 24, false, 8, Lab, 3, 1, 1, 2, Triples({0, 0, 0, 0, 16777215, 0}), ChannelId_A,
         {float(8388608) / 16777215.0f, float(8388607) / 16777215.0f}},
        {"Lab 32-bit", 32, false, 8, Lab, 3, 1, 1, 3,
         HostBytes<std::uint32_t>({0, 3221225472u, 0, 0, 0, 0, 0, 1073741824u, 0}), ChannelId_A, {0.25, 0.5, 0.75}},
        {"Lab float32", 32, true, 8, Lab, 3, 1, 1, 2, HostBytes<float>({0, -0.3f, 0, 0, 0.25f, 0}), ChannelId_A,
         {-0.3f + 0.5f, 0.75}},
        {"Lab b 8-bit", 8, false, 8, Lab, 3, 1, 1, 1, Bytes({0x10, 0x20, 0x30}), ChannelId_B, {0xB0}},
        {"Lab L untouched", 8, false, 8, Lab, 3, 1, 1, 1, Bytes({0x10, 0x20, 0x30}), ChannelId_L, {0x10}},
        // Predictor 2: sums over every source pixel, wrapped at the width.
        {"predictor 4-bit", 4, false, 1, Gray, 1, 2, 1, 3, Pack(4, {5, 15, 1}), ChannelId_Gray, {85, 68, 85}},
        {"predictor 8-bit r2", 8, false, 1, Gray, 1, 2, 2, 4, Bytes({10, 1, 1, 1}), ChannelId_Gray, {10, 12}},
        {"predictor 10-bit r2", 10, false, 1, Gray, 1, 2, 2, 4, Pack(10, {10, 1, 1, 1}), ChannelId_Gray, {640, 768}},
        {"predictor 12-bit", 12, false, 1, Gray, 1, 2, 1, 3, Pack(12, {100, 4046, 10}), ChannelId_Gray,
         {1600, 800, 960}},
        {"predictor 16-bit", 16, false, 1, Gray, 1, 2, 1, 2, HostBytes<std::uint16_t>({65535, 2}), ChannelId_Gray,
         {65535, 1}},
        {"predictor 24-bit", 24, false, 1, Gray, 1, 2, 1, 2, Triples({16777215, 2}), ChannelId_Gray,
         {1, float(1) / 16777215.0f}},
        {"predictor 32-bit", 32, false, 1, Gray, 1, 2, 1, 4,
         HostBytes<std::uint32_t>({10, 4294967295u, 4294967295u, 4294967295u}), ChannelId_Gray,
         {float(10 / 4294967295.0), float(9 / 4294967295.0), float(8 / 4294967295.0), float(7 / 4294967295.0)}},
        // Floats are differenced as the integers of their bit patterns:
        // 0.5 (0x3800) + 0x0400 is 1.0 (0x3C00), 1.0 + 0xFC00 wraps to 0.5.
        {"predictor half float", 16, true, 1, Gray, 1, 2, 1, 3, HostBytes<std::uint16_t>({0x3800, 0x0400, 0xFC00}),
         ChannelId_Gray, {0.5 - k2m15, 1 - k2m15, 0.5 - k2m15}},
        {"predictor half zero", 16, true, 1, Gray, 1, 2, 1, 3, HostBytes<std::uint16_t>({0, 0, 0}), ChannelId_Gray,
         {0, 0, 0}},
        {"predictor float32 bit patterns", 32, true, 1, Gray, 1, 2, 1, 3,
         HostBytes<std::uint32_t>({0x3F000000u, 0x00800000u, 0xFF800000u}), ChannelId_Gray, {0.5, 1, 0.5}},
        {"predictor float64 bit patterns r2", 64, true, 1, Gray, 1, 2, 2, 3,
         HostBytes<std::uint64_t>({0x3FD0000000000000u, 0x0010000000000000u, 0x0010000000000000u}), ChannelId_Gray,
         {0.25, 1}},
        // Reduction: the top-left pixel of each block.
        {"reduction 4 of 10", 8, false, 1, Gray, 1, 1, 4, 10, Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), ChannelId_Gray,
         {0, 4, 8}},
        // Extra samples beyond the slots are skipped.
        {"gray with two samples, no extra", 8, false, 1, Gray, 2, 1, 1, 2, Bytes({1, 2, 3, 4}), ChannelId_Gray,
         {1, 3}},
    };
}

} // namespace

TEST(TiffDirectValues, ConversionTable)
{
    for (const ValueCase& c : Cases()) {
        TiffDirectLayout layout = OneStrip(c.bits, c.width, 1, c.samples, c.photometric);
        layout.floatSamples = c.isFloat;
        layout.predictor = c.predictor;
        const auto plane = Decode(c.row, layout, c.model, c.reduction);
        const auto got = Samples(plane, c.channel);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.name << ", pixel " << i;
        // No extra samples: Alpha is the full value everywhere.
        const double full = c.bits <= 8 ? 255 : (c.bits <= 16 && !c.isFloat) ? 65535 : 1;
        for (double a : Samples(plane, ChannelId_Alpha))
            EXPECT_EQ(a, full) << c.name;
    }
}

TEST(TiffDirectValues, FloatNaNStaysNaN)
{
    for (std::uint32_t bits : {32u, 64u}) {
        TiffDirectLayout layout = OneStrip(bits, 1);
        layout.floatSamples = true;
        const QByteArray row = bits == 32 ? HostBytes<float>({std::numeric_limits<float>::quiet_NaN()})
                                          : HostBytes<double>({std::numeric_limits<double>::quiet_NaN()});
        EXPECT_TRUE(std::isnan(Samples(Decode(row, layout, Gray), ChannelId_Gray)[0])) << bits;
    }
}

TEST(TiffDirectValues, ExtraSampleGoesToAlpha)
{
    struct AlphaCase {
        std::uint32_t bits;
        QByteArray row;
        std::vector<double> alpha;
    };
    const AlphaCase cases[] = {
        {1, Pack(1, {1, 0, 0, 1}), {0, 255}},
        {10, Pack(10, {5, 0, 5, 1023}), {0, 65535}},
        {32, HostBytes<std::uint32_t>({5, 4294967295u}), {1}},
        {16, HostBytes<std::uint16_t>({5, 1234}), {1234}},
    };
    for (const AlphaCase& c : cases) {
        const std::uint32_t width = std::uint32_t(c.alpha.size());
        TiffDirectLayout layout = OneStrip(c.bits, width, 1, 2);
        layout.extraSamples = true;
        EXPECT_EQ(Samples(Decode(c.row, layout, Gray), ChannelId_Alpha), c.alpha) << c.bits;
    }
    // RGB with two extra samples: Alpha takes the first.
    TiffDirectLayout layout = OneStrip(8, 1, 1, 5, 2);
    layout.extraSamples = true;
    const auto plane = Decode(Bytes({1, 2, 3, 44, 55}), layout, TiffColorModel::Rgb);
    EXPECT_EQ(Samples(plane, ChannelId_Blue), std::vector<double>{3});
    EXPECT_EQ(Samples(plane, ChannelId_Alpha), std::vector<double>{44});
}

TEST(TiffDirectValues, PaletteColourIndexAndAlpha)
{
    struct PaletteCase {
        const char* name;
        std::uint32_t bits;
        bool isFloat;
        std::uint32_t predictor;
        bool extra;
        QByteArray row;
        std::vector<double> red;
        std::vector<double> alpha;
    };
    // Entry 1 is (0xFFFF, 0x8000, 0x00FF); every other entry i has red i.
    const PaletteCase cases[] = {
        {"4-bit", 4, false, 1, false, Pack(4, {1, 3}), {255, 0}, {255, 255}},
        {"9-bit", 9, false, 1, false, Pack(9, {1, 3}), {65535, 3}, {65535, 65535}},
        {"4-bit predictor", 4, false, 2, false, Pack(4, {14, 3}), {0, 255}, {255, 255}},
        {"12-bit predictor", 12, false, 2, false, Pack(12, {4095, 2}), {0, 65535}, {65535, 65535}},
        {"4-bit alpha", 4, false, 1, true, Pack(4, {1, 15, 1, 8}), {255, 255}, {255, 136}},
        {"12-bit alpha", 12, false, 1, true, Pack(12, {1, 4095, 1, 2048}), {65535, 65535}, {65535, 32775}},
        {"16-bit alpha", 16, false, 1, true, HostBytes<std::uint16_t>({1, 7, 2, 9}), {65535, 2}, {7, 9}},
        {"float32 alpha unclamped", 32, true, 1, true, HostBytes<float>({1.7f, 1.5f, 2.0f, -0.5f}), {1, 2 / 65535.0},
         {1.5, -0.5}},
        {"32-bit", 32, false, 1, false, HostBytes<std::uint32_t>({1, 2}), {1, float(2 / 65535.0)}, {1, 1}},
        // Beyond the map, and a float that names no entry: opaque black.
        {"8-bit beyond map", 8, false, 1, false, Bytes({200, 1}), {0, 255}, {255, 255}},
        {"float beyond map", 32, true, 1, false, HostBytes<float>({-1.0f, std::numeric_limits<float>::quiet_NaN()}),
         {0, 0}, {1, 1}},
    };
    for (const PaletteCase& c : cases) {
        const std::uint32_t samples = c.extra ? 2 : 1;
        TiffDirectLayout layout = OneStrip(c.bits, 2, 1, samples, 3);
        layout.floatSamples = c.isFloat;
        layout.predictor = c.predictor;
        layout.extraSamples = c.extra;
        // A map shorter than 2^N: 16 entries.
        for (std::uint16_t i = 0; i < (c.bits == 12 ? 4096 : 16); ++i)
            layout.colorMap.push_back({std::uint16_t(i < 16 ? i : 0), 0, 0});
        layout.colorMap[1] = {0xFFFF, 0x8000, 0x00FF};
        const auto plane = Decode(c.row, layout, TiffColorModel::Rgb);
        const auto red = Samples(plane, ChannelId_Red);
        ASSERT_EQ(red.size(), c.red.size()) << c.name;
        for (std::size_t i = 0; i < red.size(); ++i)
            EXPECT_FLOAT_EQ(red[i], c.red[i]) << c.name << " " << i;
        EXPECT_EQ(Samples(plane, ChannelId_Alpha), c.alpha) << c.name;
    }
    // Entry (0xFFFF, 0x8000, 0x00FF) in each plane type.
    for (std::uint32_t bits : {8u, 9u, 16u, 32u}) {
        TiffDirectLayout layout = OneStrip(bits, 1, 1, 1, 3);
        layout.colorMap = {{0, 0, 0}, {0xFFFF, 0x8000, 0x00FF}};
        const QByteArray row = bits == 8    ? Bytes({1})
                               : bits == 9  ? Pack(9, {1})
                               : bits == 16 ? HostBytes<std::uint16_t>({1})
                                            : HostBytes<std::uint32_t>({1});
        const auto plane = Decode(row, layout, TiffColorModel::Rgb);
        const std::vector<double> want = bits <= 8    ? std::vector<double>{255, 128, 0}
                                         : bits <= 16 ? std::vector<double>{65535, 32768, 255}
                                                      : std::vector<double>{1, float(32768 / 65535.0), float(255 / 65535.0)};
        EXPECT_EQ(Samples(plane, ChannelId_Red)[0], want[0]) << bits;
        EXPECT_FLOAT_EQ(Samples(plane, ChannelId_Green)[0], want[1]) << bits;
        EXPECT_FLOAT_EQ(Samples(plane, ChannelId_Blue)[0], want[2]) << bits;
    }
}

TEST(TiffDirectValues, FailuresKeepWhatWasWritten)
{
    // Two strips of one row; the second offset lies beyond the data.
    TiffDirectLayout layout = OneStrip(8, 2, 2);
    layout.rowsPerStrip = 1;
    layout.offsets = {0, 1000};
    DataStorage::PixelPlane plane;
    try {
        Decode(Bytes({7, 9}), layout, Gray, 1, BaseReadWrite::LittleEndian, nullptr, &plane);
        FAIL() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Read error!");
    }
    EXPECT_EQ(Samples(plane, ChannelId_Gray), (std::vector<double>{7, 9, 0, 0}));
    EXPECT_EQ(Samples(plane, ChannelId_Alpha), (std::vector<double>{0, 0, 0, 0}));

    auto message = [](const QByteArray& row, const TiffDirectLayout& l, TiffColorModel model = Gray) {
        try {
            Decode(row, l, model);
        } catch (const FileFormatError& e) {
            return e.Message();
        }
        return QString("none");
    };
    // A row one byte short of its last 24-bit sample.
    EXPECT_EQ(message(Triples({1, 2}).left(5), OneStrip(24, 2)), "Read error!");
    // An offsets list shorter than the passes need ends as a read error, not
    // as a read beyond the list.
    TiffDirectLayout shortOffsets = OneStrip(8, 4, 10);
    shortOffsets.rowsPerStrip = 3;
    shortOffsets.offsets = {0, 0, 0};
    EXPECT_EQ(message(QByteArray(64, '\0'), shortOffsets), "Read error!");
    TiffDirectLayout planarShort = OneStrip(8, 4, 3, 3, 2);
    planarShort.planarConfiguration = 2;
    planarShort.offsets = {0, 0};
    EXPECT_EQ(message(QByteArray(64, '\0'), planarShort, TiffColorModel::Rgb), "Read error!");
    TiffDirectLayout odd = OneStrip(8, 1);
    odd.bitsPerSample = 17;
    EXPECT_EQ(message(Bytes({0, 0, 0}), odd), "Unsupported bit depth!");
}

// Fields that DecodeDirectory refuses, set by hand: the frame refuses them
// too rather than read outside its buffers.
TEST(TiffDirectValues, UnsoundFieldsAreRefused)
{
    struct Refusal {
        const char* name;
        TiffDirectLayout layout;
        TiffColorModel model;
        unsigned reduction;
    };
    auto tiled = [](std::uint32_t tw, std::uint32_t tl, std::uint32_t depth = 1) {
        TiffDirectLayout l = OneStrip(8, 32, 32);
        l.tiled = true;
        l.tileWidth = tw;
        l.tileLength = tl;
        l.tileDepth = depth;
        l.offsets.assign(16, 0);
        return l;
    };
    TiffDirectLayout wide = OneStrip(8, (1u << 29) + 1);
    TiffDirectLayout hugeRow = OneStrip(64, 300000, 1, 1000);
    TiffDirectLayout paletteAlphaPlanar = OneStrip(8, 4, 1, 1, 3);
    paletteAlphaPlanar.planarConfiguration = 2;
    paletteAlphaPlanar.extraSamples = true;
    paletteAlphaPlanar.offsets = {0, 0};
    const Refusal refusals[] = {
        {"tiles 0", tiled(0, 16), Gray, 1},
        {"tiles 8", tiled(8, 16), Gray, 1},
        {"tile length 8", tiled(16, 8), Gray, 1},
        {"tile depth 0", tiled(16, 16, 0), Gray, 1},
        {"RGB with one sample", OneStrip(8, 4, 1, 1, 2), TiffColorModel::Rgb, 1},
        {"CMYK with three", OneStrip(8, 4, 1, 3, 5), TiffColorModel::Cmyk, 1},
        {"width 2^29 + 1", wide, Gray, 1},
        {"raw row of 2^31 bytes or more", hugeRow, Gray, 1},
        {"planar palette alpha without its plane", paletteAlphaPlanar, TiffColorModel::Rgb, 1},
    };
    for (const Refusal& r : refusals) {
        try {
            Decode(QByteArray(64, '\0'), r.layout, r.model, r.reduction);
            ADD_FAILURE() << r.name << ": no error";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), "Damaged file!") << r.name;
        }
    }
    // A member called with a colour model that needs more samples than the
    // pixel has.
    {
        QByteArray bytes(16, '\0');
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct file(&buffer, BaseReadWrite::LittleEndian);
        Apply(OneStrip(8, 4), file);
        DataStorage::PixelPlane plane;
        try {
            file.ReadScaled8(2, plane, 1, nullptr);
            ADD_FAILURE() << "RGB from one sample: no error";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.Message(), "Damaged file!");
        }
    }
    // A reduction larger than the tile: tiles without a sampled pixel are
    // read and passed over; the plane is still every r-th pixel.
    TiffDirectLayout big = tiled(16, 16);
    big.offsets.clear();
    QByteArray tiles;
    for (int t = 0; t < 4; ++t) {
        big.offsets.push_back(std::uint32_t(tiles.size()));
        for (int i = 0; i < 256; ++i)
            tiles.append(char(t * 64 + i % 16 + (i / 16 == 1 ? 32 : 0)));
    }
    // Pixel (17, 17) is tile 3's (1, 1): 3 x 64 + 1 + 32.
    EXPECT_EQ(Samples(Decode(tiles, big, Gray, 17), ChannelId_Gray), (std::vector<double>{0, 64 + 1, 128 + 32, 192 + 33}));
    // RowsPerStrip 0 is the image height: one strip.
    TiffDirectLayout zeroRows = OneStrip(8, 2, 3);
    zeroRows.rowsPerStrip = 0;
    EXPECT_EQ(Samples(Decode(Bytes({1, 2, 3, 4, 5, 6}), zeroRows, Gray), ChannelId_Gray),
              (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

namespace {
struct Counting : DataStorage::BaseProgressData {};
} // namespace

TEST(TiffDirectValues, ProgressAndCancel)
{
    TiffDirectLayout layout = OneStrip(8, 3, 5);
    const QByteArray bytes(15, '\x10');
    // A plain progress object has no stages: its counts stay readable.
    Counting progress;
    Decode(bytes, layout, Gray, 2, BaseReadWrite::LittleEndian, &progress);
    // h' = 3 output rows.
    EXPECT_EQ(progress.total.load(), 3);
    EXPECT_EQ(progress.done.load(), 3);

    // Planar with more samples than slots: done stays below the total.
    TiffDirectLayout planar = OneStrip(8, 2, 2, 3);
    planar.planarConfiguration = 2;
    planar.offsets = {0, 4, 8};
    Counting planarProgress;
    Decode(QByteArray(12, '\x01'), planar, Gray, 1, BaseReadWrite::LittleEndian, &planarProgress);
    EXPECT_EQ(planarProgress.total.load(), 6);
    EXPECT_EQ(planarProgress.done.load(), 2);

    DataStorage::ProgressData cancelled;
    cancelled.cancel = true;
    try {
        Decode(bytes, layout, Gray, 1, BaseReadWrite::LittleEndian, &cancelled);
        FAIL() << "no cancel";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.Message(), "Canceled by user");
    }
}

// Readings that are intended as they are: signed samples as their unsigned
// bit patterns, associated alpha divided out, 12-bit 4094 widened by
// truncation to 65518 (no bit replication).
TEST(TiffDirectValues, IntendedReadings)
{
    auto decode = [](const QByteArray& row, const TiffDirectLayout& layout, std::uint32_t sampleFormat,
                     std::uint32_t extraKind) {
        QByteArray bytes = row;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct file(&buffer, BaseReadWrite::LittleEndian);
        Apply(layout, file);
        file.sampleFormat = sampleFormat;
        if (!file.extraSamples.empty())
            file.extraSamples = {extraKind};
        DataStorage::PixelPlane plane;
        file.ReadScaled(plane, 1, nullptr);
        return plane;
    };
    const auto signedPlane = decode(HostBytes<std::int16_t>({-1, -32768, 5}), OneStrip(16, 3), 2, 0);
    EXPECT_EQ(Samples(signedPlane, ChannelId_Gray), (std::vector<double>{65535, 32768, 5}));
    const auto signed32 = decode(HostBytes<std::int32_t>({-1}), OneStrip(32, 1), 2, 0);
    EXPECT_EQ(Samples(signed32, ChannelId_Gray), (std::vector<double>{1}));

    TiffDirectLayout withAlpha = OneStrip(8, 1, 1, 2);
    withAlpha.extraSamples = true;
    // Associated alpha: the colour is divided by it (20 x 255 / 50), the
    // alpha stays; unassociated keeps the colour as stored.
    const auto associated = decode(Bytes({20, 50}), withAlpha, 1, 1);
    EXPECT_EQ(Samples(associated, ChannelId_Gray), (std::vector<double>{102}));
    EXPECT_EQ(Samples(associated, ChannelId_Alpha), (std::vector<double>{50}));
    const auto unassociated = decode(Bytes({20, 50}), withAlpha, 1, 2);
    EXPECT_EQ(Samples(unassociated, ChannelId_Gray), (std::vector<double>{20}));

    EXPECT_EQ(Samples(decode(Pack(12, {4094}), OneStrip(12, 1), 1, 0), ChannelId_Gray), (std::vector<double>{65518}));
}
