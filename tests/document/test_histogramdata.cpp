// Histogram sets and their counting: which entries a set holds and in what
// order, the copy-on-write sharing of entries, and the counts themselves.
// 8-bit counts are checked against numpy.bincount and OpenCV's calcHist
// (mask alpha != 0); 16-bit, float and double bins, the luminosity
// composite of RGB and CMYK planes and the colour sum against a numpy
// reference that does the same single- and double-precision arithmetic.
// Uniform tiles (one addition per tile) are checked against the composite
// sweep, which reads every sample.

#include "document/adjust/Histogram.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ilvex::Document::Histogram;

// Turns a channel id into its place in a channel mask. The shift is done on an unsigned 32-bit
// value, so ids from 0 to 31 are valid.
constexpr std::uint32_t bit(int id) { return std::uint32_t(1) << id; }
// Bits 2, 3 and 4: the ids under which the tests store red, green and blue.
constexpr std::uint32_t kRGB = 0x1c;
// Bits 5 to 8, the four CMYK channels.
constexpr std::uint32_t kCMYK = 0x1e0;
constexpr int kSum = HistogramData::ColorSumChannel;
constexpr int kLum = HistogramData::LuminosityChannel;
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// Fills a whole channel from row-ordered samples. The vector must hold width * height entries and
// T must match the channel's sample type, because the data is passed on as a bare pointer with a
// row length in bytes.
template <class T>
void setChannel(PixelPlane& plane, int id, const std::vector<T>& samples)
{
    DataChannel* c = plane.channelForWrite(ChannelId(id));
    setData(*c, IRect(0, 0, plane.width(), plane.height()), samples.data(), unsigned(plane.width() * sizeof(T)));
}

// Histograms of a set by channel id, and the ids in list order.
std::map<int, std::vector<std::int32_t>> binsById(const HistogramData& set, std::vector<int>* order = nullptr)
{
    std::map<int, std::vector<std::int32_t>> out;
    for (int i = 0; i < set.GetCount(); ++i) {
        // The map is keyed by channel id, so two entries with the same id would collapse into one;
        // the order list keeps both and shows such a duplicate.
        out[set.GetHistogram(i).channelId] = set.GetHistogram(i).bins;
        if (order)
            order->push_back(set.GetHistogram(i).channelId);
    }
    return out;
}

// Runs the full cycle on a new set: Reset chooses the channels and marks a count as pending,
// Calculate does the counting and clears that mark. The order list is appended to, so a caller
// that reuses it has to clear it first.
std::map<int, std::vector<std::int32_t>> count(const PixelPlane& plane, std::uint32_t channels,
                                               std::vector<int>* order = nullptr)
{
    HistogramData set;
    set.Reset(channels);
    set.Calculate(plane, nullptr);
    EXPECT_FALSE(set.recountPending);
    return binsById(set, order);
}

// Expected bins from pairs of bin index and count, with all others 0. An index given twice keeps
// its last count; the counts are not added.
std::vector<std::int32_t> binsWith(std::initializer_list<std::pair<int, int>> entries)
{
    std::vector<std::int32_t> b(256, 0);
    for (auto [i, n] : entries)
        b[std::size_t(i)] = n;
    return b;
}

// Runs a Python script over the files of dir; each output line is one
// histogram of 256 counts.
std::vector<std::vector<std::int32_t>> runOracle(const QString& dir, const char* script)
{
    QProcess python;
    python.setWorkingDirectory(dir);
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script)});
    // This function returns a value, so it cannot use the ASSERT macros, which return from a void
    // function. A failed run therefore carries on with whatever output there is, and callers check
    // the number of lines before indexing.
    EXPECT_TRUE(python.waitForStarted(30000));
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<std::vector<std::int32_t>> out;
    for (const QByteArray& line : python.readAllStandardOutput().trimmed().split('\n')) {
        std::vector<std::int32_t> bins;
        for (const QByteArray& v : line.trimmed().split(' '))
            if (!v.isEmpty())
                bins.push_back(v.toInt());
        out.push_back(bins);
    }
    return out;
}

// Writes the samples as they lie in memory, without header or size; the script has to read them
// with the matching numpy type. A failed ASSERT leaves this helper, not the test that called it.
template <class T>
void writeRaw(const QString& path, const std::vector<T>& samples)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(T)));
}

// Random samples with a few runs of equal values (uniform tiles) and some
// special values.
template <class T>
std::vector<T> randomSamples(std::mt19937& rng, int w, int h, bool specials)
{
    std::vector<T> out(std::size_t(w) * h);
    for (auto& v : out) {
        if constexpr (std::is_floating_point_v<T>) {
            v = T(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
        } else {
            // The range is computed in 32 bits: 256 for 8-bit and 65536 for 16-bit samples. A
            // 32-bit sample type would wrap it to 0 and divide by zero.
            v = T(rng() % (std::uint32_t(std::numeric_limits<T>::max()) + 1));
        }
    }
    // The top-left tile uniform.
    for (int y = 0; y < std::min(64, h); ++y)
        for (int x = 0; x < std::min(64, w); ++x)
            out[std::size_t(y) * w + x] = out[0];
    if constexpr (std::is_floating_point_v<T>) {
        if (specials) {
            // These probe the limits of the binning: negative values, -0.0 and NaN belong in bin
            // 0, while 1.0, anything above it and infinity belong in bin 255.
            const T extra[] = {T(-0.5), T(1.0), T(1.5), T(256.0 / 255.0), std::numeric_limits<T>::quiet_NaN(),
                               T(0.999), T(0.5), T(-0.0), T(254.9999 / 255.0), std::numeric_limits<T>::infinity()};
            // The values go in from the end backwards, seven samples apart, so the vector needs at
            // least 64 samples. In the 70 x 67 planes below they all land in the last row, outside
            // the uniform tile.
            for (std::size_t i = 0; i < std::size(extra); ++i)
                out[out.size() - 1 - i * 7] = extra[i];
        }
    }
    return out;
}

TEST(HistogramData, ResetKeepsLuminosityOnlyForRgbCmykOrAlone)
{
    struct Case {
        const char* name;
        std::uint32_t in;
        bool keeps;
    };
    // An added Alpha does not cost the set its luminosity, but an added Gray does, and so does an
    // incomplete RGB.
    const Case cases[] = {
        {"25 alone", bit(kLum), true},
        {"RGB and 25", kRGB | bit(kLum), true},
        {"RGB, Alpha and 25", kRGB | bit(13) | bit(kLum), true},
        {"CMYK and 25", kCMYK | bit(kLum), true},
        {"Gray and 25", bit(1) | bit(kLum), false},
        {"Lab and 25", 0xe00 | bit(kLum), false},
        {"Red, Green and 25", bit(2) | bit(3) | bit(kLum), false},
        {"RGB, Gray and 25", kRGB | bit(1) | bit(kLum), false},
    };
    for (const Case& c : cases) {
        HistogramData set;
        set.Reset(c.in);
        // Dropping luminosity clears that one bit and leaves the requested channels as they were.
        EXPECT_EQ(set.channels, c.keeps ? c.in : (c.in & ~bit(kLum))) << c.name;
        EXPECT_TRUE(set.recountPending) << c.name;
    }
}

TEST(HistogramData, TwoPixelPlaneEdgeCases)
{
    // One pure red and one pure blue pixel. Their luminosities truncate to 255 * 299 / 1000 = 76
    // and 255 * 114 / 1000 = 29.
    PixelPlane plane(kRGB, ChannelType_UInt8, ISize(2, 1));
    setChannel<std::uint8_t>(plane, 2, {255, 0});
    setChannel<std::uint8_t>(plane, 3, {0, 0});
    setChannel<std::uint8_t>(plane, 4, {0, 255});

    std::vector<int> order;
    auto lum = count(plane, kRGB | bit(kLum), &order);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, kLum}));
    EXPECT_EQ(lum[2], binsWith({{0, 1}, {255, 1}}));
    EXPECT_EQ(lum[3], binsWith({{0, 2}}));
    EXPECT_EQ(lum[4], binsWith({{0, 1}, {255, 1}}));
    EXPECT_EQ(lum[kLum], binsWith({{76, 1}, {29, 1}}));

    order.clear();
    auto sum = count(plane, kRGB | bit(kSum), &order);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, kSum}));
    // The sum counts samples, not pixels: two pixels in three channels make six, of which four are
    // 0 and two are 255.
    EXPECT_EQ(sum[kSum], binsWith({{0, 4}, {255, 2}}));

    // Both pseudo-channels: 25 before 24.
    order.clear();
    count(plane, kRGB | bit(kSum) | bit(kLum), &order);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, kLum, kSum}));

    // 25 alone counts nothing into it.
    auto alone = count(plane, bit(kLum));
    EXPECT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[kLum], std::vector<std::int32_t>(256, 0));
}

TEST(HistogramData, CmykCountsInvertedOnlyInTheCompositeSweep)
{
    // No samples are set, so the channels read as 0. With luminosity requested each is counted as
    // 255 - 0, and the weights, which add up to 1000, turn three values of 255 into a luminosity
    // of 255. Without it the stored 0 is counted.
    PixelPlane plane(kCMYK, ChannelType_UInt8, ISize(1, 1));
    auto composite = count(plane, kCMYK | bit(kLum));
    for (int id = 5; id <= 8; ++id)
        EXPECT_EQ(composite[id], binsWith({{255, 1}})) << id;
    EXPECT_EQ(composite[kLum], binsWith({{255, 1}}));
    auto plain = count(plane, kCMYK);
    for (int id = 5; id <= 8; ++id)
        EXPECT_EQ(plain[id], binsWith({{0, 1}})) << id;
}

TEST(HistogramData, SampleTypeBinEdges)
{
    PixelPlane p16(bit(1), ChannelType_UInt16, ISize(3, 1));
    // A 16-bit sample falls in bin v / 257: 65535 gives exactly 255, 257 gives 1, and 256 just
    // misses it and gives 0.
    setChannel<std::uint16_t>(p16, 1, {65535, 257, 256});
    EXPECT_EQ(count(p16, bit(1))[1], binsWith({{255, 1}, {1, 1}, {0, 1}}));

    PixelPlane pf(bit(1), ChannelType_Float, ISize(7, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Real samples are scaled by 255 and truncated: 0.5 gives 127.5 and bin 127, 0.999 gives 254.7
    // and bin 254. 256 / 255 would reach 256, one past the last bin, without the cap.
    setChannel<float>(pf, 1, {1.0f, 0.5f, 0.999f, -0.25f, nan, 1.75f, 256.0f / 255.0f});
    // Below 0 and NaN in bin 0, from 1 up in bin 255.
    EXPECT_EQ(count(pf, bit(1))[1], binsWith({{255, 3}, {127, 1}, {254, 1}, {0, 2}}));

    PixelPlane grey(kRGB, ChannelType_Float, ISize(2, 1));
    for (int id = 2; id <= 4; ++id)
        setChannel<float>(grey, id, {0.5f, 1.0f});
    // With equal red, green and blue the weights add up to one, so the luminosity must fall in the
    // same bin as the samples themselves.
    EXPECT_EQ(count(grey, kRGB | bit(kLum))[kLum], binsWith({{127, 1}, {255, 1}}));
}

TEST(HistogramData, CountedTwiceHoldsTheSecondCountOnly)
{
    PixelPlane a(bit(1), ChannelType_UInt8, ISize(3, 1));
    setChannel<std::uint8_t>(a, 1, {1, 2, 3});
    PixelPlane b(bit(1), ChannelType_UInt8, ISize(2, 1));
    setChannel<std::uint8_t>(b, 1, {9, 9});

    HistogramData set;
    set.Reset(bit(1) | bit(kSum));
    set.Calculate(a, nullptr);
    // Without a reset the second calculation does nothing.
    set.Calculate(b, nullptr);
    // After the first count recountPending is false, which is why plane b has left no trace here.
    EXPECT_EQ(set.GetHistogram(0).bins, binsWith({{1, 1}, {2, 1}, {3, 1}}));

    set.Reset(bit(1) | bit(kSum));
    // A reset neither counts nor clears.
    EXPECT_EQ(set.GetHistogram(0).bins, binsWith({{1, 1}, {2, 1}, {3, 1}}));
    set.Calculate(b, nullptr);
    // The earlier counts in bins 1, 2 and 3 are gone: a calculation starts from cleared bins and
    // does not add to the previous result.
    EXPECT_EQ(set.GetHistogram(0).bins, binsWith({{9, 2}}));
    EXPECT_EQ(set.GetHistogram(1).bins, binsWith({{9, 2}}));
    EXPECT_EQ(set.GetHistogram(0).GetTotal(), 2);

    // Entries of channels dropped from the set stay until the next count.
    set.Reset(bit(kSum));
    // Reset changes the mask and the pending mark; the list of entries is brought in line with the
    // mask when Calculate runs.
    EXPECT_EQ(set.GetCount(), 2);
    set.Calculate(b, nullptr);
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_EQ(set.GetHistogram(0).channelId, kSum);
}

TEST(HistogramData, SharedEntriesAreDetachedBeforeAChange)
{
    // Plane a keeps its initial 0 and plane b holds 200, so the bins show which plane an entry was
    // counted from.
    PixelPlane a(bit(1), ChannelType_UInt8, ISize(1, 1));
    PixelPlane b(bit(1), ChannelType_UInt8, ISize(1, 1));
    setChannel<std::uint8_t>(b, 1, {200});

    HistogramData first;
    first.Reset(bit(1));
    first.Calculate(a, nullptr);
    // Copying a set copies references to its entries, not the entries themselves, hence the
    // reference count of 2.
    HistogramData second = first;
    EXPECT_EQ(first.stats[0].get(), second.stats[0].get());
    EXPECT_EQ(first.stats[0]->refCount(), 2);

    // The entries part at the reset, before anything is counted. If they were still shared at
    // Calculate, the count of plane b would also appear in the first set.
    second.Reset(bit(1));
    EXPECT_NE(first.stats[0].get(), second.stats[0].get());
    second.Calculate(b, nullptr);
    EXPECT_EQ(first.GetHistogram(0).bins, binsWith({{0, 1}}));
    EXPECT_EQ(second.GetHistogram(0).bins, binsWith({{200, 1}}));
}

// 8-bit RGBA with transparent pixels, uniform tiles and edge tiles, against
// numpy.bincount and cv2.calcHist with the mask alpha != 0.
TEST(HistogramData, EightBitMatchesNumpyAndOpenCv)
{
    // Neither side is a multiple of 64, so the last tiles are partial: 22 samples wide and 3 high.
    const int w = 150, h = 131;
    std::mt19937 rng(41);
    PixelPlane plane(kRGB | bit(13), ChannelType_UInt8, ISize(w, h));
    std::vector<std::vector<std::uint8_t>> samples;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int id = 2; id <= 4; ++id) {
        samples.push_back(randomSamples<std::uint8_t>(rng, w, h, false));
        setChannel(plane, id, samples.back());
        writeRaw(dir.filePath(QStringLiteral("c%1.raw").arg(id)), samples.back());
    }
    std::vector<std::uint8_t> alpha(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            // Transparent: a whole tile (64..127 x 0..63), the left half of
            // the top-left uniform tile, and scattered pixels.
            alpha[std::size_t(y) * w + x] = (x >= 64 && x < 128 && y < 64) || (x < 32 && y < 64) || rng() % 5 == 0
                                                ? 0
                                                : std::uint8_t(1 + rng() % 255);
    setChannel(plane, 13, alpha);
    writeRaw(dir.filePath(QStringLiteral("a.raw")), alpha);

    const char* script = R"(
import numpy as np, cv2
w, h = 150, 131
a = np.fromfile('a.raw', np.uint8).reshape(h, w)
mask = (a != 0).astype(np.uint8)
rgb = [np.fromfile('c%d.raw' % i, np.uint8).reshape(h, w) for i in (2, 3, 4)]
for c in rgb:
    print(' '.join(str(int(v)) for v in np.bincount(c[a != 0], minlength=256)))
for c in rgb:
    print(' '.join(str(int(v)) for v in cv2.calcHist([c], [0], mask, [256], [0, 256]).ravel()))
lum = (rgb[0].astype(np.int64) * 299 + rgb[1].astype(np.int64) * 587 + rgb[2].astype(np.int64) * 114) // 1000
print(' '.join(str(int(v)) for v in np.bincount(lum[a != 0], minlength=256)))
print(' '.join(str(int(v)) for v in np.bincount(a.ravel(), minlength=256)))
)";
    const auto expected = runOracle(dir.path(), script);
    // Three lines from bincount, three from calcHist, then luminosity and alpha; the indices used
    // below rely on this order.
    ASSERT_EQ(expected.size(), 8u);

    const auto separate = count(plane, kRGB | bit(13) | bit(kSum));
    // Alpha is not requested here, yet the expected counts still leave out the transparent pixels:
    // the plane's alpha takes effect whether or not it is in the set.
    const auto composite = count(plane, kRGB | bit(kLum) | bit(kSum));
    std::vector<std::int32_t> colorSum(256, 0), allSum(256, 0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(separate.at(2 + c), expected[std::size_t(c)]) << "numpy, channel " << 2 + c;
        EXPECT_EQ(separate.at(2 + c), expected[std::size_t(3 + c)]) << "OpenCV, channel " << 2 + c;
        EXPECT_EQ(composite.at(2 + c), expected[std::size_t(c)]) << "composite sweep, channel " << 2 + c;
        for (int i = 0; i < 256; ++i)
            colorSum[std::size_t(i)] += expected[std::size_t(c)][std::size_t(i)];
    }
    EXPECT_EQ(composite.at(kLum), expected[6]);
    EXPECT_EQ(composite.at(kSum), colorSum);
    // Alpha itself is counted without weighting, and without a composite
    // sweep the sum takes every separate channel, alpha included.
    EXPECT_EQ(separate.at(13), expected[7]);
    // The separate count has alpha as a fourth channel, so its bins are added to the colour sum.
    // They cover all pixels, transparent ones included.
    allSum = colorSum;
    for (int i = 0; i < 256; ++i)
        allSum[std::size_t(i)] += expected[7][std::size_t(i)];
    EXPECT_EQ(separate.at(kSum), allSum);
}

// 16-bit, float and double planes of RGB and CMYK with alpha of another
// type, against the same arithmetic in numpy (float32 for float samples).
template <class T, class A>
void checkWideTypes(std::uint32_t colors, const char* dtype, const char* atype)
{
    // One full tile of 64 x 64, which randomSamples makes uniform, plus partial tiles 6 wide and 3
    // high.
    const int w = 70, h = 67;
    std::mt19937 rng(7);
    PixelPlane plane(colors | bit(13), channelTypeOf<T>(), ISize(w, h));
    // Alpha gets a sample type of its own, so the count has to read colour and transparency in two
    // different formats. The type is set before the samples are stored.
    plane.setChannelType(ChannelId_Alpha, channelTypeOf<A>());
    QTemporaryDir dir;
    std::vector<int> ids;
    // Ids are collected in ascending order, which matches the lists [2, 3, 4] and [5, 6, 7, 8] in
    // the script, so position c means the same channel on both sides.
    for (int id = 1; id < 13; ++id)
        if (colors & bit(id))
            ids.push_back(id);
    for (int id : ids) {
        auto s = randomSamples<T>(rng, w, h, true);
        setChannel(plane, id, s);
        writeRaw(dir.filePath(QStringLiteral("c%1.raw").arg(id)), s);
    }
    std::vector<A> alpha(std::size_t(w) * h);
    for (auto& v : alpha)
        v = rng() % 4 == 0 ? A(0) : A(1);
    if constexpr (std::is_floating_point_v<A>)
        alpha[5] = std::numeric_limits<A>::quiet_NaN(); // not transparent
    setChannel(plane, 13, alpha);
    writeRaw(dir.filePath(QStringLiteral("a.raw")), alpha);

    // T(...) keeps each constant in the sample type, so numpy rounds as single or double precision
    // would. The order of the additions in lum matters as well, since floating-point sums depend
    // on it. NaN fails x > 0 and stays in bin 0. For CMYK, luminosity is taken from the first
    // three inverted channels and ignores the fourth.
    std::string script = std::string("import numpy as np\nT = np.") + dtype + "\nA = np." + atype + "\n" + R"(
import sys
cmyk = )" + (colors == kCMYK ? "True" : "False") + R"(
ids = )" + (colors == kCMYK ? "[5, 6, 7, 8]" : "[2, 3, 4]") + R"(
a = np.fromfile('a.raw', A)
keep = ~(a == 0)
ch = [np.fromfile('c%d.raw' % i, T)[keep] for i in ids]
def bins_real(x):
    b = np.zeros(x.shape, np.int64)
    with np.errstate(invalid='ignore'):
        pos = x > 0
    b[pos] = np.trunc(np.minimum(x[pos], 255)).astype(np.int64)
    return b
def binof(x):
    if T == np.uint8: return x.astype(np.int64)
    if T == np.uint16: return x.astype(np.int64) // 257
    with np.errstate(invalid='ignore', over='ignore'):
        return bins_real(x * T(255))
def inv(x):
    if T == np.uint8: return (255 - x.astype(np.int64)).astype(T)
    if T == np.uint16: return (65535 - x.astype(np.int64)).astype(T)
    return (T(1) - x).astype(T)
def lum(r, g, b):
    if T == np.uint8:
        return (r.astype(np.int64) * 299 + g.astype(np.int64) * 587 + b.astype(np.int64) * 114) // 1000
    if T == np.uint16:
        return (r.astype(np.int64) * 299 + g.astype(np.int64) * 587 + b.astype(np.int64) * 114) // 1000 // 257
    with np.errstate(invalid='ignore', over='ignore'):
        s = (b * T(114) + (r * T(299) + g * T(587)))
        return bins_real((s / T(1000)) * T(255))
def out(b):
    print(' '.join(str(int(v)) for v in np.bincount(b, minlength=256)))
for c in ch:
    out(binof(c))
src = [inv(c) for c in ch] if cmyk else ch
for c in src:
    out(binof(c))
out(lum(src[0], src[1], src[2]))
)";
    const auto expected = runOracle(dir.path(), script.c_str());
    const std::size_t n = ids.size();
    // n histograms of the stored samples, n as the composite sweep sees them (inverted for CMYK)
    // and one luminosity: 7 lines for RGB, 9 for CMYK.
    ASSERT_EQ(expected.size(), 2 * n + 1);
    const auto separate = count(plane, colors);
    const auto composite = count(plane, colors | bit(kLum) | bit(kSum));
    std::vector<std::int32_t> sum(256, 0);
    for (std::size_t c = 0; c < n; ++c) {
        EXPECT_EQ(separate.at(ids[c]), expected[c]) << dtype << " separate " << ids[c];
        EXPECT_EQ(composite.at(ids[c]), expected[n + c]) << dtype << " composite " << ids[c];
        for (int i = 0; i < 256; ++i)
            sum[std::size_t(i)] += expected[n + c][std::size_t(i)];
    }
    EXPECT_EQ(composite.at(kLum), expected[2 * n]) << dtype << " luminosity";
    EXPECT_EQ(composite.at(kSum), sum) << dtype << " colour sum";
}

TEST(HistogramData, WideTypesAndCompositesMatchNumpy)
{
    // The type names must describe the same types as the template arguments, because the script
    // uses them to interpret the raw files.
    checkWideTypes<std::uint16_t, std::uint8_t>(kRGB, "uint16", "uint8");
    checkWideTypes<std::uint16_t, float>(kCMYK, "uint16", "float32");
    checkWideTypes<float, std::uint16_t>(kRGB, "float32", "uint16");
    checkWideTypes<float, float>(kCMYK, "float32", "float32");
    checkWideTypes<double, double>(kRGB, "float64", "float64");
    checkWideTypes<std::uint8_t, double>(kCMYK, "uint8", "float64");
}

// A uniform tile takes one addition (also when its alpha is half
// transparent); the composite sweep reads every sample, so both must agree.
TEST(HistogramData, UniformTilesCountLikeTheirSamples)
{
    // A single sample, a plane with partial tiles one sample wide and high, and one whose 130
    // columns split into 64, 64 and 2.
    for (const ISize size : {ISize(1, 1), ISize(65, 65), ISize(130, 64)}) {
        PixelPlane plane(kRGB | bit(13), ChannelType_UInt8, size);
        const std::size_t n = std::size_t(size.width) * size.height;
        setChannel(plane, 2, std::vector<std::uint8_t>(n, 17));
        setChannel(plane, 3, std::vector<std::uint8_t>(n, 200));
        std::vector<std::uint8_t> blue(n, 9);
        blue[n - 1] = 10; // the last tile is stored sample by sample
        setChannel(plane, 4, blue);
        std::vector<std::uint8_t> alpha(n, 255);
        std::int64_t opaque = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // The left half of each tile is transparent, so a uniform colour tile must add its
                // number of visible samples, not its area. The single-sample plane stays opaque,
                // as otherwise nothing would be counted.
                const bool clear = (x % 64) < 32 && size.width > 1;
                alpha[std::size_t(y) * size.width + x] = clear ? 0 : 128;
                opaque += clear ? 0 : 1;
            }
        setChannel(plane, 13, alpha);
        // Makes sure that the first red tile really is stored as uniform; if not, the comparison
        // below would pass without exercising the single addition.
        ASSERT_TRUE(plane.channel(ChannelId_Red)->isTileUniform(0));

        const auto separate = count(plane, kRGB);
        const auto composite = count(plane, kRGB | bit(kLum));
        for (int id = 2; id <= 4; ++id)
            EXPECT_EQ(separate.at(id), composite.at(id)) << size.width << "x" << size.height << " channel " << id;
        // Agreement between the two ways would not reveal an error they share, so the count is
        // also compared with the visible samples: 32 * 65 = 2080 for the 65 x 65 plane.
        EXPECT_EQ(separate.at(2)[17], opaque);
    }
}

// Requests a cancel from inside the progress callback, at the given step. The comparison with 0 is
// met once, as left keeps falling afterwards, and a negative start leaves the count uninterrupted.
class CancelAfter : public ProgressData {
public:
    explicit CancelAfter(int steps) : left(steps) {}
    void step() override
    {
        ProgressData::step();
        if (--left == 0)
            cancel = true;
    }
    int left;
};

TEST(HistogramData, CancelLeavesTheSetPendingAndARecountCountsAll)
{
    // 200 columns split into tiles of 64, 64, 64 and 8, in one row of tiles. The ramp varies
    // within each tile, so none of them is uniform.
    PixelPlane plane(kRGB, ChannelType_UInt8, ISize(200, 10));
    std::vector<std::uint8_t> ramp(2000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::uint8_t(i % 256);
    for (int id = 2; id <= 4; ++id)
        setChannel(plane, id, ramp);

    HistogramData set;
    set.Reset(kRGB | bit(kSum));
    CancelAfter progress(2); // inside the first channel's four tiles
    set.Calculate(plane, &progress);
    EXPECT_TRUE(set.recountPending);
    EXPECT_EQ(progress.stageDepth(), 0) << "the stage is closed on cancel";
    auto partial = binsById(set);
    // The total is asked of a temporary copy, because GetTotal caches its result; the partial
    // total thus does not end up in the set's own entry.
    EXPECT_GT(Histogram(set.GetHistogram(0)).GetTotal(), 0);
    EXPECT_LT(Histogram(set.GetHistogram(0)).GetTotal(), 2000);
    EXPECT_EQ(partial.at(3), std::vector<std::int32_t>(256, 0));
    EXPECT_EQ(partial.at(kSum), std::vector<std::int32_t>(256, 0));

    // Both are reset before the progress object is used again: a flag left set would still ask for
    // a cancel, and left = -1 keeps the counter from reaching 0.
    progress.cancel = false;
    progress.left = -1;
    // No Reset is needed, because the cancelled count left the set pending. Exactly 2000 per
    // channel shows that the partial counts were cleared and not added to.
    set.Calculate(plane, &progress);
    EXPECT_FALSE(set.recountPending);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(set.GetHistogram(i).GetTotal(), 2000);
    EXPECT_EQ(set.GetHistogram(3).GetTotal(), 6000);
}

// Counts of uniform tiles go past 2^31 without any sample stored: 64-bit
// sums, saturated when stored.
TEST(HistogramData, CountsNearTwoToThe31Saturate)
{
    struct Case {
        int side;
        std::int64_t samples;
    };
    // 46340 squared is 2147395600, just under the 32-bit limit of 2147483647, and 46341 squared is
    // 2147488281, just over it. The LL suffix keeps the product from overflowing int.
    for (const Case c : {Case{46340, 46340LL * 46340}, Case{46341, 46341LL * 46341}}) {
        // No samples are written, so all tiles stay uniform at 0 and the whole plane is counted in
        // bin 0.
        PixelPlane plane(kRGB, ChannelType_UInt8, ISize(c.side, c.side));
        HistogramData set;
        set.Reset(kRGB | bit(kSum));
        set.Calculate(plane, nullptr);
        const std::int32_t expected = std::int32_t(std::min<std::int64_t>(c.samples, kMaxCount));
        EXPECT_EQ(set.GetHistogram(0).bins[0], expected) << c.side;
        // Three channels put over six billion samples in this bin, so the sum saturates even for
        // the side whose single channels still fit.
        EXPECT_EQ(set.GetHistogram(3).bins[0], kMaxCount) << "three channels summed, side " << c.side;
        EXPECT_EQ(set.GetHistogram(3).GetTotal(), kMaxCount);
    }
}

} // namespace
