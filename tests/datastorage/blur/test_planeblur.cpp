// Plane blur: alpha-weighted results against the quotient of two channel
// blurs, the rules that decide whether alpha weights the colour, uniform
// tiles, saturation of weighted integer results, sigma 0, clips away from the
// origin, progress shares and cancel.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/blur/GaussianBlur.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/blur/PlaneBlur.h"
#include "datastorage/base/jobs/Progress.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace DataStorageTest;

constexpr ChannelId Colours[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};

template <class T>
std::vector<T> read(const DataChannel& ch, const IRect& r)
{
    std::vector<T> v(size_t(r.width()) * size_t(r.height()));
    getData(ch, r, v.data(), unsigned(size_t(r.width()) * sizeof(T)));
    return v;
}

template <class T>
void write(DataChannel& ch, const std::vector<T>& v)
{
    setData(ch, IRect(0, 0, ch.width(), ch.height()), v.data(), unsigned(size_t(ch.width()) * sizeof(T)));
}

// Fills the plane's channel with f(x, y) in 0..1.
template <class T>
void paint(PixelPlane& p, ChannelId id, const std::function<double(int, int)>& f)
{
    std::vector<T> v(size_t(p.width()) * size_t(p.height()));
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            v[size_t(y) * size_t(p.width()) + size_t(x)] = fromUnit<T>(f(x, y));
    write(*p.channelForWrite(id), v);
}

// RGBA test plane: colour noise; alpha 0 over a block of whole tiles and a
// band off the grid, 1 over another block of whole tiles, noise elsewhere.
template <class T>
PixelPlane testPlane(const ISize& size, uint32_t seed)
{
    PixelPlane p(RGB | AlphaBit, channelTypeOf<T>(), size);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (ChannelId id : Colours)
        paint<T>(p, id, [&](int, int) { return unit(rng); });
    paint<T>(p, ChannelId_Alpha, [&](int x, int y) {
        if (x < 128 && y < 64)
            return 0.0;
        if (x >= 128 && y >= 128)
            return 1.0;
        if (y >= 90 && y < 97)
            return 0.0;
        return unit(rng);
    });
    return p;
}

// Stored form of a float result: nearest integer, halves away from zero,
// saturated; float as computed or limited to 0..1.
template <class T>
T store(float q, bool clampToRange)
{
    if constexpr (std::is_same_v<T, float>)
        return clampToRange ? std::clamp(q, 0.0f, 1.0f) : q;
    else {
        if (!(q > 0.0f))
            return 0;
        if (double(q) >= fullScale<T>() - 0.5)
            return std::numeric_limits<T>::max();
        return T(std::floor(double(q) + 0.5));
    }
}

struct Blurred {
    std::vector<float> quotient; // B(c x a) / B(a) as computed, over the output
    std::vector<float> alpha;    // B(a) over the output
};

// The weighted blur built from two float channel blurs: B(c x a), with c x a
// formed as the blur's reader forms it, and B(a) of the alpha converted to
// 0..1.
template <class T>
Blurred weightedReference(const DataChannel& colour, const DataChannel& alpha, const float sigma[2],
                          const IRect& out, const IRect& clip, bool clampToRange)
{
    const IRect all(0, 0, colour.width(), colour.height());
    const std::vector<T> c = read<T>(colour, all), a = read<T>(alpha, all);
    std::vector<float> ca(c.size());
    for (size_t i = 0; i < c.size(); ++i) {
        if constexpr (std::is_same_v<T, float>)
            ca[i] = c[i] * a[i];
        else
            ca[i] = float(a[i]) * float(c[i]) * (1.0f / float(fullScale<T>()));
    }
    DataChannel caCh(colour.size(), ChannelType_Float);
    write(caCh, ca);
    gaussianBlur<float>(caCh, caCh, sigma, out, clip, nullptr, false);
    // The alpha is converted over the area the blur reads, as the plane blur
    // does: beyond it the running sums would start elsewhere and round
    // differently.
    GaussBoxParams params;
    params.init(3, sigma[0], sigma[1]);
    const IRect sourceArea = blurSourceArea(params, out, clip);
    DataChannel f(alpha.size(), ChannelType_Float);
    copyRect(f, alpha, sourceArea, sourceArea.topLeft());
    gaussianBlur<float>(f, f, sigma, out, clip, nullptr, clampToRange);

    Blurred r{read<float>(caCh, out), read<float>(f, out)};
    for (size_t i = 0; i < r.quotient.size(); ++i)
        if (std::fabs(r.alpha[i]) > 1e-6f)
            r.quotient[i] /= r.alpha[i];
    return r;
}

template <class T>
std::vector<T> channelBlur(const DataChannel& ch, const float sigma[2], const IRect& out, const IRect& clip,
                           bool clampToRange)
{
    DataChannel d(ch);
    gaussianBlur<T>(ch, d, sigma, out, clip, nullptr, clampToRange);
    return read<T>(d, out);
}

// Whether the channel differs from the reference channel only inside r.
template <class T>
::testing::AssertionResult sameOutside(const DataChannel& a, const DataChannel& b, const IRect& r)
{
    const IRect all(0, 0, a.width(), a.height());
    const std::vector<T> va = read<T>(a, all), vb = read<T>(b, all);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const size_t i = size_t(y) * size_t(a.width()) + size_t(x);
            if (!r.contains(IPoint(x, y)) && va[i] != vb[i])
                return ::testing::AssertionFailure() << "changed at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

template <class T>
class PlaneBlurTyped : public ::testing::Test {};
using SampleTypes = ::testing::Types<uint8_t, uint16_t, float>;
TYPED_TEST_SUITE(PlaneBlurTyped, SampleTypes);

// Every colour sample is B(c x a) / B(a), dst's alpha is B(a) in dst's type,
// and nothing outside the output rectangle changes; into another plane and
// in place.
TYPED_TEST(PlaneBlurTyped, WeightedEqualsQuotientOfBlurs)
{
    using T = TypeParam;
    const ISize size(200, 170);
    const IRect clip(0, 0, 200, 170);
    const IRect rect(10, 5, 190, 160);
    const PixelPlane src = testPlane<T>(size, 7);
    struct Case {
        float sigma[2];
        bool clampToRange;
    };
    const Case cases[] = {{{2.5f, 4.0f}, true}, {{12.0f, 0.7f}, false}, {{0.0f, 3.0f}, true}};
    for (const Case& c : cases) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "sigma " << c.sigma[0] << "," << c.sigma[1] << " in place "
                                              << inPlace);
            PixelPlane other(RGB | AlphaBit, channelTypeOf<T>(), size);
            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
                fillRect(*other.channelForWrite(id), other.rect(), nullptr);
            paint<T>(other, ChannelId_Green, [](int x, int) { return x * 0.004; });
            PixelPlane dst = inPlace ? src : other;
            const PixelPlane before = dst;
            if (inPlace)
                gaussianBlurPlane<T>(dst, dst, c.sigma, rect, RGB, clip, nullptr, c.clampToRange, true);
            else
                gaussianBlurPlane<T>(src, dst, c.sigma, rect, RGB, clip, nullptr, c.clampToRange, true);

            const DataChannel& alpha = *src.channel(ChannelId_Alpha);
            for (ChannelId id : Colours) {
                SCOPED_TRACE(int(id));
                const Blurred ref =
                    weightedReference<T>(*src.channel(id), alpha, c.sigma, rect, clip, c.clampToRange);
                const std::vector<T> got = read<T>(*dst.channel(id), rect);
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], store<T>(ref.quotient[i], c.clampToRange))
                        << "at " << rect.left + int(i % size_t(rect.width())) << ","
                        << rect.top + int(i / size_t(rect.width()));
                EXPECT_TRUE(sameOutside<T>(*dst.channel(id), *before.channel(id), rect));
            }
            const Blurred ref =
                weightedReference<T>(*src.channel(ChannelId_Red), alpha, c.sigma, rect, clip, c.clampToRange);
            const std::vector<T> gotAlpha = read<T>(*dst.channel(ChannelId_Alpha), rect);
            DataChannel f(size, ChannelType_Float), fStored(size, channelTypeOf<T>());
            write(f, std::vector<float>(size_t(size.width) * size_t(size.height), 0.0f));
            setData(f, rect, ref.alpha.data(), unsigned(size_t(rect.width()) * sizeof(float)));
            copyRect(fStored, f, rect, rect.topLeft());
            EXPECT_EQ(gotAlpha, read<T>(fStored, rect));
            EXPECT_TRUE(sameOutside<T>(*dst.channel(ChannelId_Alpha), *before.channel(ChannelId_Alpha), rect));
        }
    }
}

// Which channels are blurred how, by the mask, weightByAlpha and the alpha's
// values; expectations built from single-channel blurs.
TEST(PlaneBlur, AlphaDecision)
{
    using T = uint8_t;
    const ISize size(150, 140);
    const IRect clip(0, 0, 150, 140);
    const IRect rect(20, 10, 130, 120);
    const float sigma[2] = {3.0f, 2.0f};
    const PixelPlane varying = testPlane<T>(size, 3);
    PixelPlane uniform = varying;
    fillRect(*uniform.channelForWrite(ChannelId_Alpha), uniform.rect(), nullptr);
    const T half = 128;
    fillRect(*uniform.channelForWrite(ChannelId_Alpha), uniform.rect(), &half);

    enum class Expect { Untouched, Blurred, Weighted, SourceAlpha, BlurredAlpha };
    struct Case {
        const char* name;
        bool uniformAlpha;
        uint32_t mask;
        bool weightByAlpha;
        bool inPlace;
        Expect colour[3]; // R, G, B
        Expect alpha;
    };
    using E = Expect;
    const Case cases[] = {
        {"alpha alone is blurred unweighted", false, AlphaBit, true, false, {E::Untouched, E::Untouched, E::Untouched},
         E::Blurred},
        {"no weighting: alpha like a colour", false, RGB | AlphaBit, false, false, {E::Blurred, E::Blurred, E::Blurred},
         E::Blurred},
        {"weighted, alpha not in mask still blurred", false, channelBit(ChannelId_Red), true, false,
         {E::Weighted, E::Untouched, E::Untouched}, E::BlurredAlpha},
        {"weighted, alpha in mask", false, RGB | AlphaBit, true, true, {E::Weighted, E::Weighted, E::Weighted},
         E::BlurredAlpha},
        {"uniform alpha is copied, colour unweighted", true, RGB | AlphaBit, true, false,
         {E::Blurred, E::Blurred, E::Blurred}, E::SourceAlpha},
        {"uniform alpha in place stays", true, RGB | AlphaBit, true, true, {E::Blurred, E::Blurred, E::Blurred},
         E::Untouched},
        {"uniform alpha not in mask leaves dst's alpha", true, RGB, true, false,
         {E::Blurred, E::Blurred, E::Blurred}, E::Untouched},
        {"absent ids are skipped", false, channelBit(ChannelId_Gray) | channelBit(ChannelId_Blue) | 0x40000000u,
         false, false, {E::Untouched, E::Untouched, E::Blurred}, E::Untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelPlane& src = c.uniformAlpha ? uniform : varying;
        PixelPlane dst(RGB | AlphaBit, channelTypeOf<T>(), size);
        const T grey = 200;
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
            fillRect(*dst.channelForWrite(id), dst.rect(), &grey);
        if (c.inPlace)
            dst = src;
        const PixelPlane before = dst;
        gaussianBlurPlane<T>(c.inPlace ? dst : src, dst, sigma, rect, c.mask, clip, nullptr, true,
                             c.weightByAlpha);

        const DataChannel& a = *src.channel(ChannelId_Alpha);
        auto expected = [&](ChannelId id, Expect e) -> std::vector<T> {
            switch (e) {
            case E::Untouched:
                return read<T>(*before.channel(id), rect);
            case E::Blurred:
                return channelBlur<T>(*src.channel(id), sigma, rect, clip, true);
            case E::Weighted: {
                const Blurred r = weightedReference<T>(*src.channel(id), a, sigma, rect, clip, true);
                std::vector<T> v(r.quotient.size());
                for (size_t i = 0; i < v.size(); ++i)
                    v[i] = store<T>(r.quotient[i], true);
                return v;
            }
            case E::SourceAlpha:
                return read<T>(a, rect);
            case E::BlurredAlpha: {
                const Blurred r = weightedReference<T>(a, a, sigma, rect, clip, true);
                DataChannel f(size, ChannelType_Float), stored(size, channelTypeOf<T>());
                setData(f, rect, r.alpha.data(), unsigned(size_t(rect.width()) * sizeof(float)));
                copyRect(stored, f, rect, rect.topLeft());
                return read<T>(stored, rect);
            }
            }
            return {};
        };
        auto check = [&](ChannelId id, Expect e) {
            SCOPED_TRACE(int(id));
            const std::vector<T> got = read<T>(*dst.channel(id), rect), want = expected(id, e);
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], want[i]) << i;
            EXPECT_TRUE(sameOutside<T>(*dst.channel(id), *before.channel(id), rect));
        };
        for (int k = 0; k < 3; ++k)
            check(Colours[k], c.colour[k]);
        check(ChannelId_Alpha, c.alpha);
    }
}

// Transparent tiles far from anything opaque come out as uniform tiles of 0
// (the undivided premultiplied value); opaque tiles of one colour stay uniform
// tiles of that colour; and the opaque colour holds up to the edge and beyond
// it wherever any alpha reaches, since transparent samples add nothing.
TEST(PlaneBlur, UniformTilesAndEdges)
{
    using T = uint8_t;
    const ISize size(384, 256);
    const IRect all(0, 0, 384, 256);
    PixelPlane p(RGB | AlphaBit, channelTypeOf<T>(), size);
    const int edge = 150;
    paint<T>(p, ChannelId_Alpha, [&](int x, int) { return x >= edge ? 1.0 : 0.0; });
    for (ChannelId id : Colours)
        paint<T>(p, id, [&](int x, int) { return x >= edge ? 0.2 : 0.8; }); // 51 opaque, 204 transparent
    const float sigma[2] = {4.0f, 4.0f};
    for (bool clampToRange : {true, false}) {
        PixelPlane dst = p;
        gaussianBlurPlane<T>(dst, dst, sigma, all, RGB, all, nullptr, clampToRange, true);
        const DataChannel& g = *dst.channel(ChannelId_Green);
        const DataChannel& a = *dst.channel(ChannelId_Alpha);
        for (int ty = 0; ty < g.tilesY(); ++ty) {
            // Tile columns 0 and 1 lie beyond the reach (3 x radius 4) of x = 150.
            for (int tx : {0, 1, 3, 4, 5}) {
                const int slot = ty * g.tilesX() + tx;
                ASSERT_TRUE(g.isTileUniform(slot)) << tx << "," << ty;
                ASSERT_TRUE(a.isTileUniform(slot)) << tx << "," << ty;
                T v = 1, av = 1;
                g.tileValue(slot, &v);
                a.tileValue(slot, &av);
                EXPECT_EQ(v, tx < 2 ? 0 : 51);
                EXPECT_EQ(av, tx < 2 ? 0 : 255);
            }
        }
        const std::vector<T> gv = read<T>(g, all), av = read<T>(a, all);
        for (int x = 0; x < 384; ++x) {
            const size_t i = size_t(100) * 384 + size_t(x);
            if (x >= edge - 12 || av[i] > 0) {
                ASSERT_TRUE(gv[i] == 51 || (gv[i] == 0 && x < edge)) << x;
            } else {
                ASSERT_EQ(gv[i], 0) << x;
            }
        }
    }
}

// Weighted integer results saturate: where the blurred alpha is tiny the
// quotient of the two running sums can exceed full scale by more than a half,
// and is stored as full scale, never wrapped, also without clampToRange.
template <class T>
void checkSaturation()
{
    const ISize size(256, 128);
    const IRect all(0, 0, 256, 128);
    PixelPlane p(channelBit(ChannelId_Red) | AlphaBit, channelTypeOf<T>(), size);
    paint<T>(p, ChannelId_Red, [](int, int) { return 1.0; });
    paint<T>(p, ChannelId_Alpha, [](int x, int y) { return x < 100 ? 1.0 : (x < 105 ? 0.5 + 0.01 * y : 0.0); });
    const float sigma[2] = {20.0f, 1.0f};
    const Blurred ref =
        weightedReference<T>(*p.channel(ChannelId_Red), *p.channel(ChannelId_Alpha), sigma, all, all, false);
    int over = 0;
    for (float q : ref.quotient)
        over += double(q) >= fullScale<T>() + 0.5 ? 1 : 0;
    ASSERT_GT(over, 0) << "the input does not reach beyond full scale";

    PixelPlane dst = p;
    gaussianBlurPlane<T>(dst, dst, sigma, all, channelBit(ChannelId_Red), all, nullptr, false, true);
    const std::vector<T> got = read<T>(*dst.channel(ChannelId_Red), all);
    for (size_t i = 0; i < got.size(); ++i) {
        if (double(ref.quotient[i]) >= fullScale<T>()) {
            ASSERT_EQ(got[i], std::numeric_limits<T>::max()) << i;
        }
    }
}

TEST(PlaneBlur, WeightedIntegerResultsSaturate)
{
    checkSaturation<uint8_t>();
    checkSaturation<uint16_t>();
}

// Sigma 0: a copy of the masked channels over rect within clip, or nothing in
// place.
TEST(PlaneBlur, SigmaZeroCopies)
{
    using T = uint16_t;
    const ISize size(130, 100);
    const PixelPlane src = testPlane<T>(size, 5);
    const float zero[2] = {0.0f, -1.0f};
    const IRect rect(10, 20, 120, 90), clip(0, 0, 100, 100), copied(10, 20, 100, 90);

    PixelPlane inPlace = src;
    gaussianBlurPlane<T>(inPlace, inPlace, zero, rect, RGB | AlphaBit, clip, nullptr, true, true);
    for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
        EXPECT_EQ(read<T>(*inPlace.channel(id), src.rect()), read<T>(*src.channel(id), src.rect()));

    PixelPlane dst(RGB | AlphaBit, channelTypeOf<T>(), size);
    const PixelPlane before = dst;
    gaussianBlurPlane<T>(src, dst, zero, rect, channelBit(ChannelId_Red) | AlphaBit, clip, nullptr, true, true);
    for (ChannelId id : {ChannelId_Red, ChannelId_Alpha}) {
        EXPECT_EQ(read<T>(*dst.channel(id), copied), read<T>(*src.channel(id), copied));
        EXPECT_TRUE(sameOutside<T>(*dst.channel(id), *before.channel(id), copied));
    }
    EXPECT_TRUE(sameOutside<T>(*dst.channel(ChannelId_Green), *before.channel(ChannelId_Green), IRect()));
}

// A clip away from the origin gives what blurring the clipped area alone
// gives; a destination of another size receives the output within itself.
TEST(PlaneBlur, ClipAwayFromOriginAndOtherDestinationSize)
{
    using T = uint8_t;
    const PixelPlane src = testPlane<T>(ISize(220, 200), 9);
    const float sigma[2] = {3.0f, 5.0f};
    const IRect rect(20, 50, 150, 210);
    for (const IRect& clip : {IRect(40, 30, 200, 190), IRect(0, 0, 200, 190)}) {
        const IRect out = rect.intersected(clip);
        // Reference: the clipped area as a plane of its own.
        PixelPlane local(RGB | AlphaBit, channelTypeOf<T>(), clip.size());
        local.copyFrom(src, RGB | AlphaBit, clip, IPoint(0, 0));
        gaussianBlurPlane<T>(local, local, sigma, out.translated(-clip.left, -clip.top), RGB, local.rect(), nullptr,
                             true, true);
        for (const ISize& dstSize : {ISize(220, 200), ISize(120, 300)}) {
            SCOPED_TRACE(::testing::Message() << "clip left " << clip.left << " dst width " << dstSize.width);
            const IRect written = out.intersected(IRect(0, 0, dstSize.width, dstSize.height));
            PixelPlane dst(RGB | AlphaBit, channelTypeOf<T>(), dstSize);
            const PixelPlane before = dst;
            gaussianBlurPlane<T>(src, dst, sigma, rect, RGB, clip, nullptr, true, true);
            for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha}) {
                SCOPED_TRACE(int(id));
                EXPECT_EQ(read<T>(*dst.channel(id), written),
                          read<T>(*local.channel(id), written.translated(-clip.left, -clip.top)));
                EXPECT_TRUE(sameOutside<T>(*dst.channel(id), *before.channel(id), written));
            }
        }
    }
}

// A uniform alpha reaches dst only when the mask names it, also through the
// copy made for a clip away from the origin.
TEST(PlaneBlur, UniformAlphaFollowsTheMask)
{
    using T = uint8_t;
    PixelPlane src = testPlane<T>(ISize(160, 150), 5);
    const T opaque = 255;
    fillRect(*src.channelForWrite(ChannelId_Alpha), src.rect(), &opaque);
    const float sigma[2] = {1.5f, 2.5f};
    const IRect rect(10, 20, 140, 130);
    for (const IRect& clip : {IRect(0, 0, 160, 150), IRect(30, 25, 160, 150)}) {
        for (uint32_t mask : {RGB, RGB | AlphaBit}) {
            SCOPED_TRACE(::testing::Message() << "clip left " << clip.left << " mask " << mask);
            PixelPlane dst(RGB | AlphaBit, channelTypeOf<T>(), src.size());
            const T grey = 77;
            fillRect(*dst.channelForWrite(ChannelId_Alpha), dst.rect(), &grey);
            const PixelPlane before = dst;
            gaussianBlurPlane<T>(src, dst, sigma, rect, mask, clip, nullptr, true, true);
            const IRect out = rect.intersected(clip);
            const DataChannel& want = (mask & AlphaBit) ? *src.channel(ChannelId_Alpha)
                                                        : *before.channel(ChannelId_Alpha);
            EXPECT_EQ(read<T>(*dst.channel(ChannelId_Alpha), out), read<T>(want, out));
            EXPECT_TRUE(sameOutside<T>(*dst.channel(ChannelId_Alpha), *before.channel(ChannelId_Alpha), out));
            // The colour is blurred unweighted either way.
            EXPECT_NE(read<T>(*dst.channel(ChannelId_Red), out), read<T>(*before.channel(ChannelId_Red), out));
        }
    }
}

// A channel of another type is refused before anything is written.
TEST(PlaneBlur, WrongSampleTypeThrowsBeforeWriting)
{
    PixelPlane src = testPlane<uint8_t>(ISize(80, 80), 1);
    src.setChannelType(ChannelId_Blue, ChannelType_Float);
    const PixelPlane before = src;
    const float sigma[2] = {2.0f, 2.0f};
    EXPECT_THROW(gaussianBlurPlane<uint8_t>(src, src, sigma, src.rect(), RGB, src.rect(), nullptr, true, true),
                 std::invalid_argument);
    EXPECT_EQ(read<uint8_t>(*src.channel(ChannelId_Red), src.rect()),
              read<uint8_t>(*before.channel(ChannelId_Red), src.rect()));
}

// ---- Progress and cancel ----

class CountingProgress : public ProgressData {
public:
    explicit CountingProgress(int cancelAfter = -1) : cancelAfter_(cancelAfter) {}
    void step() override
    {
        ProgressData::step();
        if (++steps == cancelAfter_)
            cancel.exchange(true);
    }
    int steps = 0;

private:
    int cancelAfter_;
};

// The call is divided into equal shares: the blurred alpha and each colour
// channel. A cancel in the second colour channel leaves the first blurred,
// the third untouched and dst's alpha not yet replaced.
TEST(PlaneBlur, ProgressSharesAndCancel)
{
    using T = uint8_t;
    const PixelPlane src = testPlane<T>(ISize(256, 192), 4);
    const IRect all = src.rect();
    const float sigma[2] = {3.0f, 3.0f};

    CountingProgress single;
    {
        DataChannel d(*src.channel(ChannelId_Red));
        gaussianBlur<T>(*src.channel(ChannelId_Red), d, sigma, all, all, &single, true);
    }
    const int perChannel = single.steps;
    ASSERT_GT(perChannel, 0);

    CountingProgress full;
    PixelPlane whole = src;
    gaussianBlurPlane<T>(whole, whole, sigma, all, RGB, all, &full, true, true);
    EXPECT_EQ(full.steps, 4 * perChannel);
    EXPECT_NEAR(full.value.load(), 1.0, 1e-9);
    EXPECT_EQ(full.stageDepth(), 0);

    CountingProgress cancelling(2 * perChannel + perChannel / 2);
    PixelPlane stopped = src;
    gaussianBlurPlane<T>(stopped, stopped, sigma, all, RGB, all, &cancelling, true, true);
    EXPECT_EQ(cancelling.stageDepth(), 0);
    EXPECT_EQ(read<T>(*stopped.channel(ChannelId_Red), all), read<T>(*whole.channel(ChannelId_Red), all));
    EXPECT_EQ(read<T>(*stopped.channel(ChannelId_Blue), all), read<T>(*src.channel(ChannelId_Blue), all));
    EXPECT_EQ(read<T>(*stopped.channel(ChannelId_Alpha), all), read<T>(*src.channel(ChannelId_Alpha), all));
}

} // namespace
