// The plane transform kernels: whole-pixel moves, quarter turns and mirrors
// land every sample exactly (any kernel must give these), integer scalings
// and projective maps pick the nearest sample, uncovered pixels keep the
// pre-fill (alpha 0, colours untouched), nothing outside the destination
// rectangle is written, progress counts pixels and a cancel stops the run.

#include "datastorage/DataStorageTestSupport.h"

#include "document/transform/TransformKernels.h"

#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::PixelPlane;
using DataStorageTest::Image;

constexpr std::uint32_t kRGBA = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) |
                                (1u << ChannelId_Alpha);
const ChannelId kIds[] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};

template <class T>
T sampleFor(std::mt19937& rng)
{
    if constexpr (std::is_same_v<T, float>)
        return float(1 + rng() % 999) / 999.0f;
    else
        return T(1 + rng() % (DataStorage::sampleMax<T>() - 1));
}

// A plane whose channels all hold random samples above 0, so that a sample
// read from the wrong place or a missing write shows.
template <class T>
PixelPlane randomPlane(std::mt19937& rng, ISize size, std::uint32_t mask = kRGBA)
{
    PixelPlane p(mask, DataStorage::channelTypeOf<T>(), size);
    for (int id = 1; id < 31; ++id) {
        if (!(mask & (1u << id)))
            continue;
        Image<T> im(size.width, size.height);
        for (T& v : im.px)
            v = sampleFor<T>(rng);
        DataStorageTest::writeChannel(*p.channelForWrite(ChannelId(id)), im);
    }
    return p;
}

template <class T>
PixelPlane filledPlane(ISize size, T value, std::uint32_t mask = kRGBA)
{
    PixelPlane p(mask, DataStorage::channelTypeOf<T>(), size);
    for (int id = 1; id < 31; ++id)
        if (mask & (1u << id))
            DataStorage::fillRect(*p.channelForWrite(ChannelId(id)), p.rect(), &value);
    return p;
}

template <class T>
Image<T> channelImage(const PixelPlane& p, ChannelId id)
{
    return DataStorageTest::fromChannel<T>(*p.channel(id));
}

template <class T>
using Kernel = bool (*)(const PixelPlane&, PixelPlane&, const IRect&, const QTransform&,
                        DataStorage::ProgressData*, const T*);

template <class T>
std::vector<std::pair<const char*, Kernel<T>>> kernels()
{
    return {{"nearest", &TransformNearest<T>}, {"bilinear", &TransformBilinear<T>}, {"bicubic", &TransformBicubic<T>}};
}

// Where destination pixel (x, y) must take its samples from, (-1, -1) for
// none; written per case without the matrix.
using Expect = std::function<IPoint(int x, int y)>;

// Runs every kernel on src into a destination prefilled with a marker and
// checks every sample of every channel: inside rect the expected source
// sample (0 where there is none), outside rect the marker.
template <class T>
void checkExact(const char* what, const PixelPlane& src, ISize dstSize, const IRect& rect, const QTransform& m,
                const Expect& expect, bool nearestOnly = false)
{
    const T marker = DataStorageTest::fromUnit<T>(0.5);
    std::vector<Image<T>> in;
    for (ChannelId id : kIds)
        in.push_back(channelImage<T>(src, id));
    for (const auto& [name, kernel] : kernels<T>()) {
        if (nearestOnly && kernel != &TransformNearest<T>)
            continue;
        SCOPED_TRACE(std::string(what) + " / " + name);
        PixelPlane dst = filledPlane<T>(dstSize, marker);
        ASSERT_TRUE(kernel(src, dst, rect, m, nullptr, nullptr));
        for (size_t c = 0; c < std::size(kIds); ++c) {
            const Image<T> out = channelImage<T>(dst, kIds[c]);
            int wrong = 0;
            for (int y = 0; y < dstSize.height; ++y)
                for (int x = 0; x < dstSize.width; ++x) {
                    T want = marker;
                    if (rect.contains(IPoint(x, y))) {
                        const IPoint s = expect(x, y);
                        const bool inside = s.x >= 0 && s.y >= 0 && s.x < src.width() && s.y < src.height();
                        // Uncovered pixels keep the pre-fill: alpha 0, the
                        // colours as they were.
                        want = inside ? in[c].at(s.x, s.y) : kIds[c] == ChannelId_Alpha ? T(0) : marker;
                    }
                    bool same = DataStorageTest::sameBits(out.at(x, y), want);
                    // Alpha-weighted taps divide the colour by the alpha they
                    // multiplied it with: float colours may move by an ulp.
                    if constexpr (std::is_same_v<T, float>)
                        if (!same && kernel != &TransformNearest<T> && kIds[c] != ChannelId_Alpha)
                            same = std::fabs(out.at(x, y) - want) <= 2.0f * std::ldexp(std::fabs(want), -23);
                    if (!same && wrong++ < 3)
                        ADD_FAILURE() << "channel " << int(kIds[c]) << " at (" << x << ", " << y << ")";
                }
            EXPECT_EQ(wrong, 0) << "channel " << int(kIds[c]);
        }
    }
}

template <class T>
class TransformKernels : public ::testing::Test {};
using SampleTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(TransformKernels, SampleTypes);

TYPED_TEST(TransformKernels, WholePixelMovesAreExact)
{
    using T = TypeParam;
    std::mt19937 rng(7);
    const PixelPlane src = randomPlane<T>(rng, ISize(150, 100));
    struct Case {
        const char* what;
        int dx, dy; // source pixel of destination (x, y): (x + dx, y + dy)
        ISize dst;
        IRect rect;
    };
    const Case cases[] = {
        {"identity over the whole plane", 0, 0, ISize(150, 100), IRect(0, 0, 150, 100)},
        {"left and up across tile edges", 37, 70, ISize(200, 130), IRect(0, 0, 200, 130)},
        {"right and down, partly outside", -90, -20, ISize(260, 140), IRect(0, 0, 260, 140)},
        {"only an inner rectangle is written", -5, 3, ISize(200, 150), IRect(13, 61, 141, 129)},
        {"rectangle beyond the destination is cut", 10, 10, ISize(100, 70), IRect(-20, -30, 300, 300)},
        {"wholly outside the source", 500, 0, ISize(64, 64), IRect(0, 0, 64, 64)},
    };
    for (const Case& c : cases)
        checkExact<T>(c.what, src, c.dst, c.rect, QTransform::fromTranslate(c.dx, c.dy),
                      [&](int x, int y) { return IPoint(x + c.dx, y + c.dy); });
}

TYPED_TEST(TransformKernels, QuarterTurnsAreExact)
{
    using T = TypeParam;
    std::mt19937 rng(11);
    const int w = 130, h = 75;
    const PixelPlane src = randomPlane<T>(rng, ISize(w, h));
    // Rotations built from cos and sin carry rounding noise (cos 90 degrees
    // is 6e-17, not 0): the centres must still land in the right samples.
    const auto turn = [](double degrees, double tx, double ty) {
        const double a = degrees * M_PI / 180.0;
        return QTransform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), tx, ty);
    };
    // Destination (x, y) -> source: a turn by 90 degrees maps (x, y) to
    // (y, -x), shifted by w - the source is h x w turned.
    checkExact<T>("quarter turn", src, ISize(h, w), IRect(0, 0, h, w), turn(-90, 0, 0) * QTransform::fromTranslate(0, h),
                  [&](int x, int y) { return IPoint(y, h - 1 - x); });
    checkExact<T>("half turn", src, ISize(w, h), IRect(0, 0, w, h), turn(180, w, h),
                  [&](int x, int y) { return IPoint(w - 1 - x, h - 1 - y); });
    checkExact<T>("three quarter turn", src, ISize(h, w), IRect(0, 0, h, w),
                  turn(90, 0, 0) * QTransform::fromTranslate(w, 0),
                  [&](int x, int y) { return IPoint(w - 1 - y, x); });
}

TYPED_TEST(TransformKernels, IntegerScalingsPickTheCoveredSample)
{
    using T = TypeParam;
    std::mt19937 rng(5);
    const PixelPlane src = randomPlane<T>(rng, ISize(100, 90));
    // Enlarged three times: destination x comes from x / 3 (positions
    // (x - 1) / 3, never a tie). Interpolating kernels blend here.
    checkExact<T>("enlarge by 3", src, ISize(300, 270), IRect(0, 0, 300, 270), QTransform::fromScale(1.0 / 3.0, 1.0 / 3.0),
                  [](int x, int y) { return IPoint(x / 3, y / 3); }, true);
    // Reduced by 3: the centre of destination x is source 3x + 1.5; the
    // others average the 3 x 3 cell first.
    checkExact<T>("reduce by 3", src, ISize(34, 30), IRect(0, 0, 34, 30), QTransform::fromScale(3.0, 3.0),
                  [](int x, int y) { return IPoint(3 * x + 1, 3 * y + 1); }, true);
    // Mirrored in x: the centre of x lies at 99.5 - x, a whole sample for
    // every kernel.
    checkExact<T>("mirror", src, ISize(100, 90), IRect(0, 0, 100, 90), QTransform(-1, 0, 0, 1, 100, 0),
                  [](int x, int y) { return IPoint(99 - x, y); });
}

TYPED_TEST(TransformKernels, ProjectiveCentresBehindTheHorizonAreTransparent)
{
    using T = TypeParam;
    std::mt19937 rng(3);
    const PixelPlane src = randomPlane<T>(rng, ISize(64, 64));
    // W = 1 - x / 40: columns from 40 on lie on or behind the horizon.
    const QTransform m(1.0, 0.0, -1.0 / 40.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0);
    // The nearest sample of p - 0.5, rounded half away from zero.
    const auto nearest = [](double v) { return v >= 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); };
    const auto expect = [&](int x, int y) {
        const double cx = x + 0.5, cy = y + 0.5, w = (-1.0 / 40.0) * cx + 1.0;
        if (!(w > 0.0))
            return IPoint(-1, -1);
        const double sx = nearest(cx / w - 0.5), sy = nearest(cy / w - 0.5);
        if (sx < 0.0 || sy < 0.0 || sx >= 64.0 || sy >= 64.0)
            return IPoint(-1, -1);
        return IPoint(int(sx), int(sy));
    };
    checkExact<T>("perspective", src, ISize(80, 64), IRect(0, 0, 80, 64), m, expect, true);
}

TYPED_TEST(TransformKernels, ChannelsTheSourceLacksKeepTheirSamples)
{
    using T = TypeParam;
    std::mt19937 rng(9);
    const PixelPlane src = randomPlane<T>(rng, ISize(70, 70), 1u << ChannelId_Alpha);
    const T marker = DataStorageTest::fromUnit<T>(0.5);
    const T fill = DataStorageTest::fromUnit<T>(0.25);
    for (const auto& [name, kernel] : kernels<T>()) {
        SCOPED_TRACE(name);
        PixelPlane dst = filledPlane<T>(ISize(70, 70), marker);
        ASSERT_TRUE(kernel(src, dst, IRect(0, 0, 70, 70), QTransform::fromTranslate(10, 0), nullptr, &fill));
        const Image<T> a = channelImage<T>(dst, ChannelId_Alpha);
        const Image<T> r = channelImage<T>(dst, ChannelId_Red);
        const Image<T> in = channelImage<T>(src, ChannelId_Alpha);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x) {
                // With a destination alpha the colours are never pre-filled.
                ASSERT_EQ(r.at(x, y), marker) << x << ", " << y;
                ASSERT_EQ(a.at(x, y), x + 10 < 70 ? in.at(x + 10, y) : T(0)) << x << ", " << y;
            }
    }
}

TEST(TransformKernelsProgress, CountsPixelsAndStopsOnCancel)
{
    std::mt19937 rng(1);
    const PixelPlane src = randomPlane<std::uint8_t>(rng, ISize(200, 200));
    const IRect rect(10, 10, 190, 190); // parts of 3 x 3 tiles
    for (const auto& [name, kernel] : kernels<std::uint8_t>()) {
        SCOPED_TRACE(name);
        {
            DataStorage::ProgressData progress(true);
            PixelPlane dst(kRGBA, DataStorage::ChannelType_UInt8, ISize(200, 200));
            EXPECT_TRUE(kernel(src, dst, rect, QTransform(), &progress, nullptr));
            EXPECT_EQ(progress.total.load(), 180 * 180);
            EXPECT_EQ(progress.done.load(), 180 * 180);
        }
        {
            // Cancelled before the call: the first sampled tile is finished,
            // then the walk stops without stepping.
            DataStorage::ProgressData progress(true);
            progress.cancel = true;
            PixelPlane dst(kRGBA, DataStorage::ChannelType_UInt8, ISize(200, 200));
            EXPECT_FALSE(kernel(src, dst, rect, QTransform(), &progress, nullptr));
            EXPECT_EQ(progress.done.load(), 0);
            const Image<std::uint8_t> a = channelImage<std::uint8_t>(dst, ChannelId_Alpha);
            const Image<std::uint8_t> in = channelImage<std::uint8_t>(src, ChannelId_Alpha);
            EXPECT_EQ(a.at(20, 20), in.at(20, 20));
            EXPECT_EQ(a.at(63, 63), in.at(63, 63));
            EXPECT_EQ(a.at(64, 20), 0);
            EXPECT_EQ(a.at(150, 150), 0);
        }
    }
}

TEST(TransformKernelsBounds, HugeAndNonFiniteMatricesLeaveThePrefill)
{
    std::mt19937 rng(2);
    const PixelPlane src = randomPlane<float>(rng, ISize(64, 64));
    const double nan = std::nan("");
    const QTransform cases[] = {
        QTransform::fromTranslate(3e9, -3e9),
        QTransform::fromScale(1e300, 1e300),
        QTransform(nan, 0, 0, 1, 0, 0),
    };
    for (const QTransform& m : cases)
        for (const auto& [name, kernel] : kernels<float>()) {
            SCOPED_TRACE(name);
            PixelPlane dst = filledPlane<float>(ISize(64, 64), 0.5f);
            ASSERT_TRUE(kernel(src, dst, IRect(0, 0, 64, 64), m, nullptr, nullptr));
            float v = -1.0f;
            EXPECT_TRUE(dst.channel(ChannelId_Alpha)->isUniform(&v));
            EXPECT_EQ(v, 0.0f);
            EXPECT_TRUE(dst.channel(ChannelId_Red)->isUniform(&v));
            EXPECT_EQ(v, 0.5f);
        }
}

} // namespace
