// PSD files whose reading the peers decide: layered RLE files that
// ImageMagick writes (their layer section a byte short of its content)
// against ImageMagick's own reading, layers off the canvas, and channel
// data that psd-tools refuses to decode, which fail our loads.

#include "PsdLayerTestSupport.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/psd/FileFormatPSD.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"
#include "document/model/DocumentData.h"
#include "document/model/DocumentList.h"

#include "support/QtAppEnvironment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <vector>

using namespace Ilvex;
using namespace Ilvex::Document;
using namespace Ilvex::Document::FileFormat;
using PsdLayerTest::Fixture;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new TestSupport::AppEnvironment<QGuiApplication>("doc_psdpeers_test"));

struct Loaded {
    explicit Loaded(QByteArray bytes)
        : data(std::move(bytes))
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        ok = format.LoadData(&buffer, list, nullptr);
        QBuffer again(&data);
        again.open(QIODevice::ReadOnly);
        MetaData::ptr_t meta(new MetaData);
        planeOk = format.LoadPlane(&again, plane, profile, meta, nullptr, nullptr);
    }
    const DocumentData& Document() const { return *list.items.at(0).document; }
    QByteArray data;
    FileFormatPSD format;
    DocumentList list;
    DataStorage::PixelPlane plane;
    ProfileRef profile;
    bool ok = false;
    bool planeOk = false;
};

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ImageMagick's reading of image n of a file (0 the merged image, then the
// layers bottom first): its offset and its samples, as 8 or 16-bit values
// of map ("gray", "rgba", ...).
struct Magick {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<int> samples;
};

Magick MagickRead(const QString& file, int n, const char* map, int depth)
{
    Magick m;
    const QString image = file + QString("[%1]").arg(n);
    QProcess info;
    info.start("/usr/bin/convert", {image, "-format", "%X %Y %w %h", "info:"});
    EXPECT_TRUE(info.waitForFinished(60000));
    const QStringList parts = QString::fromLatin1(info.readAllStandardOutput()).split(' ');
    if (parts.size() == 4) {
        m.x = parts[0].toInt();
        m.y = parts[1].toInt();
        m.width = parts[2].toInt();
        m.height = parts[3].toInt();
    }
    QProcess raw;
    raw.start("/usr/bin/convert", {image, "-depth", QString::number(depth), "-endian", "MSB", QString(map) + ":-"});
    EXPECT_TRUE(raw.waitForFinished(60000));
    EXPECT_EQ(raw.exitCode(), 0) << raw.readAllStandardError().toStdString();
    const QByteArray bytes = raw.readAllStandardOutput();
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (int i = 0; i + depth / 8 <= bytes.size(); i += depth / 8)
        m.samples.push_back(depth == 8 ? p[i] : p[i] << 8 | p[i + 1]);
    return m;
}

// The plane's samples of ids, pixel by pixel, as integers of its type.
std::vector<int> Samples(const DataStorage::PixelPlane& plane, const std::vector<ChannelId>& ids)
{
    std::vector<int> out;
    for (int y = 0; y < plane.height(); ++y)
        for (int x = 0; x < plane.width(); ++x)
            for (ChannelId id : ids) {
                const DataStorage::DataChannel* c = plane.channel(id);
                std::uint16_t v = 0;
                if (c && c->type() == DataStorage::ChannelType_UInt16)
                    DataStorage::getData(*c, IRect(x, y, x + 1, y + 1), &v, 2);
                else if (c) {
                    std::uint8_t b = 0;
                    DataStorage::getData(*c, IRect(x, y, x + 1, y + 1), &b, 1);
                    v = b;
                }
                out.push_back(v);
            }
    return out;
}

// The raster layers of the root, bottom first.
std::vector<const RasterLayer*> Rasters(const DocumentData& doc)
{
    std::vector<const RasterLayer*> out;
    for (auto it = doc.root->children.rbegin(); it != doc.root->children.rend(); ++it)
        if (const auto* r = qobject_cast<const RasterLayer*>(it->get()))
            out.push_back(r);
    return out;
}

// Whether the layer section's stated length falls short of the layer info
// it holds and the global mask length after it.
bool SectionShort(const QByteArray& file)
{
    auto dword = [&](qint64 at) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(file.constData()) + at;
        return qint64(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    qint64 at = 26;
    at += 4 + dword(at);
    at += 4 + dword(at);
    const qint64 sectionEnd = at + 4 + dword(at);
    const qint64 infoEnd = at + 8 + dword(at + 4);
    return infoEnd + 4 > sectionEnd;
}

} // namespace

TEST(PsdPeers, ImageMagickRleLayersLoadAsImageMagickReadsThem)
{
    // ImageMagick 6 writes RLE layer info of odd length padded to even, but
    // states the section without the pad byte; psd-tools reads such files
    // with a warning. Every layer and the merged image must equal
    // ImageMagick's own reading of the file.
    struct Case {
        const char* name;
        QStringList args;
        const char* map;
        std::vector<ChannelId> ids;
        int depth;
    };
    const std::vector<ChannelId> gray{ChannelId_Gray}, grayA{ChannelId_Gray, ChannelId_Alpha};
    const std::vector<ChannelId> rgb{ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    const std::vector<ChannelId> rgba{ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    const Case cases[] = {
        {"gray8", {"-size", "25x17", "-depth", "8", "xc:gray50", "-colorspace", "gray", "(", "-size", "9x7",
                   "gradient:white-black", "-repage", "+3+2", ")"}, "gray", gray, 8},
        {"rgb16", {"-size", "25x17", "xc:rgb(250,240,200)", "-depth", "16", "(", "-size", "11x7", "gradient:red-blue",
                   "-repage", "+3+2", ")", "(", "-size", "5x9", "xc:rgba(0,255,0,0.5)", "-repage", "-2+12", ")"},
         "rgb", rgb, 16},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString(c.name) + ".psd");
        QProcess im;
        im.start("/usr/bin/convert", c.args + QStringList{"-compress", "RLE", file});
        ASSERT_TRUE(im.waitForFinished(60000));
        ASSERT_EQ(im.exitCode(), 0) << im.readAllStandardError().toStdString();
        const QByteArray bytes = ReadFile(file);
        ASSERT_TRUE(SectionShort(bytes)) << "this ImageMagick writes the section whole";
        const Loaded l(bytes);
        ASSERT_TRUE(l.ok) << l.format.ErrorText().toStdString();
        ASSERT_TRUE(l.planeOk) << l.format.ErrorText().toStdString();

        const Magick merged = MagickRead(file, 0, c.map, c.depth);
        EXPECT_EQ(Samples(l.plane, c.ids), merged.samples);

        const std::vector<const RasterLayer*> layers = Rasters(l.Document());
        const std::vector<ChannelId>& withAlpha = c.ids.size() == 1 ? grayA : rgba;
        const char* mapA = c.ids.size() == 1 ? "graya" : "rgba";
        ASSERT_EQ(layers.size(), c.args.count("(") + 0u);
        for (std::size_t n = 0; n < layers.size(); ++n) {
            SCOPED_TRACE(n);
            const Magick m = MagickRead(file, int(n) + 1, mapA, c.depth);
            const DataStorage::PixelPlane& plane = *layers[n]->pixels;
            EXPECT_EQ(layers[n]->position.x, m.x);
            EXPECT_EQ(layers[n]->position.y, m.y);
            ASSERT_EQ(plane.width(), m.width);
            ASSERT_EQ(plane.height(), m.height);
            EXPECT_EQ(Samples(plane, withAlpha), m.samples);
        }
    }
}

TEST(PsdPeers, LayersOffTheCanvasLoadWhole)
{
    // A layer may hang off the canvas or lie beside it; psd-tools and
    // ImageMagick read both (the pixels against psd-tools are in the
    // builder's tests).
    const Loaded l(Fixture("off_canvas.psd"));
    ASSERT_TRUE(l.ok) << l.format.ErrorText().toStdString();
    EXPECT_TRUE(l.planeOk);
    const std::vector<const RasterLayer*> layers = Rasters(l.Document());
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->position, DPoint(-3, -2));
    EXPECT_EQ(layers[1]->position, DPoint(200, 100));
    EXPECT_EQ(layers[1]->pixels->width(), 5);
    EXPECT_EQ(layers[1]->pixels->height(), 4);
    // Blocks holding nothing after their compression code: a layer without
    // pixels, transparent, as both peers show it.
    const Loaded bare(Fixture("no_data.psd"));
    ASSERT_TRUE(bare.ok) << bare.format.ErrorText().toStdString();
    const std::vector<const RasterLayer*> empty = Rasters(bare.Document());
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->pixels->width(), 4);
    const std::vector<int> alpha = Samples(*empty[0]->pixels, {ChannelId_Alpha});
    EXPECT_EQ(alpha, std::vector<int>(16, 0));
}

TEST(PsdPeers, LayerFarLargerThanTheCanvasReadsWhenItsDataFillIt)
{
    // 4096 x 4097 on an 8 x 6 canvas, one past the budget of 2^24 samples:
    // its PackBits rows fill it, so it is read, not dropped.
    if (kMaxImageSamples < std::int64_t(4096) * 4097)
        GTEST_SKIP() << "the image limit of this build is below the layer";
    const int w = 4096, h = 4097;
    QByteArray rows;
    for (int i = 0; i < w / 128; ++i)
        rows.append(char(0x81)).append(char(7));
    QByteArray channel("\0\1", 2);
    for (int y = 0; y < h; ++y)
        channel.append(char(rows.size() >> 8)).append(char(rows.size() & 0xff));
    for (int y = 0; y < h; ++y)
        channel.append(rows);
    auto be = [](QByteArray& out, std::uint32_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    QByteArray info;
    be(info, 1, 2);
    for (const std::uint32_t side : {0u, 0u, std::uint32_t(h), std::uint32_t(w)})
        be(info, side, 4);
    be(info, 1, 2);
    be(info, 0, 2);
    be(info, std::uint32_t(channel.size()), 4);
    info.append("8BIMnorm");
    be(info, 0xff000000u, 4);
    be(info, 12, 4);
    info.append(QByteArray(12, '\0'));
    info.append(channel);
    QByteArray section;
    be(section, std::uint32_t(info.size()), 4);
    section.append(info);
    be(section, 0, 4);
    QByteArray file("8BPS");
    be(file, 1, 2);
    file.append(QByteArray(6, '\0'));
    for (const std::uint32_t v : {3u, 6u, 8u})
        be(file, v, v == 3 ? 2 : 4);
    be(file, 8, 2);
    be(file, 3, 2);
    be(file, 0, 4);
    be(file, 0, 4);
    be(file, std::uint32_t(section.size()), 4);
    file.append(section);
    be(file, 0, 2);
    file.append(QByteArray(8 * 6 * 3, '\0'));

    const Loaded l(file);
    ASSERT_TRUE(l.ok) << l.format.ErrorText().toStdString();
    const std::vector<const RasterLayer*> layers = Rasters(l.Document());
    ASSERT_EQ(layers.size(), 1u);
    const DataStorage::PixelPlane& plane = *layers[0]->pixels;
    ASSERT_EQ(plane.width(), w);
    ASSERT_EQ(plane.height(), h);
    std::uint8_t last = 0;
    DataStorage::getData(*plane.channel(ChannelId_Red), IRect(w - 1, h - 1, w, h), &last, 1);
    EXPECT_EQ(last, 7);
}

TEST(PsdPeers, ChannelDataPsdToolsRefusesFailTheLoads)
{
    const char* files[] = {"rle_run_past_row.psd", "rle_past_block.psd", "raw_short_block.psd", "huge_short.psd"};
    // psd-tools refuses to decode each of them.
    QStringList paths;
    for (const char* f : files)
        paths << PsdLayerTest::FixturePath(f);
    QProcess py;
    py.start("/usr/bin/python3", QStringList{"-c", "import sys\nfrom psd_tools import PSDImage\n"
                                                   "for f in sys.argv[1:]:\n"
                                                   "    try:\n"
                                                   "        [l.topil() for l in PSDImage.open(f)]\n"
                                                   "        print('read')\n"
                                                   "    except Exception:\n"
                                                   "        print('refused')\n"} + paths);
    ASSERT_TRUE(py.waitForFinished(60000));
    EXPECT_EQ(QString::fromLatin1(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              QStringList({"refused", "refused", "refused", "refused"}));
    for (const char* f : files) {
        SCOPED_TRACE(f);
        const Loaded l(Fixture(f));
        EXPECT_FALSE(l.ok);
        EXPECT_FALSE(l.planeOk);
        EXPECT_EQ(l.format.ErrorText(), "Damaged file!");
    }
}
