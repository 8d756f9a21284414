// Strips and tiles decoded on the worker pool: every sample of the direct
// reader (full and reduced), the preview reader and the format's load is
// the same for 1, 2, 4 and 15 threads over compressed, striped and tiled,
// chunky and planar files of 8, 12, 16 and 32 bits; a damaged strip or tile
// in the middle fails with the same error and leaves the same rows behind;
// a cancel stops at the same step. Fixtures are written by libtiff (test
// only).

#include "PooledTestSupport.h"
#include "TiffDirectTestSupport.h"
#include "TiffFixtureWriter.h"

#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/OrderedBlocks.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/FileFormatTiff.h"
#include "document/fileformat/tiff/TiffFileStruct.h"

#include "cmm/profile/Profile.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/JobsPoolImpl.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/layers/MetaData.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

struct ApplicationName {
    static constexpr const char* value = "TiffDirectPooledTest";
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<TestSupport::OfflineApplication<ApplicationName>>("doc_tiffdirectpooled_test"));

using PooledTest::kThreadCounts;
using PooledTest::Threads;

using PooledTest::Dump;
using PooledTest::DumpPlane;

// Samples biased to the ends of their range: 0, full scale, and values
// near both, the rest uniform (floats: their bit patterns, in [0, 1]).
TiffFixture::Values MakeValues(const TiffFixture::FileSetup& s, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const std::uint64_t top = TiffFixture::Mask(s.bits);
    TiffFixture::Values v(std::size_t(s.width) * s.height * s.samples);
    for (auto& x : v) {
        const std::uint32_t pick = random() % 8;
        if (s.isFloat) {
            const float f = pick == 0 ? 0.0f : pick == 1 ? 1.0f : float(random() % 1000) / 999.0f;
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            x = bits;
        } else {
            x = pick == 0 ? 0 : pick == 1 ? top : pick == 2 ? top - 1 : pick == 3 ? 1 : (random() & top);
        }
    }
    return v;
}

struct Case {
    const char* name;
    std::uint32_t bits;
    bool isFloat;
    std::uint32_t samples;
    std::uint16_t photometric;
    bool planar;
    std::uint32_t extra;
    std::uint32_t rowsPerStrip;
    std::uint32_t tile; // side of square tiles; 0 for strips
    std::uint16_t compression;
    std::uint16_t predictor;
    bool bigEndian;
    bool pooled; // the reads go to the pool
    int jpegTablesMode = -1;
    std::uint16_t ycbcrH = 0;
    std::uint16_t ycbcrV = 0;
};

const Case kCases[] = {
    {"lzw_rgb8_strips3_pred", 8, false, 3, PHOTOMETRIC_RGB, false, 0, 3, 0, COMPRESSION_LZW, 2, false, true},
    {"deflate_rgba16_strips16_mm", 16, false, 4, PHOTOMETRIC_RGB, false, 1, 16, 0, COMPRESSION_ADOBE_DEFLATE, 2,
     true, true},
    {"packbits_gray8_strips1", 8, false, 1, PHOTOMETRIC_MINISBLACK, false, 0, 1, 0, COMPRESSION_PACKBITS, 1, false,
     true},
    // Uncompressed blocks are a copy: they stay on the calling thread.
    {"none_rgbfloat_strips7", 32, true, 3, PHOTOMETRIC_RGB, false, 0, 7, 0, COMPRESSION_NONE, 1, false, false},
    {"none_gray12_strips5", 12, false, 1, PHOTOMETRIC_MINISBLACK, false, 0, 5, 0, COMPRESSION_NONE, 1, false, false},
    {"lzw_gray12_strips5", 12, false, 1, PHOTOMETRIC_MINISBLACK, false, 0, 5, 0, COMPRESSION_LZW, 1, false, true},
    {"deflate_rgbfloat_strips7", 32, true, 3, PHOTOMETRIC_RGB, false, 0, 7, 0, COMPRESSION_ADOBE_DEFLATE, 1, false,
     true},
    {"lzw_rgb16_planar_strips10", 16, false, 3, PHOTOMETRIC_RGB, true, 0, 10, 0, COMPRESSION_LZW, 2, false, true},
    {"deflate_white8_strips100", 8, false, 1, PHOTOMETRIC_MINISWHITE, false, 0, 100, 0, COMPRESSION_ADOBE_DEFLATE, 1,
     false, true},
    {"deflate_rgb8_tiles16", 8, false, 3, PHOTOMETRIC_RGB, false, 0, 0, 16, COMPRESSION_ADOBE_DEFLATE, 2, false, true},
    {"lzw_rgba16_planar_tiles32_mm", 16, false, 4, PHOTOMETRIC_RGB, true, 1, 0, 32, COMPRESSION_LZW, 1, true, true},
    {"deflate_grayfloat_tiles16_fpred", 32, true, 1, PHOTOMETRIC_MINISBLACK, false, 0, 0, 16,
     COMPRESSION_ADOBE_DEFLATE, 3, false, true},
    {"packbits_cmyk8_planar_tiles16", 8, false, 4, PHOTOMETRIC_SEPARATED, true, 0, 0, 16, COMPRESSION_PACKBITS, 1,
     false, true},
    {"none_rgb16_tiles48", 16, false, 3, PHOTOMETRIC_RGB, false, 0, 0, 48, COMPRESSION_NONE, 1, false, false},
    // JPEG strips may lean on the tables and frame of earlier strips: each
    // block starts from the state the headers before it leave.
    {"jpeg_rgb8_strips16", 8, false, 3, PHOTOMETRIC_RGB, false, 0, 16, 0, COMPRESSION_JPEG, 1, false, true},
    {"jpeg_gray8_tiles16", 8, false, 1, PHOTOMETRIC_MINISBLACK, false, 0, 0, 16, COMPRESSION_JPEG, 1, false, true},
    {"jpeg_ycbcr420_strips16_own_tables", 8, false, 3, PHOTOMETRIC_RGB, false, 0, 16, 0, COMPRESSION_JPEG, 1, false,
     true, 0, 2, 2},
    {"jpeg_ycbcr420_tiles16", 8, false, 3, PHOTOMETRIC_RGB, false, 0, 0, 16, COMPRESSION_JPEG, 1, false, true, -1, 2,
     2},
    {"jpeg_ycbcr422_strips8", 8, false, 3, PHOTOMETRIC_RGB, false, 0, 8, 0, COMPRESSION_JPEG, 1, false, true, -1, 2,
     1},
};
constexpr std::size_t kJpegStrips = 14;
constexpr std::size_t kJpegOwnTables = 16;

constexpr std::uint32_t kWidth = 157;
constexpr std::uint32_t kHeight = 203;

TiffFixture::FileSetup SetupOf(const Case& c)
{
    TiffFixture::FileSetup s;
    s.width = kWidth;
    s.height = kHeight;
    s.bits = c.bits;
    s.isFloat = c.isFloat;
    s.samples = c.samples;
    s.photometric = c.photometric;
    s.planar = c.planar;
    s.extra = c.extra;
    s.rowsPerStrip = c.rowsPerStrip;
    s.tileWidth = c.tile;
    s.tileLength = c.tile;
    s.compression = c.compression;
    s.predictor = c.predictor;
    s.bigEndian = c.bigEndian;
    s.jpegTablesMode = c.jpegTablesMode;
    s.ycbcrH = c.ycbcrH;
    s.ycbcrV = c.ycbcrV;
    return s;
}

QByteArray Fixture(const Case& c)
{
    const TiffFixture::FileSetup s = SetupOf(c);
    return TiffFixture::Write(s, MakeValues(s, 17u + c.bits));
}

// What one read gives: the planes, or the error and the planes it left.
struct Outcome {
    std::string error;
    Dump image;
    Dump preview;
    int done = 0;
    bool operator==(const Outcome& o) const
    {
        return error == o.error && image == o.image && preview == o.preview && done == o.done;
    }
};

enum class Read { Full, Reduced3, Preview };

using TiffDirectTest::CountingProgress;

Outcome Decode(const QByteArray& bytes, Read read, int cancelAfter = 0)
{
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&device);
    Outcome o;
    if (!tiff.ReadDirectories(MakeContainerNode())) {
        o.error = "directory refused";
        return o;
    }
    CountingProgress progress(cancelAfter);
    DataStorage::PixelPlane image, preview;
    try {
        if (read == Read::Preview)
            tiff.ReadWithPreview(image, preview, 40, &progress);
        else
            tiff.ReadScaled(image, read == Read::Full ? 1 : 3, &progress);
    } catch (const FileFormatError& e) {
        o.error = e.Message().toStdString();
    }
    o.image = DumpPlane(image);
    o.preview = DumpPlane(preview);
    o.done = progress.steps;
    return o;
}

TEST(TiffDirectPooled, EveryReadGivesTheSamePlanesForAnyThreadCount)
{
    for (const Case& c : kCases) {
        const QByteArray bytes = Fixture(c);
        for (const Read read : {Read::Full, Read::Reduced3, Read::Preview}) {
            SCOPED_TRACE(std::string(c.name) + " read " + std::to_string(int(read)));
            Outcome reference;
            {
                const Threads one(1);
                reference = Decode(bytes, read);
            }
            ASSERT_EQ(reference.error, "");
            ASSERT_EQ(reference.image.width, read == Read::Reduced3 ? int(kWidth + 2) / 3 : int(kWidth));
            for (const unsigned n : kThreadCounts) {
                const Threads threads(n);
                const std::uint64_t before = OrderedBlockRunsForTests();
                const Outcome pooled = Decode(bytes, read);
                EXPECT_TRUE(pooled == reference) << n << " threads";
                // The preview of planar data is sampled from rows read back
                // from the plane: that read stays on the calling thread. (A
                // reduced read of these strips may be a single block.)
                const bool expectPool = c.pooled && !(read == Read::Preview && c.planar);
                if (read != Read::Reduced3)
                    EXPECT_EQ(OrderedBlockRunsForTests() > before, expectPool) << n << " threads";
            }
        }
    }
}

// The offsets list entry of block i, found through our own directory walk.
std::uint32_t BlockOffset(const QByteArray& bytes, std::size_t i)
{
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&device);
    EXPECT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
    return i < tiff.blockOffsets.size() ? tiff.blockOffsets[i] : 0;
}

TEST(TiffDirectPooled, ADamagedBlockInTheMiddleFailsAsOnOneThread)
{
    // A deflate block whose stream header is broken, and an LZW block that
    // ends in the middle (its codes cut off by a clear-and-end): the first
    // failing block in file order decides, and the blocks before it stay.
    struct Damage {
        const Case* c;
        std::size_t block;
    } const damages[] = {{&kCases[1], 6}, {&kCases[9], 40}, {&kCases[0], 30}, {&kCases[10], 70}, {&kCases[5], 20}};
    for (const Damage& d : damages) {
        QByteArray bytes = Fixture(*d.c);
        const std::uint32_t at = BlockOffset(bytes, d.block);
        ASSERT_GT(at, 0u);
        if (d.c->compression == COMPRESSION_LZW) {
            // Clear code then end-of-information, most significant bit first.
            bytes[int(at)] = char(0x80);
            bytes[int(at) + 1] = char(0x40);
            bytes[int(at) + 2] = char(0x40);
        } else {
            bytes[int(at)] = 0;
            bytes[int(at) + 1] = 0;
        }
        // And a second damaged block later on, which must not win.
        const std::uint32_t later = BlockOffset(bytes, d.block + 5);
        bytes[int(later)] = 0;
        bytes[int(later) + 1] = 0;
        for (const Read read : {Read::Full, Read::Reduced3, Read::Preview}) {
            SCOPED_TRACE(std::string(d.c->name) + " block " + std::to_string(d.block) + " read " +
                         std::to_string(int(read)));
            Outcome reference;
            {
                const Threads one(1);
                reference = Decode(bytes, read);
            }
            EXPECT_NE(reference.error, "");
            for (const unsigned n : kThreadCounts) {
                const Threads threads(n);
                EXPECT_TRUE(Decode(bytes, read) == reference) << n << " threads";
            }
        }
        // The format's load reports it as the one-thread load does.
        auto load = [&] {
            QByteArray copy = bytes;
            QBuffer device(&copy);
            device.open(QIODevice::ReadOnly);
            FileFormatTiff format;
            DataStorage::PixelPlane plane;
            ProfileRef profile;
            Document::MetaData::ptr_t metaData(new Document::MetaData);
            EXPECT_FALSE(format.LoadPlane(&device, plane, profile, metaData, nullptr, nullptr));
            return format.ErrorText().toStdString();
        };
        std::string one;
        {
            const Threads single(1);
            one = load();
        }
        EXPECT_FALSE(one.empty());
        for (const unsigned n : kThreadCounts) {
            const Threads threads(n);
            EXPECT_EQ(load(), one) << d.c->name << " " << n << " threads";
        }
    }
}

TEST(TiffDirectPooled, ACancelStopsAtTheSameStep)
{
    for (const Case* c : {&kCases[0], &kCases[7], &kCases[9], &kCases[10], &kCases[kJpegStrips]}) {
        const QByteArray bytes = Fixture(*c);
        for (const Read read : {Read::Full, Read::Preview})
            for (const int after : {1, 3, 40}) {
                SCOPED_TRACE(std::string(c->name) + " after " + std::to_string(after));
                Outcome reference;
                {
                    const Threads one(1);
                    reference = Decode(bytes, read, after);
                }
                EXPECT_EQ(reference.error, "Canceled by user");
                for (const unsigned n : kThreadCounts) {
                    const Threads threads(n);
                    EXPECT_TRUE(Decode(bytes, read, after) == reference) << n << " threads";
                }
            }
    }
}

// The marker segments of a JPEG block's header up to its scan: marker,
// position of the marker's second byte, and of the segment's payload.
struct Segment {
    std::uint8_t marker;
    int at;
    int payload;
    int length;
};
std::vector<Segment> HeaderSegments(const QByteArray& bytes, std::uint32_t offset)
{
    std::vector<Segment> segments;
    int p = int(offset);
    if (std::uint8_t(bytes[p]) != 0xFF || std::uint8_t(bytes[p + 1]) != 0xD8)
        return segments;
    p += 2;
    while (p + 4 <= bytes.size() && std::uint8_t(bytes[p]) == 0xFF) {
        const std::uint8_t marker = std::uint8_t(bytes[p + 1]);
        const int length = std::uint8_t(bytes[p + 2]) << 8 | std::uint8_t(bytes[p + 3]);
        segments.push_back({marker, p + 1, p + 4, length - 2});
        if (marker == 0xDA)
            break;
        p += 2 + length;
    }
    return segments;
}

// Blocks that lean on the headers before them: from block 1 on, the
// quantisation tables and the frame are renamed into segments the decoder
// skips, except in block `changed`, whose quantisation tables are raised and
// which later blocks then decode with. The Huffman tables stay: libtiff
// optimises them block by block, so one block's data is damaged data under
// another's tables.
QByteArray CarryFixture(const Case& c, std::size_t changed)
{
    QByteArray bytes = Fixture(c);
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&device);
    EXPECT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
    for (std::size_t b = 1; b < tiff.blockOffsets.size(); ++b) {
        const std::vector<Segment> segments = HeaderSegments(bytes, tiff.blockOffsets[b]);
        EXPECT_FALSE(segments.empty());
        for (const Segment& seg : segments) {
            if (b == changed) {
                if (seg.marker == 0xDB)
                    for (int i = 0; i < seg.length; i += 65)
                        for (int k = 1; k <= 64; ++k) {
                            const int v = std::uint8_t(bytes[seg.payload + i + k]);
                            bytes[seg.payload + i + k] = char(std::min(255, v + 1 + k % 5));
                        }
            } else if (seg.marker == 0xDB || seg.marker == 0xC0) {
                bytes[seg.at] = char(0xEF);
            }
        }
    }
    return bytes;
}

TEST(TiffDirectPooled, JpegBlocksDecodeWithTheTablesAndFrameOfTheHeadersBeforeThem)
{
    // Strips of 16 rows (pooled blocks of 4 strips) and tiles of 16
    // (pooled blocks of 64 tiles): the changed strip or tile sits inside a
    // pooled block, so that the one after it must start from its tables.
    Case tiles = kCases[kJpegOwnTables];
    tiles.rowsPerStrip = 0;
    tiles.tile = 16;
    tiles.ycbcrV = 1;
    tiles.name = "jpeg_ycbcr422_tiles16_own_tables";
    const struct {
        const Case* c;
        std::size_t changed;
    } fixtures[] = {{&kCases[kJpegOwnTables], 5}, {&tiles, 40}};
    for (const auto& f : fixtures) {
        const QByteArray bytes = CarryFixture(*f.c, f.changed);
        for (const Read read : {Read::Full, Read::Reduced3, Read::Preview}) {
            SCOPED_TRACE(std::string(f.c->name) + " read " + std::to_string(int(read)));
            Outcome reference;
            {
                const Threads one(1);
                reference = Decode(bytes, read);
            }
            ASSERT_EQ(reference.error, "");
            for (const unsigned n : kThreadCounts) {
                const Threads threads(n);
                const std::uint64_t before = OrderedBlockRunsForTests();
                EXPECT_TRUE(Decode(bytes, read) == reference) << n << " threads";
                EXPECT_GT(OrderedBlockRunsForTests(), before) << n << " threads";
            }
        }
    }
}

TEST(TiffDirectPooled, ADamagedJpegBlockFailsAsOnOneThread)
{
    // A frame of a coding process the decoder does not take in block 6, a
    // second one in block 30 that must not win; and blocks leaning on the
    // tables before them, of which block 9 lost its scan header.
    for (const std::size_t which : {kJpegStrips, kJpegOwnTables}) {
        const Case& c = kCases[which];
        QByteArray bytes = which == kJpegOwnTables ? CarryFixture(c, 3) : Fixture(c);
        QByteArray copy = bytes;
        QBuffer device(&copy);
        device.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&device);
        ASSERT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
        for (const std::size_t b : {std::size_t(6), std::size_t(9)}) {
            for (const Segment& seg : HeaderSegments(bytes, tiff.blockOffsets[b]))
                if (b == 6 ? seg.marker == 0xC0 || seg.marker == 0xEF : seg.marker == 0xDA)
                    bytes[seg.at] = char(b == 6 ? 0xC2 : 0xEE);
        }
        for (const Read read : {Read::Full, Read::Reduced3, Read::Preview}) {
            SCOPED_TRACE(std::string(c.name) + " read " + std::to_string(int(read)));
            Outcome reference;
            {
                const Threads one(1);
                reference = Decode(bytes, read);
            }
            EXPECT_NE(reference.error, "");
            EXPECT_GT(reference.image.width, 0);
            for (const unsigned n : kThreadCounts) {
                const Threads threads(n);
                EXPECT_TRUE(Decode(bytes, read) == reference) << n << " threads";
            }
        }
    }
}

TEST(TiffDirectPooled, AFileOnDiskIsReadThroughItsMapping)
{
    const QByteArray bytes = Fixture(kCases[1]);
    QTemporaryDir dir;
    const QString path = dir.path() + "/pooled.tif";
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    auto read = [&] {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        TiffFileStruct tiff(&file);
        EXPECT_TRUE(tiff.ReadDirectories(MakeContainerNode()));
        DataStorage::PixelPlane plane;
        tiff.ReadScaled(plane, 1, nullptr);
        return DumpPlane(plane);
    };
    Dump reference;
    {
        const Threads one(1);
        reference = read();
    }
    const Threads threads(4);
    const std::uint64_t before = OrderedBlockRunsForTests();
    EXPECT_TRUE(read() == reference);
    EXPECT_GT(OrderedBlockRunsForTests(), before);
}

} // namespace
