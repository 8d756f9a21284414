// The uncompressed strip and tile codec: byte order of every element width,
// short reads, FillOrder 2, writes that leave the caller's samples alone, the
// block geometry it takes from the decoded directory; and the codec choice
// and refusals in front of the readers.

#include "document/fileformat/codecs/TiffCodec.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "datastorage/plane/PixelPlane.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;
using Codecs::TiffCodec;

namespace {

// A structure over the bytes with the given byte order, fields as a decoded
// uncompressed directory would leave them.
struct Fixture {
    Fixture(const QByteArray& data, bool little)
        : bytes(data)
    {
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        tiff = std::make_unique<TiffFileStruct>(&buffer, little ? BaseReadWrite::LittleEndian
                                                                 : BaseReadWrite::BigEndian);
        tiff->imageWidth = 5;
        tiff->imageLength = 3;
        tiff->rowsPerStrip = 3;
        tiff->photometric = 1;
        tiff->bitsPerSample = 8;
    }
    TiffCodec& Codec()
    {
        if (!codec) {
            codec = std::make_shared<TiffCodec>(tiff.get());
            tiff->SetCodec(codec);
        }
        return *codec;
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
    std::shared_ptr<TiffCodec> codec;
};

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

TEST(TiffCodec, TriplesFollowTheFileByteOrder)
{
    for (bool little : {true, false}) {
        Fixture f(Bytes({1, 2, 3, 4, 5, 6}), little);
        Triple t[2];
        ASSERT_EQ(f.Codec().ReadTriples(t, 2), 2);
        const auto value = [](const Triple& x) { return x.bytes[0] | x.bytes[1] << 8 | x.bytes[2] << 16; };
        EXPECT_EQ(value(t[0]), little ? 0x030201 : 0x010203);
        EXPECT_EQ(value(t[1]), little ? 0x060504 : 0x040506);
    }
}

// The same samples stored in either order read as the same values.
TEST(TiffCodec, EveryElementWidthReadsTheSameValuesFromEitherOrder)
{
    const std::uint64_t samples[3] = {0x0102030405060708ull, 0xF1E2D3C4B5A69788ull, 0x00000000000000FFull};
    const auto store = [&](int width, bool little) {
        QByteArray b;
        for (std::uint64_t s : samples)
            for (int i = 0; i < width; ++i)
                b.append(char(s >> (8 * (little ? i : width - 1 - i))));
        return b;
    };
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "II" : "MM");
        {
            Fixture f(store(2, little), little);
            std::uint16_t w[3];
            ASSERT_EQ(f.Codec().ReadWords(w, 3), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(w[i], std::uint16_t(samples[i]));
        }
        {
            Fixture f(store(4, little), little);
            std::uint32_t d[3];
            ASSERT_EQ(f.Codec().ReadDwords(d, 3), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(d[i], std::uint32_t(samples[i]));
        }
        {
            Fixture f(store(8, little), little);
            std::uint64_t q[3];
            ASSERT_EQ(f.Codec().ReadQwords(q, 3), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(q[i], samples[i]);
        }
        {
            const float values[3] = {1.5f, -2.25e-8f, 3.0e30f};
            std::uint64_t bits[3];
            for (int i = 0; i < 3; ++i) {
                std::uint32_t u;
                std::memcpy(&u, &values[i], 4);
                bits[i] = u;
            }
            QByteArray b;
            for (std::uint64_t s : bits)
                for (int i = 0; i < 4; ++i)
                    b.append(char(s >> (8 * (little ? i : 3 - i))));
            Fixture f(b, little);
            float got[3];
            ASSERT_EQ(f.Codec().ReadFloats(got, 3), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(got[i], values[i]);
        }
        {
            const double values[2] = {-0.1, 6.02e23};
            QByteArray b;
            for (double v : values) {
                std::uint64_t u;
                std::memcpy(&u, &v, 8);
                for (int i = 0; i < 8; ++i)
                    b.append(char(u >> (8 * (little ? i : 7 - i))));
            }
            Fixture f(b, little);
            double got[2];
            ASSERT_EQ(f.Codec().ReadDoubles(got, 2), 2);
            EXPECT_EQ(got[0], values[0]);
            EXPECT_EQ(got[1], values[1]);
        }
    }
}

TEST(TiffCodec, ShortReadsSwapOnlyWholeElements)
{
    Fixture f(Bytes({1, 2, 3, 4, 5, 6, 7}), false);
    std::uint32_t d[4] = {0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA};
    EXPECT_EQ(f.Codec().ReadDwords(d, 4), 1);
    EXPECT_EQ(d[0], 0x01020304u);
    // The partial element keeps its bytes as they came.
    EXPECT_EQ(d[1], 0xAA070605u);
    EXPECT_EQ(d[2], 0xAAAAAAAAu);
    // At the end nothing is left.
    EXPECT_EQ(f.Codec().ReadDwords(d, 4), 0);

    Fixture g(Bytes({9, 9}), false);
    std::uint16_t w = 0x5555;
    EXPECT_EQ(g.Codec().ReadWords(&w, 0), 0);
    EXPECT_EQ(w, 0x5555);
    EXPECT_EQ(g.buffer.pos(), 0);
}

TEST(TiffCodec, FillOrderTwoReversesTheBitsOfEveryByte)
{
    for (int i = 0; i < 256; ++i) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            reversed |= ((i >> bit) & 1) << (7 - bit);
        ASSERT_EQ(Codecs::kBitReversal[std::size_t(i)], reversed);
        ASSERT_EQ(Codecs::kBitIdentity[std::size_t(i)], i);
    }
    QByteArray data;
    for (int i = 0; i < 256; ++i)
        data.append(char(i));
    for (std::uint32_t order : {1u, 2u}) {
        Fixture f(data, true);
        f.tiff->fillOrder = order;
        std::uint8_t got[256];
        ASSERT_EQ(f.Codec().ReadBytes(got, 256), 256);
        EXPECT_EQ(f.Codec().reverseBits, order == 2);
        EXPECT_EQ(got[1], order == 2 ? 0x80 : 0x01);
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(got[i], (order == 2 ? Codecs::kBitReversal : Codecs::kBitIdentity)[std::size_t(i)]);
    }
    // Reversal comes before the byte swap of typed reads: the bytes 0x01,
    // 0x02 of an "MM" file with FillOrder 2 read as 0x8040.
    Fixture f(Bytes({1, 2}), false);
    f.tiff->fillOrder = 2;
    std::uint16_t w = 0;
    ASSERT_EQ(f.Codec().ReadWords(&w, 1), 1);
    EXPECT_EQ(w, 0x8040);
}

TEST(TiffCodec, WritesLeaveTheCallersSamplesAndFollowTheByteOrder)
{
    for (bool little : {true, false}) {
        Fixture f(QByteArray(), little);
        const std::uint16_t words[2] = {0x1234, 0xABCD};
        const std::uint32_t dwords[1] = {0x01020304};
        const double doubles[1] = {1.0};
        EXPECT_EQ(f.Codec().WriteWords(words, 2), 4);
        EXPECT_EQ(f.Codec().WriteDwords(dwords, 1), 4);
        EXPECT_EQ(f.Codec().WriteDoubles(doubles, 1), 8);
        EXPECT_EQ(words[0], 0x1234);
        EXPECT_EQ(dwords[0], 0x01020304u);
        const QByteArray expected = little ? Bytes({0x34, 0x12, 0xCD, 0xAB, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F})
                                           : Bytes({0x12, 0x34, 0xAB, 0xCD, 1, 2, 3, 4, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(f.buffer.data(), expected);
        EXPECT_EQ(f.Codec().Finish(), 0);
        EXPECT_EQ(f.Codec().ReservedValue(), 0);
    }
}

// A compression codec only produces bytes; every typed read of the base is
// built on them, so its output gets the byte order too.
class CountingCodec : public TiffCodec {
public:
    using TiffCodec::TiffCodec;
    std::int64_t ReadBytes(void* buffer, std::int32_t count) override
    {
        auto* b = static_cast<std::uint8_t*>(buffer);
        for (std::int32_t i = 0; i < count; ++i)
            b[i] = std::uint8_t(next++);
        return count;
    }
    int next = 1;
};

TEST(TiffCodec, TypedReadsRunThroughTheByteSlot)
{
    Fixture f(QByteArray(), false);
    CountingCodec codec(f.tiff.get());
    std::uint16_t w[2];
    ASSERT_EQ(codec.ReadWords(w, 2), 2);
    EXPECT_EQ(w[0], 0x0102);
    EXPECT_EQ(w[1], 0x0304);
}

TEST(TiffCodec, BlockGeometryComesFromTheDirectory)
{
    struct Row {
        bool tiled;
        std::uint32_t planar, samples, bits;
        std::uint32_t rows, width, rowBytes;
    };
    // Image 5 x 3, strips of 3 rows; tiles 32 x 16.
    const Row rows[] = {
        {false, 1, 3, 8, 3, 5, 15}, {false, 2, 3, 8, 3, 5, 5},   {false, 1, 1, 1, 3, 5, 1},
        {false, 1, 3, 12, 3, 5, 23}, {true, 1, 4, 16, 16, 32, 256}, {true, 2, 4, 3, 16, 32, 12},
    };
    for (const Row& r : rows) {
        Fixture f(QByteArray(), true);
        f.tiff->tiled = r.tiled;
        f.tiff->tileWidth = r.tiled ? 32 : 0;
        f.tiff->tileLength = r.tiled ? 16 : 0;
        f.tiff->planarConfig = r.planar;
        f.tiff->samplesPerPixel = r.samples;
        f.tiff->bitsPerSample = r.bits;
        TiffCodec codec(f.tiff.get());
        EXPECT_EQ(codec.blockRows, r.rows);
        EXPECT_EQ(codec.blockWidth, r.width);
        EXPECT_EQ(codec.rowBytes, r.rowBytes);
        EXPECT_EQ(codec.samplesPerPixel, r.samples);
        EXPECT_EQ(codec.bitsPerSample, r.bits);
        EXPECT_EQ(f.tiff->tiled ? f.tiff->RawTileBytes() : f.tiff->RawRowBytes(),
                  std::int64_t(r.rowBytes) * (r.tiled ? 16 : 1));
    }
}

QString Refusal(TiffFileStruct& tiff, bool read)
{
    try {
        if (read) {
            DataStorage::PixelPlane plane;
            tiff.ReadScaled(plane, 1, nullptr);
        } else {
            tiff.SetupCodec();
        }
    } catch (const FileFormatError& e) {
        return e.Message();
    }
    return {};
}

TEST(TiffCodecChoice, UncompressedDataGetsTheBaseCodecTheFloatingPointPredictorOnlyFloats)
{
    Fixture f(QByteArray(), true);
    EXPECT_EQ(Refusal(*f.tiff, false), QString());
    EXPECT_NE(std::dynamic_pointer_cast<TiffCodec>(f.tiff->GetCodec()), nullptr);

    // The floating-point predictor is taken on floating-point samples of
    // 16, 24, 32 and 64 bits (as libtiff takes it), refused on the others.
    struct Row {
        std::uint32_t compression, photometric, predictor, sampleFormat, bits;
        const char* message;
    };
    const Row rows[] = {
        {1, 1, 3, 1, 8, "Unsupported compression: Floating point predictor"},
        {8, 1, 3, 1, 8, "Unsupported compression: Floating point predictor"},
        {8, 1, 3, 1, 32, "Unsupported compression: Floating point predictor"},
        {5, 1, 3, 3, 8, "Unsupported compression: Floating point predictor"},
        {5, 1, 3, 3, 12, "Unsupported compression: Floating point predictor"},
        {8, 1, 3, 3, 16, ""},
        {8, 1, 3, 3, 24, ""},
        {5, 1, 3, 3, 32, ""},
        {1, 1, 3, 3, 64, ""},
    };
    for (const Row& r : rows) {
        Fixture g(QByteArray(), true);
        g.tiff->compression = r.compression;
        g.tiff->photometric = r.photometric;
        g.tiff->predictor = r.predictor;
        g.tiff->sampleFormat = r.sampleFormat;
        g.tiff->bitsPerSample = r.bits;
        EXPECT_EQ(Refusal(*g.tiff, false), QString::fromLatin1(r.message)) << r.compression << " " << r.bits;
        if (*r.message)
            EXPECT_EQ(Refusal(*g.tiff, true), QString::fromLatin1(r.message));
    }
}

TEST(TiffCodecChoice, DispatcherRefusesColourSpacesAndDepthsWithoutReader)
{
    struct Row {
        std::uint32_t photometric, bits;
        const char* message;
    };
    const Row rows[] = {
        {9, 8, "Unsupported color space!"},      {32803, 8, "Unsupported color space!"},
        {1, 20, "Unsupported bit depth!"},       {1, 17, "Unsupported bit depth!"},
        {2, 48, "Unsupported bit depth!"},       {2, 63, "Unsupported bit depth!"},
    };
    for (const Row& r : rows) {
        Fixture f(QByteArray(), true);
        f.tiff->photometric = r.photometric;
        f.tiff->bitsPerSample = r.bits;
        f.tiff->samplesPerPixel = 3;
        EXPECT_EQ(Refusal(*f.tiff, true), QString::fromLatin1(r.message)) << r.photometric << " " << r.bits;
    }
}

} // namespace
