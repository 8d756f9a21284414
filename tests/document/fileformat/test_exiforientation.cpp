// The orientation transform: all eight orientations of asymmetric images
// against numpy's rot90 and flips, 16-bit and float channels, uniform
// channels and tiles kept as the shared uniform tiles, the swap into the
// caller's plane, and values outside 1 to 8.

#include "document/fileformat/metadata/ExifOrientation.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document::FileFormat;

namespace {

// Reads a channel as packed rows, with the stride given in bytes. T has to match the plane's
// channel type. The size comes from the plane as it is now, so after a turn the rows are those of
// the turned image.
template <class T>
std::vector<T> Samples(const PixelPlane& plane, ChannelId id)
{
    std::vector<T> out(std::size_t(plane.width()) * std::size_t(plane.height()));
    getData(*plane.channel(id), plane.rect(), out.data(), unsigned(sizeof(T) * std::size_t(plane.width())));
    return out;
}

// The reverse of Samples: v must hold width times height samples, row by row, in the channel's own
// type.
template <class T>
void Fill(PixelPlane& plane, ChannelId id, const std::vector<T>& v)
{
    setData(*plane.channelForWrite(id), plane.rect(), v.data(), unsigned(sizeof(T) * std::size_t(plane.width())));
}

// numpy's view of each orientation on an H x W array of 16-bit samples.
std::vector<std::uint16_t> Numpy(const std::vector<std::uint16_t>& in, int w, int h, int orientation, int* ow,
                                 int* oh)
{
    // The table has no entry for 1 or for values outside 2 to 8. The reply is the new width and
    // height as a text line, then the raw samples; the flush keeps that line ahead of the bytes
    // written straight to the buffer.
    const QString script = QStringLiteral(
        "import sys, numpy as np\n"
        "w, h, o = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])\n"
        "a = np.frombuffer(sys.stdin.buffer.read(), dtype='<u2').reshape(h, w)\n"
        "f = {2: np.fliplr, 3: lambda a: np.rot90(a, 2), 4: np.flipud, 5: lambda a: a.T,\n"
        "     6: lambda a: np.rot90(a, -1), 7: lambda a: np.rot90(a, 2).T, 8: lambda a: np.rot90(a, 1)}\n"
        "r = np.ascontiguousarray(f[o](a))\n"
        "sys.stdout.write('%d %d\\n' % (r.shape[1], r.shape[0])); sys.stdout.flush()\n"
        "sys.stdout.buffer.write(r.astype('<u2').tobytes())\n");
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script, QString::number(w), QString::number(h), QString::number(orientation)});
    p.waitForStarted();
    p.write(reinterpret_cast<const char*>(in.data()), qint64(in.size() * 2));
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QByteArray out = p.readAllStandardOutput();
    // With no output nl is -1, both sizes come out 0 and the vector is empty, so a missing numpy
    // fails the caller's size check.
    const int nl = out.indexOf('\n');
    const QList<QByteArray> dims = out.left(nl).split(' ');
    *ow = dims.value(0).toInt();
    *oh = dims.value(1).toInt();
    // What follows the newline, two bytes a sample: a 3 x 2 image turned by 6 gives "2 3", the
    // newline and 12 bytes, so (16 - 3 - 1) / 2 = 6.
    std::vector<std::uint16_t> r(std::size_t((out.size() - nl - 1) / 2));
    std::memcpy(r.data(), out.constData() + nl + 1, r.size() * 2);
    return r;
}

} // namespace

TEST(ExifOrientation, EveryOrientationAgreesWithNumpy)
{
    // 130 x 67 and 200 x 150 are no multiples of 64, so tiles at the right and bottom edges are
    // partly filled.
    struct Size { int w, h; } sizes[] = {{1, 1}, {3, 2}, {130, 67}, {200, 150}};
    for (const Size& s : sizes) {
        // The largest image has 30000 samples, and i * 7 + 1 does not repeat within 65536 steps
        // even when it wraps, so the samples of an image all differ and a misplaced one shows.
        std::vector<std::uint16_t> v(std::size_t(s.w * s.h));
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::uint16_t(i * 7 + 1);
        // Starts at 2 because 1 changes nothing; the next test covers it.
        for (int o = 2; o <= 8; ++o) {
            PixelPlane plane(1u << 1 | 1u << 2, ChannelType_UInt16, ISize(s.w, s.h));
            Fill(plane, ChannelId(1), v);
            // A second channel: one uniform tile beside data tiles.
            std::vector<std::uint16_t> second(v);
            // In the two small images this covers the whole channel, which is then 9 throughout.
            for (int y = 0; y < std::min(64, s.h); ++y)
                for (int x = 0; x < std::min(64, s.w); ++x)
                    second[std::size_t(y * s.w + x)] = 9;
            Fill(plane, ChannelId(2), second);
            ApplyExifOrientation(plane, std::uint16_t(o));
            int ow = 0, oh = 0;
            const auto expected = Numpy(v, s.w, s.h, o, &ow, &oh);
            ASSERT_EQ(plane.width(), ow) << o;
            ASSERT_EQ(plane.height(), oh) << o;
            EXPECT_EQ(Samples<std::uint16_t>(plane, ChannelId(1)), expected) << s.w << "x" << s.h << " " << o;
            EXPECT_EQ(Samples<std::uint16_t>(plane, ChannelId(2)), Numpy(second, s.w, s.h, o, &ow, &oh)) << o;
        }
    }
}

TEST(ExifOrientation, SmallCasesFloatsAndTheSwap)
{
    // p1 p2 p3 / p4 p5 p6.
    const std::vector<float> p{1, 2, 3, 4, 5, 6};
    // Rows in the turned size: 6 makes the 3 x 2 image 2 wide and 3 high, 4 1 / 5 2 / 6 3. 0 and 9
    // leave the pixels as they are.
    struct Case { int o; std::vector<float> rows; } cases[] = {
        {6, {4, 1, 5, 2, 6, 3}}, {8, {3, 6, 2, 5, 1, 4}}, {3, {6, 5, 4, 3, 2, 1}}, {5, {1, 4, 2, 5, 3, 6}},
        {0, {1, 2, 3, 4, 5, 6}}, {9, {1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        PixelPlane plane(1u << 1, ChannelType_Float, ISize(3, 2));
        Fill(plane, ChannelId(1), p);
        PixelPlane other(plane);
        const DataChannel* before = plane.channel(ChannelId(1));
        ApplyExifOrientation(plane, std::uint16_t(c.o));
        EXPECT_EQ(Samples<float>(plane, ChannelId(1)), c.rows) << c.o;
        // Holds for 0 and 9 too: the channel is replaced even though its pixels stay equal.
        // Orientation 1, below, keeps the very same channel.
        EXPECT_NE(plane.channel(ChannelId(1)), before) << c.o;
        EXPECT_EQ(Samples<float>(other, ChannelId(1)), p) << "the old channels keep the old pixels";
    }
    PixelPlane plane(1u << 1, ChannelType_Double, ISize(3, 2));
    const DataChannel* before = plane.channel(ChannelId(1));
    ApplyExifOrientation(plane, 1);
    EXPECT_EQ(plane.channel(ChannelId(1)), before);
}

TEST(ExifOrientation, UniformChannelsAndTilesStayTheSharedTiles)
{
    PixelPlane plane(1u << 1 | 1u << 3, ChannelType_UInt8, ISize(200, 130));
    const std::uint8_t seven = 7;
    fillRect(*plane.channelForWrite(ChannelId(1)), plane.rect(), &seven);
    std::vector<std::uint8_t> v(200 * 130, 5);
    v[0] = 1; // tile 0 holds data, the others stay uniform
    Fill(plane, ChannelId(3), v);
    // Tiles are compared by address below, so a new tile filled with 7 would fail although its
    // pixels are right.
    const DataChannel::Tile* uniform = plane.channel(ChannelId(1))->tileAt(0);
    for (int o : {3, 6, 0}) {
        // A copy, so that each orientation starts from the unturned plane.
        PixelPlane turned(plane);
        ApplyExifOrientation(turned, std::uint16_t(o));
        const DataChannel* c = turned.channel(ChannelId(1));
        for (int i = 0; i < c->tileCount(); ++i)
            EXPECT_EQ(c->tileAt(i), uniform) << o << " tile " << i;
        std::uint8_t value = 0;
        EXPECT_TRUE(c->isUniform(&value));
        EXPECT_EQ(value, 7);
        const DataChannel* d = turned.channel(ChannelId(3));
        int uniformTiles = 0;
        for (int i = 0; i < d->tileCount(); ++i)
            uniformTiles += d->isTileUniform(i);
        // With tiles of 64, the one data tile can land across four. Under 3 its columns 0 to 63 go
        // to 136 to 199 and its rows 0 to 63 to 66 to 129; both ranges cross a tile border (192
        // and 128), giving 2 x 2 tiles. Of the 4 x 3 = 12 tiles at least 8 must stay uniform.
        EXPECT_GE(uniformTiles, d->tileCount() - 4) << o;
    }
}
