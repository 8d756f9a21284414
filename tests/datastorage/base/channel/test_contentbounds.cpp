// Content bounds of a channel: the bounding box of the non-zero samples in a
// rectangle, with the inverted rectangle for "nothing there" and (0, 0, 0, 0)
// for a rectangle that misses the channel. Checked on hand-made cases (tile
// corners, uniform tiles, partial edge tiles, NaN) and against a brute-force
// scan of random channels of every sample type, and against OpenCV's
// bounding box of the non-zero samples on random sparse masks.

#include "DataStorageTestSupport.h"

#include "datastorage/base/channel/ContentBounds.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>
#include <iterator>
#include <random>
#include <type_traits>
#include <vector>

namespace {

using namespace DataStorageTest;

// The bounds a plain scan of every sample gives, in the same conventions.
template <class T>
IRect bruteForceBounds(const DataChannel& ch, const IRect& rect)
{
    const IRect r = rect.clippedTo(ch.width(), ch.height());
    if (r.isEmpty())
        return IRect(0, 0, 0, 0);
    std::vector<T> all(size_t(ch.width()) * size_t(ch.height()));
    getData(ch, IRect(0, 0, ch.width(), ch.height()), all.data(), unsigned(ch.width() * sizeof(T)));
    IRect b(r.right, r.bottom, r.left, r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (!(all[size_t(y) * size_t(ch.width()) + size_t(x)] == T(0))) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

template <class T>
void setSample(DataChannel& ch, int x, int y, T v)
{
    setData(ch, IRect(x, y, x + 1, y + 1), &v, sizeof(T));
}

template <class T>
class ContentBoundsTyped : public ::testing::Test {};
using SampleTypes = ::testing::Types<uint8_t, uint16_t, float, double>;
TYPED_TEST_SUITE(ContentBoundsTyped, SampleTypes);

TYPED_TEST(ContentBoundsTyped, AllZeroGivesTheInvertedRectangle)
{
    using T = TypeParam;
    struct Case {
        ISize size;
        IRect rect;
        IRect expected;
    };
    const Case cases[] = {
        {{1, 1}, {0, 0, 1, 1}, {1, 1, 0, 0}},
        {{200, 150}, {0, 0, 200, 150}, {200, 150, 0, 0}},
        {{200, 150}, {10, 20, 70, 90}, {70, 90, 10, 20}},
        // Clipped first: the inverted rectangle is the clipped one's.
        {{200, 150}, {-5, -7, 300, 400}, {200, 150, 0, 0}},
    };
    for (const Case& c : cases) {
        DataChannel ch(c.size, channelTypeOf<T>());
        const IRect b = channelContentBounds(ch, c.rect);
        EXPECT_EQ(b, c.expected) << c.size.width << "x" << c.size.height;
        EXPECT_TRUE(b.isEmpty());
    }
}

TYPED_TEST(ContentBoundsTyped, RectangleMissingTheChannelGivesZero)
{
    using T = TypeParam;
    DataChannel ch(ISize(100, 80), channelTypeOf<T>());
    fillRectMax(ch, IRect(0, 0, 100, 80));
    for (const IRect r : {IRect(100, 0, 150, 80), IRect(-50, -50, 0, 10), IRect(10, 10, 10, 50), IRect(0, 80, 100, 90)})
        EXPECT_EQ(channelContentBounds(ch, r), IRect(0, 0, 0, 0));
}

// One sample at each corner of tiles, including the partial edge tiles of a
// channel that does not end on the grid.
TYPED_TEST(ContentBoundsTyped, SingleSampleAtTileCorners)
{
    using T = TypeParam;
    const ISize size(200, 150);
    const IPoint points[] = {{0, 0},   {63, 0},   {64, 0},  {0, 63},  {63, 63},  {64, 64},
                             {127, 64}, {128, 127}, {199, 0}, {0, 149}, {199, 149}, {192, 128}};
    for (const IPoint p : points) {
        DataChannel ch(size, channelTypeOf<T>());
        setSample<T>(ch, p.x, p.y, T(1));
        EXPECT_EQ(channelContentBounds(ch, IRect(0, 0, size.width, size.height)), IRect(p.x, p.y, p.x + 1, p.y + 1))
            << p.x << "," << p.y;
        // A rect that just misses the sample on each side sees nothing.
        for (const IRect miss : {IRect(0, 0, p.x, size.height), IRect(p.x + 1, 0, size.width, size.height),
                                 IRect(0, 0, size.width, p.y), IRect(0, p.y + 1, size.width, size.height)})
            EXPECT_TRUE(channelContentBounds(ch, miss).isEmpty()) << p.x << "," << p.y;
    }
}

TYPED_TEST(ContentBoundsTyped, UniformTilesCountByTheirPartInTheRect)
{
    using T = TypeParam;
    const T one = T(1);
    struct Case {
        ISize size;
        IRect filled; // whole tiles, so they become uniform
        IRect query;
        IRect expected;
    };
    const Case cases[] = {
        // The tile at the right edge ends inside the channel: the channel's
        // width is the bound, not the tile's end.
        {{100, 100}, {64, 0, 128, 64}, {0, 0, 100, 100}, {64, 0, 100, 64}},
        {{100, 100}, {64, 64, 128, 128}, {0, 0, 100, 100}, {64, 64, 100, 100}},
        // Only the part inside the rect counts.
        {{256, 256}, {64, 64, 192, 192}, {100, 30, 150, 120}, {100, 64, 150, 120}},
        {{256, 256}, {0, 0, 256, 256}, {5, 6, 7, 8}, {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        DataChannel ch(c.size, channelTypeOf<T>());
        fillRect(ch, c.filled, &one);
        EXPECT_EQ(channelContentBounds(ch, c.query), c.expected);
    }
}

TEST(ContentBounds, NaNIsContentAndNegativeZeroIsNot)
{
    const ISize size(130, 70);
    DataChannel f(size, ChannelType_Float);
    setSample<float>(f, 3, 65, -0.0f);
    EXPECT_TRUE(channelContentBounds(f, IRect(0, 0, 130, 70)).isEmpty());
    setSample<float>(f, 100, 5, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(channelContentBounds(f, IRect(0, 0, 130, 70)), IRect(100, 5, 101, 6));

    DataChannel d(size, ChannelType_Double);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    fillRect(d, IRect(64, 0, 128, 64), &nan); // a uniform NaN tile
    EXPECT_EQ(channelContentBounds(d, IRect(0, 0, 130, 70)), IRect(64, 0, 128, 64));
}

TEST(ContentBounds, UserTypeGivesZero)
{
    DataChannel ch(ISize(64, 64), ChannelType(3));
    const uint8_t v[3] = {1, 2, 3};
    fillRect(ch, IRect(0, 0, 64, 64), v);
    EXPECT_EQ(channelContentBounds(ch, IRect(0, 0, 64, 64)), IRect(0, 0, 0, 0));
}

// A mostly-zero channel: a few content rectangles (some whole uniform
// tiles), scattered single samples, and zeros written into data tiles so
// that the data tiles are not all content.
template <class T>
DataChannel sparseChannel(std::mt19937& rng, ISize size)
{
    DataChannel ch(size, channelTypeOf<T>());
    const int blobs = int(rng() % 4);
    for (int i = 0; i < blobs; ++i) {
        const IRect r = randomRect(rng, 0, std::max(size.width, size.height));
        const T v = T(1 + rng() % 200);
        if (rng() % 2)
            fillRect(ch, r, &v);
        else
            fillRect(ch, IRect(r.left & ~63, r.top & ~63, (r.left & ~63) + 64, (r.top & ~63) + 64), &v);
    }
    const int dots = int(rng() % 6);
    for (int i = 0; i < dots; ++i)
        setSample<T>(ch, int(rng() % unsigned(size.width)), int(rng() % unsigned(size.height)), T(1 + rng() % 9));
    if (rng() % 3 == 0) {
        const T zero = T(0);
        fillRect(ch, randomRect(rng, 0, std::max(size.width, size.height)), &zero);
    }
    return ch;
}

TYPED_TEST(ContentBoundsTyped, MatchesBruteForceOnRandomChannels)
{
    using T = TypeParam;
    std::mt19937 rng(20240521u + unsigned(sizeof(T)));
    for (int iter = 0; iter < 300; ++iter) {
        const ISize size(1 + int(rng() % 300), 1 + int(rng() % 260));
        const DataChannel ch = sparseChannel<T>(rng, size);
        for (int q = 0; q < 4; ++q) {
            IRect rect(0, 0, size.width, size.height);
            if (q > 0) {
                // Anywhere around the channel, possibly empty or outside it.
                const int l = int(rng() % 340) - 20, t = int(rng() % 300) - 20;
                rect = IRect(l, t, l + int(rng() % 320), t + int(rng() % 280));
            }
            const IRect expected = bruteForceBounds<T>(ch, rect);
            const IRect got = channelContentBounds(ch, rect);
            ASSERT_EQ(got, expected) << "iteration " << iter << " size " << size.width << "x" << size.height
                                     << " rect " << rect.left << "," << rect.top << "," << rect.right << ","
                                     << rect.bottom;
        }
    }
}

// Content whose extremes sit in different tiles: the top and bottom rows are
// in the middle columns, the leftmost and rightmost samples in rows between
// them, possibly in tile rows that the top and bottom searches never read.
TYPED_TEST(ContentBoundsTyped, ExtremesInDifferentTiles)
{
    using T = TypeParam;
    struct Case {
        std::vector<IPoint> points;
        std::vector<IRect> uniformTiles; // filled with 1 over whole tiles
        IRect expected;
    };
    const Case cases[] = {
        {{{150, 10}, {150, 300}, {3, 130}, {290, 200}}, {}, {3, 10, 291, 301}},
        // Left and right extremes in the same tile row, several tiles away.
        {{{130, 70}, {140, 250}, {65, 200}, {319, 199}}, {}, {65, 70, 320, 251}},
        // The leftmost content is a uniform tile below the top tile row; the
        // rightmost a single sample in a tile row of its own.
        {{{200, 5}, {200, 310}, {300, 140}}, {{0, 64, 64, 128}}, {0, 5, 301, 311}},
        // Two samples to the left in different tile rows: the later, further
        // left one wins.
        {{{160, 0}, {160, 319}, {100, 70}, {40, 260}}, {}, {40, 0, 161, 320}},
        // Everything in one tile row.
        {{{70, 64}, {72, 127}, {64, 100}, {127, 90}}, {}, {64, 64, 128, 128}},
        // Top and bottom found in uniform tiles, sides in data tiles.
        {{{10, 150}, {250, 160}}, {{128, 0, 192, 64}, {128, 256, 192, 320}}, {10, 0, 251, 320}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        DataChannel ch(ISize(320, 320), channelTypeOf<T>());
        const T one = T(1);
        for (const IRect& t : c.uniformTiles)
            fillRect(ch, t, &one);
        for (const IPoint p : c.points)
            setSample<T>(ch, p.x, p.y, T(2));
        EXPECT_EQ(channelContentBounds(ch, IRect(0, 0, 320, 320)), c.expected) << "case " << i;
        EXPECT_EQ(channelContentBounds(ch, IRect(0, 0, 320, 320)), bruteForceBounds<T>(ch, IRect(0, 0, 320, 320)))
            << "case " << i;
    }
}

// The search against another background: a channel filled with v reports
// only the samples that differ from v, a null background counts every non-zero
// sample.
TYPED_TEST(ContentBoundsTyped, DifferenceFromABackground)
{
    using T = TypeParam;
    DataChannel ch(ISize(200, 150), channelTypeOf<T>());
    const T bg = T(7);
    fillRect(ch, IRect(0, 0, 200, 150), &bg);
    const IRect all(0, 0, 200, 150);
    EXPECT_EQ(channelDifferenceBounds(ch, all, &bg), IRect(200, 150, 0, 0));
    EXPECT_EQ(channelDifferenceBounds(ch, all, static_cast<const T*>(nullptr)), all);
    setSample<T>(ch, 130, 20, T(0));
    setSample<T>(ch, 30, 140, T(8));
    EXPECT_EQ(channelDifferenceBounds(ch, all, &bg), IRect(30, 20, 131, 141));
    EXPECT_EQ(channelDifferenceBounds(ch, IRect(0, 0, 100, 150), &bg), IRect(30, 140, 31, 141));
    // Zero is content against a background of 7, not against a null one.
    EXPECT_EQ(channelDifferenceBounds(ch, IRect(100, 0, 200, 100), &bg), IRect(130, 20, 131, 21));
    EXPECT_EQ(channelDifferenceBounds(ch, IRect(130, 20, 131, 21), static_cast<const T*>(nullptr)),
              IRect(131, 21, 130, 20));
}

template <class T>
constexpr int cvDepthOf()
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return CV_8U;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return CV_16U;
    else if constexpr (std::is_same_v<T, float>)
        return CV_32F;
    else
        return CV_64F;
}

// OpenCV's bounding box of the non-zero samples of rect, in our conventions.
template <class T>
IRect openCvBounds(const DataChannel& ch, const IRect& rect)
{
    const IRect r = rect.clippedTo(ch.width(), ch.height());
    if (r.isEmpty())
        return IRect(0, 0, 0, 0);
    cv::Mat m(r.bottom - r.top, r.right - r.left, CV_MAKETYPE(cvDepthOf<T>(), 1));
    getData(ch, r, m.ptr<T>(0), unsigned(m.step[0]));
    std::vector<cv::Point> nz;
    cv::findNonZero(m, nz);
    if (nz.empty())
        return IRect(r.right, r.bottom, r.left, r.top);
    const cv::Rect b = cv::boundingRect(nz);
    return IRect(r.left + b.x, r.top + b.y, r.left + b.x + b.width, r.top + b.y + b.height);
}

// Mostly zero: a handful of single samples (NaN and negative zero among them
// for the floating types), now and then a uniform tile or a small blob, and
// sometimes nothing at all.
template <class T>
DataChannel sparseMask(std::mt19937& rng, ISize size)
{
    DataChannel ch(size, channelTypeOf<T>());
    const int dots = int(rng() % 7);
    for (int i = 0; i < dots; ++i) {
        T v = T(1 + rng() % 250);
        if constexpr (std::is_floating_point_v<T>) {
            const unsigned k = rng() % 6;
            if (k == 0)
                v = std::numeric_limits<T>::quiet_NaN();
            else if (k == 1)
                v = T(-0.0);
            else if (k == 2)
                v = T(-0.25);
        }
        setSample<T>(ch, int(rng() % unsigned(size.width)), int(rng() % unsigned(size.height)), v);
    }
    if (rng() % 4 == 0) {
        const T v = T(1 + rng() % 9);
        const int x = int(rng() % unsigned(size.width)) & ~63, y = int(rng() % unsigned(size.height)) & ~63;
        fillRect(ch, IRect(x, y, x + 64, y + 64), &v);
    }
    if (rng() % 4 == 0) {
        const T v = T(3);
        const int x = int(rng() % unsigned(size.width)), y = int(rng() % unsigned(size.height));
        fillRect(ch, IRect(x, y, x + 1 + int(rng() % 5), y + 1 + int(rng() % 5)), &v);
    }
    return ch;
}

TYPED_TEST(ContentBoundsTyped, MatchesOpenCvOnRandomSparseMasks)
{
    using T = TypeParam;
    std::mt19937 rng(77031u + unsigned(sizeof(T)));
    for (int iter = 0; iter < 400; ++iter) {
        const ISize size(1 + int(rng() % 420), 1 + int(rng() % 380));
        const DataChannel ch = sparseMask<T>(rng, size);
        for (int q = 0; q < 3; ++q) {
            IRect rect(0, 0, size.width, size.height);
            if (q > 0) {
                const int l = int(rng() % 440) - 10, t = int(rng() % 400) - 10;
                rect = IRect(l, t, l + int(rng() % 430), t + int(rng() % 390));
            }
            ASSERT_EQ(channelContentBounds(ch, rect), openCvBounds<T>(ch, rect))
                << "iteration " << iter << " size " << size.width << "x" << size.height << " rect " << rect.left
                << "," << rect.top << "," << rect.right << "," << rect.bottom;
        }
    }
}

} // namespace
