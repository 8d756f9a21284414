// The preview read through an explicit grid, and the load that uses it: a
// grid of every r-th pixel gives the default preview byte for byte, any
// grid (repeated rows and columns included) gives the full plane's pixels
// at its points on one thread and on the pool; the load's document
// thumbnail, sampled straight from the strips, is the one the default
// preview and planeThumbnail's reduction give; and a file loaded through
// its mapping gives what the same file read through a plain device gives,
// damaged files included (same answer, same error text, same position).
// Fixtures are written by libtiff (test only).

#include "PooledTestSupport.h"
#include "TiffFixtureWriter.h"

#include "document/fileformat/framework/SaveConversion.h"
#include "document/fileformat/metadata/MetadataTree.h"
#include "document/fileformat/tiff/FileFormatTiff.h"
#include "document/fileformat/tiff/TiffFileStruct.h"
#include "document/fileformat/tiff/TiffPreview.h"

#include "cmm/profile/Profile.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/plane/PlaneImage.h"
#include "document/layers/MetaData.h"

#include "support/OfflineApplication.h"
#include "support/QtAppEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document::FileFormat;

namespace {

struct ApplicationName {
    static constexpr const char* value = "TiffPreviewGridTest";
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<TestSupport::OfflineApplication<ApplicationName>>("doc_tiffpreviewgrid_test"));

struct Case {
    const char* name;
    TiffFixture::FileSetup setup;
    unsigned threads = 1;
};

TiffFixture::FileSetup Setup(std::uint32_t w, std::uint32_t h, std::uint32_t bits, std::uint32_t samples,
                             std::uint16_t photometric, std::uint32_t rows)
{
    TiffFixture::FileSetup s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    s.samples = samples;
    s.photometric = photometric;
    s.rowsPerStrip = rows;
    return s;
}

// Every case's preview is larger than twice the thumbnail, so that the
// thumbnail takes planeThumbnail's reduction (r = 2 or 4; 513 wide reduces
// to 512, 2 rows stay 2).
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    cases.push_back({"rgb8", Setup(1100, 301, 8, 3, 2, 16)});
    {
        Case c{"rgba8OddStrips", Setup(1031, 97, 8, 4, 2, 7)};
        c.setup.extra = 1;
        cases.push_back(c);
    }
    cases.push_back({"rgb16Wide", Setup(2049, 45, 16, 3, 2, 5)});
    cases.push_back({"gray12", Setup(1025, 260, 12, 1, 1, 9)});
    cases.push_back({"minIsWhite1", Setup(1100, 100, 1, 1, 0, 13)});
    cases.push_back({"thin", Setup(1100, 3, 8, 3, 2, 1)});
    {
        Case c{"rgb8Lzw", Setup(1100, 300, 8, 3, 2, 8)};
        c.setup.compression = 5;
        cases.push_back(c);
        c.name = "rgb8LzwPool";
        c.threads = 4;
        cases.push_back(c);
    }
    {
        Case c{"planar8", Setup(1100, 120, 8, 3, 2, 10)};
        c.setup.planar = true;
        cases.push_back(c);
    }
    {
        Case c{"palette8", Setup(1100, 50, 8, 1, 3, 6)};
        for (int k = 0; k < 3 * 256; ++k)
            c.setup.colorMap.push_back(std::uint16_t((k * 2654435761u) >> 16));
        cases.push_back(c);
    }
    {
        Case c{"float32", Setup(1100, 40, 32, 3, 2, 4)};
        c.setup.isFloat = true;
        cases.push_back(c);
    }
    {
        Case c{"tiles16", Setup(1100, 300, 16, 3, 2, 0)};
        c.setup.tileWidth = 64;
        c.setup.tileLength = 32;
        cases.push_back(c);
    }
    return cases;
}

// Edge-biased seeded samples: zero, full scale (for floats also 1, NaN and
// the infinities) and random codes.
TiffFixture::Values Samples(const TiffFixture::FileSetup& s, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const std::uint64_t full = TiffFixture::Mask(s.bits);
    TiffFixture::Values v(std::size_t(s.width) * s.height * s.samples);
    for (std::uint64_t& x : v) {
        const std::uint32_t pick = random() % 16;
        if (s.isFloat) {
            const float specials[] = {0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity()};
            float f = pick < 5 ? specials[pick] : float(random() % 100000) / 65536.0f;
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            x = bits;
        } else {
            x = pick == 0 ? 0 : pick == 1 ? full : random() & full;
        }
    }
    return v;
}

QByteArray File(const Case& c) { return TiffFixture::Write(c.setup, Samples(c.setup, 7 + c.setup.width)); }

using PooledTest::Dump;

// The structure of a file over a buffer, directories decoded.
struct Opened {
    QByteArray bytes;
    QBuffer buffer;
    ContainerNodePtr tree = MakeContainerNode();
    std::unique_ptr<TiffFileStruct> tiff;
    explicit Opened(const QByteArray& file) : bytes(file), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer);
        if (!tiff->ReadDirectories(tree))
            ADD_FAILURE() << "directories refused";
    }
};

// Pixel (x, y) of every channel, as bytes.
std::vector<std::uint8_t> Pixel(const DataStorage::PixelPlane& plane, int x, int y)
{
    std::vector<std::uint8_t> out;
    for (int id = 1; id < DataStorage::PixelPlane::MaxChannels; ++id)
        if (const DataStorage::DataChannel* channel = plane.channel(ChannelId(id))) {
            std::uint8_t sample[8] = {};
            DataStorage::getData(*channel, IRect(x, y, x + 1, y + 1), sample, unsigned(channel->elementSize()));
            out.insert(out.end(), sample, sample + channel->elementSize());
        }
    return out;
}

TEST(TiffPreviewGrid, EveryRthPixelIsTheDefaultPreview)
{
    for (const Case& c : Cases()) {
        if (c.setup.tiled())
            continue;
        SCOPED_TRACE(c.name);
        const PooledTest::Threads threads(c.threads);
        const QByteArray file = File(c);
        Opened plain(file);
        DataStorage::PixelPlane image, preview;
        plain.tiff->ReadWithPreview(image, preview, 512, nullptr);
        const std::uint32_t r = TiffPreviewReduction(c.setup.width, c.setup.height, 512);
        TiffPreviewGrid grid;
        for (std::uint32_t x = 0; x < c.setup.width; x += r)
            grid.columns.push_back(x);
        for (std::uint32_t y = 0; y < c.setup.height; y += r)
            grid.rows.push_back(y);
        Opened gridded(file);
        DataStorage::PixelPlane gridImage, gridPreview;
        gridded.tiff->ReadWithPreview(gridImage, gridPreview, 512, nullptr, &grid);
        EXPECT_TRUE(PooledTest::DumpPlane(image) == PooledTest::DumpPlane(gridImage));
        EXPECT_TRUE(PooledTest::DumpPlane(preview) == PooledTest::DumpPlane(gridPreview));
    }
}

TEST(TiffPreviewGrid, AnyGridTakesTheFullPlanesPixels)
{
    for (const Case& c : Cases()) {
        if (c.setup.tiled())
            continue;
        SCOPED_TRACE(c.name);
        const PooledTest::Threads threads(c.threads);
        // Repeated and skipped columns and rows, the first and last included.
        TiffPreviewGrid grid;
        for (std::uint32_t x : {0u, 0u, 1u, 5u, 6u, 6u, 6u, 300u, c.setup.width - 2, c.setup.width - 1,
                                c.setup.width - 1})
            grid.columns.push_back(x);
        std::mt19937 random(c.setup.height);
        for (std::uint32_t y = 0; y < c.setup.height; ++y)
            for (std::uint32_t k = random() % 4; k < 2; ++k)
                grid.rows.push_back(y);
        grid.rows.push_back(c.setup.height - 1);
        const QByteArray file = File(c);
        Opened opened(file);
        DataStorage::PixelPlane image, preview;
        opened.tiff->ReadWithPreview(image, preview, 512, nullptr, &grid);
        ASSERT_EQ(preview.width(), int(grid.columns.size()));
        ASSERT_EQ(preview.height(), int(grid.rows.size()));
        for (std::size_t j = 0; j < grid.rows.size(); ++j)
            for (std::size_t i = 0; i < grid.columns.size(); ++i)
                ASSERT_EQ(Pixel(preview, int(i), int(j)), Pixel(image, int(grid.columns[i]), int(grid.rows[j])))
                    << i << ", " << j;
    }
}

// A device over a file that is no QFile: read as it is, never mapped.
class PlainDevice : public QIODevice {
public:
    explicit PlainDevice(QFile& file) : file_(file) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    qint64 size() const override { return file_.size(); }
    bool seek(qint64 position) override { return QIODevice::seek(position) && file_.seek(position); }

protected:
    qint64 readData(char* data, qint64 n) override { return file_.read(data, n); }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile& file_;
};

struct Loaded {
    bool ok = false;
    QString error;
    qint64 position = 0;
    Dump plane;
    QImage thumbnail;
};

Loaded LoadThrough(QIODevice& device)
{
    FileFormatTiff format;
    Loaded out;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    Document::MetaData::ptr_t metaData(new Document::MetaData);
    out.ok = format.LoadPlane(&device, plane, profile, metaData, &out.thumbnail, nullptr);
    out.error = format.ErrorText();
    out.position = device.pos();
    out.plane = PooledTest::DumpPlane(plane);
    return out;
}

std::pair<Loaded, Loaded> LoadBothWays(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.path() + "/grid.tif";
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            ADD_FAILURE() << "fixture not written";
    }
    QFile mappedFile(path);
    QFile plainFile(path);
    plainFile.open(QIODevice::ReadOnly);
    PlainDevice plain(plainFile);
    return {LoadThrough(mappedFile), LoadThrough(plain)};
}

TEST(TiffPreviewGrid, LoadThumbnailIsThePreviewRoutes)
{
    const QTemporaryDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const PooledTest::Threads threads(c.threads);
        const QByteArray file = File(c);
        // The route the load took before: the default preview, reduced by
        // planeThumbnail.
        Opened opened(file);
        ProfileRef profile;
        ReadTiffIccProfile(opened.tree, profile);
        ReplaceVirtualProfile(profile, opened.tiff->ColorSpaceId());
        DataStorage::PixelPlane image, preview;
        opened.tiff->ReadWithPreview(image, preview, 512, nullptr);
        preview.setProfile(profile);
        QImage expected;
        DataStorage::planeThumbnail(expected, preview, 256);

        const auto [mapped, plain] = LoadBothWays(dir, file);
        ASSERT_TRUE(mapped.ok) << mapped.error.toStdString();
        EXPECT_TRUE(mapped.plane == PooledTest::DumpPlane(image));
        EXPECT_FALSE(mapped.thumbnail.isNull());
        EXPECT_EQ(mapped.thumbnail, expected);
        EXPECT_TRUE(plain.ok);
        EXPECT_TRUE(plain.plane == mapped.plane);
        EXPECT_EQ(plain.thumbnail, mapped.thumbnail);
        // A plain device is never decoded on the pool, so where its reads
        // stop is only comparable on one thread.
        if (c.threads == 1)
            EXPECT_EQ(plain.position, mapped.position);
    }
}

TEST(TiffPreviewGrid, DamagedFilesFailAlikeMappedAndPlain)
{
    const QTemporaryDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const QByteArray file = File(c);
        // Cut inside the pixels, inside the directory (libtiff writes it
        // last), and after the header.
        std::vector<QByteArray> damaged = {file.left(file.size() * 3 / 5), file.left(file.size() - 20),
                                           file.left(8)};
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(i);
            const auto [mapped, plain] = LoadBothWays(dir, damaged[i]);
            EXPECT_EQ(mapped.ok, plain.ok);
            EXPECT_EQ(mapped.error.toStdString(), plain.error.toStdString());
            EXPECT_EQ(mapped.position, plain.position);
            EXPECT_TRUE(mapped.plane == plain.plane);
            EXPECT_EQ(mapped.thumbnail, plain.thumbnail);
        }
    }
}

} // namespace
