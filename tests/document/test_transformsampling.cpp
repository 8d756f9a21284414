// The three transform kernels sample by their own rules: the written
// examples of each kernel and sample type, the frame's pre-fill, uniform
// tiles and progress, matrices with no usable inverse, and random planes and
// matrices against the plain per-pixel model of TransformReference.h.

#include "TransformReference.h"

#include "datastorage/DataStorageTestSupport.h"

#include "document/transform/TransformKernels.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::Document;
using DataStorage::PixelPlane;
using DataStorageTest::Image;
namespace Ref = TransformReference;

// Channel masks for PixelPlane: bit n stands for the channel with id n, so a mask is built by
// shifting 1 by the id.
constexpr std::uint32_t kRGB = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue);
constexpr std::uint32_t kRGBA = kRGB | (1u << ChannelId_Alpha);
// This order ties three things together: index c in Planes::colour, the c-th value of a fill
// array, and the channel it belongs to. A fill of {1, 2, 3} therefore means red 1, green 2, blue
// 3.
const ChannelId kColours[] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};

// Common signature of the three kernels: source, destination, destination rectangle, matrix,
// progress, fill. The matrix maps destination positions to source positions, so enlarging by 2 is
// written as a scale of 0.5. Progress and fill may be null.
template <class T>
using Kernel = bool (*)(const PixelPlane&, PixelPlane&, const IRect&, const QTransform&,
                        DataStorage::ProgressData*, const T*);

// Lets a test loop over the kinds and call each kernel through one pointer type. Bicubic is the
// default branch, so every path returns a kernel.
template <class T>
Kernel<T> kernelOf(Ref::Kind k)
{
    switch (k) {
    case Ref::Kind::Nearest: return &TransformNearest<T>;
    case Ref::Kind::Bilinear: return &TransformBilinear<T>;
    default: return &TransformBicubic<T>;
    }
}

// Text for SCOPED_TRACE: a failure inside a loop over the kinds then says which kernel it came
// from.
const char* nameOf(Ref::Kind k)
{
    return k == Ref::Kind::Nearest ? "nearest" : k == Ref::Kind::Bilinear ? "bilinear" : "bicubic";
}

template <class T>
T opaqueT()
{
    return T(Ref::opaque<T>());
}

// Copies a plane out into plain images. Missing colour channels are skipped rather than padded, so
// colour[c] lines up with kColours[c] only when red, green and blue are all present, as they are
// in planes built by planeOf.
template <class T>
Ref::Planes<T> planesOf(const PixelPlane& p)
{
    Ref::Planes<T> r;
    r.w = p.width();
    r.h = p.height();
    for (ChannelId id : kColours)
        if (p.hasChannel(id))
            r.colour.push_back(DataStorageTest::fromChannel<T>(*p.channel(id)));
    r.hasAlpha = p.hasChannel(ChannelId_Alpha);
    if (r.hasAlpha)
        r.alpha = DataStorageTest::fromChannel<T>(*p.channel(ChannelId_Alpha));
    return r;
}

// The inverse of planesOf. The plane gets all three colour channels and, only if hasAlpha is set,
// an alpha channel; that flag is how a test chooses between the two pre-fill rules. At most three
// colour images may be passed, since c indexes kColours.
template <class T>
PixelPlane planeOf(const Ref::Planes<T>& r)
{
    PixelPlane p(r.hasAlpha ? kRGBA : kRGB, DataStorage::channelTypeOf<T>(), ISize(r.w, r.h));
    for (size_t c = 0; c < r.colour.size(); ++c)
        DataStorageTest::writeChannel(*p.channelForWrite(kColours[c]), r.colour[c]);
    if (r.hasAlpha)
        DataStorageTest::writeChannel(*p.channelForWrite(ChannelId_Alpha), r.alpha);
    return p;
}

// A one-channel-per-row source: every colour channel holds the same value
// pattern v(x, y), alpha a(x, y).
template <class T, class V, class A>
Ref::Planes<T> pattern(int w, int h, bool alpha, V v, A a)
{
    Ref::Planes<T> r;
    r.w = w;
    r.h = h;
    // v is called afresh for each channel. A callable of x and y alone gives three equal channels,
    // while one that draws from a random generator gives three different ones.
    for (int c = 0; c < 3; ++c) {
        Image<T> im(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                im.at(x, y) = T(v(x, y));
        r.colour.push_back(im);
    }
    // Without alpha the callable a is never called and r.alpha stays a default image, so it must
    // not be read through at().
    r.hasAlpha = alpha;
    if (alpha) {
        r.alpha = Image<T>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                r.alpha.at(x, y) = T(a(x, y));
    }
    return r;
}

// A destination of one colour whose alpha, if present, is 0 throughout. Tests choose a colour the
// kernel would not produce, so a pixel that still holds it was not written.
template <class T>
Ref::Planes<T> blank(int w, int h, bool alpha, T colour)
{
    return pattern<T>(w, h, alpha, [&](int, int) { return colour; }, [](int, int) { return 0; });
}

// Runs one kernel on fresh planes, without progress, and returns the entire destination, including
// what lies outside rect, so callers can also check that those pixels stayed as they were. It uses
// EXPECT_TRUE because the fatal ASSERT macros need a function returning void.
template <class T>
Ref::Planes<T> run(Ref::Kind k, const Ref::Planes<T>& src, const Ref::Planes<T>& dst0, const IRect& rect,
                   const QTransform& m, const T* fill = nullptr)
{
    const PixelPlane s = planeOf(src);
    PixelPlane d = planeOf(dst0);
    EXPECT_TRUE(kernelOf<T>(k)(s, d, rect, m, nullptr, fill));
    return planesOf<T>(d);
}

// ------------------------------------------------------------ written cases

TEST(TransformSampling, NearestExamples)
{
    // Scale 2: destination columns 0..3 take source columns 0, 0, 1, 1.
    {
        const auto src = pattern<std::uint8_t>(4, 4, false, [](int x, int) { return 10 * (x + 1); },
                                               [](int, int) { return 0; });
        // Pixel centres are mapped, not corners: column x reads (x + 0.5) * 0.5 - 0.5. Columns 0
        // to 3 give -0.25, 0.25, 0.75 and 1.25, which round to 0, 0, 1 and 1.
        const auto out = run(Ref::Kind::Nearest, src, blank<std::uint8_t>(8, 8, true, 0), IRect(0, 0, 8, 8),
                             QTransform::fromScale(0.5, 0.5));
        const int want[] = {10, 10, 20, 20, 30, 30, 40, 40};
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(out.colour[0].at(x, 3), want[x]) << x;
        // A source without alpha counts as opaque, so each covered pixel gets alpha 255 although
        // the destination started at 0.
        EXPECT_EQ(out.alpha.at(5, 5), 255);
    }
    // No destination alpha: alpha 128 over colour 0, fill 255, gives 127.
    {
        const auto src = pattern<std::uint8_t>(4, 4, true, [](int, int) { return 0; }, [](int, int) { return 128; });
        // With no fill passed, the pre-fill is the opaque value 255 and the initial 9 is lost. The
        // blend is then (0 * 128 + 255 * 127) / 255 = 127.
        const auto out = run(Ref::Kind::Nearest, src, blank<std::uint8_t>(4, 4, false, 9), IRect(0, 0, 4, 4),
                             QTransform());
        EXPECT_EQ(out.colour[1].at(2, 2), 127);
    }
    // 16-bit: alpha 65535 copies the colour; 0 leaves the pre-fill.
    {
        const auto src = pattern<std::uint16_t>(4, 1, true, [](int x, int) { return 1000 + x; },
                                                [](int x, int) { return x < 2 ? 65535 : 0; });
        const auto out = run(Ref::Kind::Nearest, src, blank<std::uint16_t>(4, 1, false, 9), IRect(0, 0, 4, 1),
                             QTransform());
        EXPECT_EQ(out.colour[0].at(1, 0), 1001);
        // Column 3 has alpha 0 and so shows the default pre-fill, 65535, and not the 9 the
        // destination began with.
        EXPECT_EQ(out.colour[0].at(3, 0), 65535);
    }
    // Float alpha 0.25 with colour 1.0 over fill 0.0 gives 0.25.
    {
        const auto src = pattern<float>(2, 2, true, [](int, int) { return 1.0f; }, [](int, int) { return 0.25f; });
        const float fill[3] = {0.0f, 0.0f, 0.0f};
        const auto out =
            run(Ref::Kind::Nearest, src, blank<float>(2, 2, false, 0.7f), IRect(0, 0, 2, 2), QTransform(), fill);
        // The given fill of 0 replaces 0.7 before blending. 0.25 has an exact float form, so the
        // comparison can be exact.
        EXPECT_EQ(out.colour[2].at(1, 1), 0.25f);
    }
    // A position of -0.5 rounds away from zero to column -1: not covered.
    {
        const auto src = pattern<std::uint8_t>(4, 4, false, [](int, int) { return 50; }, [](int, int) { return 0; });
        // The centre of column 0 maps to 0.5 - 0.5 - 0.5 = -0.5. Column 1 maps to 0.5, which
        // rounds away from zero to column 1 and is covered. As the destination has alpha, the
        // uncovered column keeps its colour 3 and has alpha 0.
        const auto out = run(Ref::Kind::Nearest, src, blank<std::uint8_t>(4, 4, true, 3), IRect(0, 0, 4, 4),
                             QTransform::fromTranslate(-0.5, 0));
        EXPECT_EQ(out.alpha.at(0, 1), 0);
        EXPECT_EQ(out.colour[0].at(0, 1), 3);
        EXPECT_EQ(out.alpha.at(1, 1), 255);
    }
}

TEST(TransformSampling, BilinearExamples)
{
    // Source rows 0, 100, 200, ...; destination x maps to source x - 0.5.
    const auto ramp = pattern<std::uint8_t>(6, 4, false, [](int x, int) { return 100 * std::min(x, 2); },
                                            [](int, int) { return 0; });
    {
        // Column 1 reads position 0.5, halfway between 0 and 100, and column 2 reads 1.5, halfway
        // between 100 and 200. Column 0 reads -0.5, where just one of the two taps lies in the
        // source: 0.5 * 255 = 127.5 is rounded up to 128.
        const auto out = run(Ref::Kind::Bilinear, ramp, blank<std::uint8_t>(6, 4, true, 0), IRect(0, 0, 6, 4),
                             QTransform::fromTranslate(-0.5, 0));
        EXPECT_EQ(out.colour[0].at(1, 1), 50);
        EXPECT_EQ(out.colour[0].at(2, 1), 150);
        // Column 0 sits on the left edge: coverage 0.5.
        EXPECT_EQ(out.alpha.at(0, 1), 128);
        EXPECT_EQ(out.colour[0].at(0, 1), 0);
        EXPECT_EQ(out.alpha.at(3, 1), 255);
    }
    {
        // Without destination alpha the half-covered edge blends towards
        // 255: (0 + 255) / 2.
        const auto out = run(Ref::Kind::Bilinear, ramp, blank<std::uint8_t>(6, 4, false, 0), IRect(0, 0, 6, 4),
                             QTransform::fromTranslate(-0.5, 0));
        EXPECT_EQ(out.colour[0].at(0, 1), 128);
    }
    // Four taps of weight 0.25, one opaque: its colour exactly, alpha 64.
    {
        const auto src = pattern<std::uint8_t>(2, 2, true, [](int x, int y) { return x == 1 && y == 1 ? 200 : 10; },
                                               [](int x, int y) { return x == 1 && y == 1 ? 255 : 0; });
        // Pixel (0, 0) maps to (0.5, 0.5), midway between the four source pixels. Alpha is 0.25 *
        // 255 = 63.75, rounded to 64. Colours are weighted by alpha and divided by the alpha sum,
        // so the three transparent pixels of colour 10 do not darken the 200.
        const auto out = run(Ref::Kind::Bilinear, src, blank<std::uint8_t>(3, 3, true, 0), IRect(0, 0, 3, 3),
                             QTransform::fromTranslate(0.5, 0.5));
        EXPECT_EQ(out.alpha.at(0, 0), 64);
        EXPECT_EQ(out.colour[0].at(0, 0), 200);
    }
    // All four taps transparent: the pre-fill stays.
    {
        const auto src = pattern<std::uint8_t>(2, 2, true, [](int, int) { return 90; }, [](int x, int) { return 0 * x; });
        // The alpha sum is 0 here, so there is no sum to divide the colour by. The destination
        // keeps its 7, not the 90 hidden under the transparent source.
        const auto out = run(Ref::Kind::Bilinear, src, blank<std::uint8_t>(2, 2, true, 7), IRect(0, 0, 2, 2),
                             QTransform::fromTranslate(0.5, 0.5));
        EXPECT_EQ(out.alpha.at(0, 0), 0);
        EXPECT_EQ(out.colour[0].at(0, 0), 7);
    }
}

TEST(TransformSampling, BicubicExamples)
{
    // A shift by 0.5: weights -0.09375, 0.59375, 0.59375, -0.09375.
    const int row[] = {0, 40, 80, 200, 90, 10, 250, 30, 60, 120};
    const auto src = pattern<std::uint8_t>(10, 6, false, [&](int x, int) { return row[x]; },
                                           [](int, int) { return 0; });
    {
        const auto out = run(Ref::Kind::Bicubic, src, blank<std::uint8_t>(10, 6, true, 0), IRect(0, 0, 10, 6),
                             QTransform::fromTranslate(0.5, 0));
        // For these columns the taps x - 1 to x + 2 all lie inside the ten source columns, so the
        // formula needs no clamping of positions. The clamp below covers values only, as the
        // negative weights can push a result out of 0 to 255.
        for (int x = 1; x < 7; ++x) {
            const double v = 0.59375 * (row[x] + row[x + 1]) - 0.09375 * (row[x - 1] + row[x + 2]);
            EXPECT_EQ(out.colour[0].at(x, 2), int(std::clamp(v + 0.5, 0.0, 255.0))) << x;
        }
    }
    {
        // Translated by -0.5: columns 0 and W are half covered (alpha 128);
        // W + 1 and on are skipped.
        const int W = 10;
        // Column 0 reads -0.5 and column W reads 9.5, each half outside the source; column W + 1
        // reads 10.5 and gets nothing. At the left edge the sum is -0.09375 * 40 = -3.75, which is
        // clamped to 0 instead of wrapping round to a large 8-bit value.
        const auto out = run(Ref::Kind::Bicubic, src, blank<std::uint8_t>(14, 6, true, 5), IRect(0, 0, 14, 6),
                             QTransform::fromTranslate(-0.5, 0));
        EXPECT_EQ(out.alpha.at(0, 2), 128);
        EXPECT_EQ(out.alpha.at(W, 2), 128);
        EXPECT_EQ(out.alpha.at(W + 1, 2), 0);
        EXPECT_EQ(out.colour[0].at(W + 2, 2), 5);
        // The clamped taps at u = 0.5 on the left edge: 0, 0, 0, 40.
        EXPECT_EQ(out.colour[0].at(0, 2), int(-0.09375 * 40 + 0.5 > 0 ? -0.09375 * 40 + 0.5 : 0));
        EXPECT_EQ(out.alpha.at(5, 2), 255);
    }
    {
        // A float sample of 1.5 comes out as 1.0; identity is exact.
        const auto f = pattern<float>(5, 5, false, [](int x, int) { return x == 2 ? 1.5f : 0.25f * x; },
                                      [](int, int) { return 0.0f; });
        // At whole positions the weights are 0, 1, 0, 0, so the 1.5 in column 2 does not leak into
        // its neighbours: column 3 stays exactly 0.25 * 3 = 0.75. Only the stored result of column
        // 2 is limited to 1.
        const auto out = run(Ref::Kind::Bicubic, f, blank<float>(5, 5, true, 0.0f), IRect(0, 0, 5, 5), QTransform());
        EXPECT_EQ(out.colour[0].at(2, 2), 1.0f);
        EXPECT_EQ(out.colour[0].at(3, 2), 0.75f);
        EXPECT_EQ(out.colour[0].at(0, 0), 0.0f);
        EXPECT_EQ(out.alpha.at(0, 0), 1.0f);
    }
    {
        // 16-bit identity keeps interior samples.
        const auto s16 = pattern<std::uint16_t>(70, 9, false, [](int x, int y) { return 900 * x + y; },
                                                [](int, int) { return 0; });
        // The largest sample is 900 * 69 + 8 = 62108, which fits 16 bits. A width of 70 crosses
        // the tile border at column 64, so the identity is checked on both sides of it.
        const auto out = run(Ref::Kind::Bicubic, s16, blank<std::uint16_t>(70, 9, true, 0), IRect(0, 0, 70, 9),
                             QTransform());
        for (int x = 0; x < 70; ++x)
            ASSERT_EQ(out.colour[0].at(x, 4), 900 * x + 4) << x;
    }
}

TEST(TransformSampling, ReductionCellsAnchorAtTheSourceOrigin)
{
    // Columns 0, 0, 200, 200, ...: 2 x 2 cells on even source columns hold 0
    // or 200; cells shifted by one column would all hold 100. Scale 0.5 with
    // a shift of one source pixel puts the tiles' bounds on odd columns.
    const auto src = pattern<std::uint8_t>(400, 100, false, [](int x, int) { return (x / 2) % 2 ? 200 : 0; },
                                           [](int, int) { return 0; });
    // QTransform products apply the left factor first: scale by 2, then shift by 1. The second
    // tile starts at destination column 64, which maps to source column 2 * 64 + 1 = 129, an odd
    // one.
    const QTransform m = QTransform::fromScale(2.0, 2.0) * QTransform::fromTranslate(1.0, 0.0);
    // Average of the 2 x 2 cell X, made of source columns 2X and 2X + 1. Both have the same x / 2,
    // so the cell holds one value: 200 for odd X, 0 for even X.
    const auto cell = [](int X) { return X % 2 ? 200.0 : 0.0; };
    for (Ref::Kind k : {Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
        SCOPED_TRACE(nameOf(k));
        const auto out = run(k, src, blank<std::uint8_t>(192, 40, true, 0), IRect(0, 0, 192, 40), m);
        // The two columns at each side are left out, so that the cells x - 1 to x + 2 are real
        // cells and no edge rule enters the expected value.
        for (int x = 2; x < 190; ++x) {
            // Centre 2x + 2 in the source: cell position x + 0.75.
            double v;
            if (k == Ref::Kind::Bilinear) {
                // Even x gives 0.75 * 200 = 150 and odd x gives 0.25 * 200 = 50. Cells anchored at
                // an odd column would give 100 everywhere, far outside the tolerance of 1.
                v = 0.25 * cell(x) + 0.75 * cell(x + 1);
            } else {
                // Arguments are the distances from x + 0.75 to the cells x - 1, x, x + 1 and x +
                // 2, in that order.
                const double w[4] = {Ref::keys(1.75f), Ref::keys(0.75f), Ref::keys(0.25f), Ref::keys(1.25f)};
                v = w[0] * cell(x - 1) + w[1] * cell(x) + w[2] * cell(x + 1) + w[3] * cell(x + 2);
            }
            ASSERT_NEAR(out.colour[0].at(x, 20), std::clamp(v, 0.0, 255.0), 1.0) << x;
        }
    }
}

// Runs each kernel with the identity matrix, where a resampled channel must equal its source
// exactly and a skipped one must still hold the marker.
TEST(TransformSampling, ChannelSetsOfTheKernels)
{
    // Ids 1 to 12 and 14 to 21 (20 channels, more than one interleaved
    // layout holds) plus Alpha. Bicubic resamples every channel but Alpha;
    // nearest and bilinear only ids 1 to 12 and leave the others untouched.
    using T = std::uint16_t;
    std::uint32_t mask = 1u << ChannelId_Alpha;
    for (int id = 1; id <= 21; ++id)
        if (id != ChannelId_Alpha)
            mask |= 1u << id;
    std::mt19937 rng(19);
    PixelPlane src(mask, DataStorage::channelTypeOf<T>(), ISize(70, 40));
    for (int id = 1; id <= 21; ++id) {
        Image<T> im(70, 40);
        // Alpha is opaque throughout, so no blending or alpha weighting alters the random values
        // and exact equality can be asked for.
        for (T& v : im.px)
            v = id == ChannelId_Alpha ? T(65535) : T(rng() % 65536);
        DataStorageTest::writeChannel(*src.channelForWrite(ChannelId(id)), im);
    }
    for (Ref::Kind k : {Ref::Kind::Nearest, Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
        SCOPED_TRACE(nameOf(k));
        PixelPlane dst(mask, DataStorage::channelTypeOf<T>(), ISize(70, 40));
        const T marker = 4321;
        // Alpha gets the marker too. Finding 65535 there afterwards shows that the kernel wrote
        // it.
        for (int id = 1; id <= 21; ++id)
            DataStorage::fillRect(*dst.channelForWrite(ChannelId(id)), dst.rect(), &marker);
        ASSERT_TRUE(kernelOf<T>(k)(src, dst, dst.rect(), QTransform(), nullptr, nullptr));
        for (int id = 1; id <= 21; ++id) {
            // Ids below Alpha are resampled by all three kernels, ids above it by bicubic alone.
            // Alpha has its own expected value and is excluded here.
            const bool resampled = id != ChannelId_Alpha && (id < ChannelId_Alpha || k == Ref::Kind::Bicubic);
            const Image<T> in = DataStorageTest::fromChannel<T>(*src.channel(ChannelId(id)));
            const Image<T> out = DataStorageTest::fromChannel<T>(*dst.channel(ChannelId(id)));
            // A coarse grid keeps the test quick; it still reaches column 65, beyond the tile
            // border at 64.
            for (int y = 0; y < 40; y += 3)
                for (int x = 0; x < 70; x += 5)
                    ASSERT_EQ(out.at(x, y), id == ChannelId_Alpha ? T(65535) : resampled ? in.at(x, y) : marker)
                        << "channel " << id << " at " << x << ", " << y;
        }
    }
}

// ------------------------------------------------------------------- frame

TEST(TransformFrame, PrefillFillsColoursOnlyWithoutDestinationAlpha)
{
    using T = std::uint16_t;
    const auto src = pattern<T>(10, 10, false, [](int, int) { return 500; }, [](int, int) { return 0; });
    const QTransform away = QTransform::fromTranslate(1000, 0); // nothing of the source is seen
    const T fill[3] = {1, 2, 3};
    for (Ref::Kind k : {Ref::Kind::Nearest, Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
        SCOPED_TRACE(nameOf(k));
        // With destination alpha the fill is ignored: alpha is cleared inside the rectangle and
        // the colours keep their 44.
        const auto withAlpha = run(k, src, blank<T>(80, 80, true, 44), IRect(5, 5, 70, 70), away, fill);
        EXPECT_EQ(withAlpha.alpha.at(5, 5), 0);
        EXPECT_EQ(withAlpha.alpha.at(4, 4), 0); // outside the rectangle: as it was (0)
        EXPECT_EQ(withAlpha.colour[2].at(10, 10), 44);
        // The right and bottom bounds of the rectangle are exclusive, so (69, 69) is the last
        // filled pixel. (4, 5) lies one column to the left of it and must keep 44.
        const auto given = run(k, src, blank<T>(80, 80, false, 44), IRect(5, 5, 70, 70), away, fill);
        EXPECT_EQ(given.colour[0].at(69, 69), 1);
        EXPECT_EQ(given.colour[2].at(5, 5), 3);
        EXPECT_EQ(given.colour[2].at(4, 5), 44);
        // Without a fill array the colours take the opaque value of the sample type, 65535 for 16
        // bits.
        const auto none = run(k, src, blank<T>(80, 80, false, 44), IRect(5, 5, 70, 70), away);
        EXPECT_EQ(none.colour[1].at(30, 30), 65535);
    }
}

// Checks both the stored form and the value of a result tile: a flat opaque source must yield a
// tile held as uniform, not merely one whose pixels happen to agree.
TEST(TransformFrame, FlatOpaqueSourceGivesSharedUniformTiles)
{
    using T = std::uint8_t;
    PixelPlane src(kRGBA, DataStorage::ChannelType_UInt8, ISize(300, 300));
    const T v[4] = {10, 20, 30, 255};
    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int c = 0; c < 4; ++c)
        DataStorage::fillRect(*src.channelForWrite(ids[c]), src.rect(), &v[c]);
    // A slight rotation and scale keep every tile's read area inside.
    const QTransform m = QTransform(0.9, 0.1, -0.1, 0.9, 40, 30);
    for (Ref::Kind k : {Ref::Kind::Nearest, Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
        SCOPED_TRACE(nameOf(k));
        PixelPlane dst(kRGBA, DataStorage::ChannelType_UInt8, ISize(192, 192));
        ASSERT_TRUE(kernelOf<T>(k)(src, dst, dst.rect(), m, nullptr, nullptr));
        // Tile (1, 1) maps well inside the source.
        const int slot = 1 * dst.tilesX() + 1;
        // Slots count tiles row by row, so slot tilesX + 1 is the tile covering pixels 64 to 127
        // both ways, the same area isUniform is asked about. Filter weights sum to 1, so the
        // values must come through without a rounding error.
        for (int c = 0; c < 4; ++c) {
            EXPECT_TRUE(dst.channel(ids[c])->isTileUniform(slot)) << c;
            T got = 0;
            EXPECT_TRUE(dst.channel(ids[c])->isUniform(IRect(64, 64, 128, 128), &got));
            EXPECT_EQ(got, v[c]);
        }
    }
}

TEST(TransformFrame, TransparentReadAreaLeavesTheTileUntouched)
{
    using T = std::uint8_t;
    // Alpha 0 over the left 150 columns, random colours; opaque beyond.
    std::mt19937 rng(4);
    const auto src = pattern<T>(300, 200, true, [&](int, int) { return 1 + rng() % 250; },
                                [](int x, int) { return x < 150 ? 0 : 255; });
    for (Ref::Kind k : {Ref::Kind::Nearest, Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
        SCOPED_TRACE(nameOf(k));
        // The first tile, pixels 0 to 63, reads source columns 10 to 73, and the bicubic taps
        // reach only two further. All of that is left of column 150 and so transparent.
        const auto out = run(k, src, blank<T>(128, 128, true, 77), IRect(0, 0, 128, 128),
                             QTransform::fromTranslate(10, 10));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                ASSERT_EQ(out.alpha.at(x, y), 0);
                ASSERT_EQ(out.colour[0].at(x, y), 77);
            }
    }
}

// Source alpha is the same everywhere but not opaque, so it may be treated neither as absent nor
// as full. The weights sum to 1 away from the edges, hence 128 must come out at fractional
// positions too.
TEST(TransformFrame, SourceAlphaUniformBelowOpaque)
{
    using T = std::uint8_t;
    std::mt19937 rng(8);
    const auto src = pattern<T>(200, 200, true, [&](int, int) { return rng() % 256; }, [](int, int) { return 128; });
    for (Ref::Kind k : {Ref::Kind::Nearest, Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
        SCOPED_TRACE(nameOf(k));
        // The 128 x 128 result reads source columns up to about 150 and rows up to about 160,
        // inside the 200 x 200 source, so no edge coverage lowers the alpha.
        const auto out = run(k, src, blank<T>(128, 128, true, 0), IRect(0, 0, 128, 128),
                             QTransform::fromTranslate(20.25, 30.5));
        for (int y = 0; y < 128; y += 7)
            for (int x = 0; x < 128; x += 5)
                ASSERT_EQ(out.alpha.at(x, y), 128) << x << ", " << y;
    }
}

TEST(TransformFrame, ProgressAloneWhenTheRectangleMissesTheDestination)
{
    PixelPlane src(kRGBA, DataStorage::ChannelType_Float, ISize(50, 50));
    PixelPlane dst(kRGBA, DataStorage::ChannelType_Float, ISize(50, 50));
    for (Ref::Kind k : {Ref::Kind::Nearest, Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
        DataStorage::ProgressData progress;
        progress.setTotal(77);
        progress.step(5);
        const int depth = progress.stageDepth();
        // The rectangle begins at column 60 of a 50-wide plane, so their intersection is empty.
        // The kernel must report success and leave the caller's total, done count and stage depth
        // as they were, since these may belong to a larger job.
        EXPECT_TRUE(kernelOf<float>(k)(src, dst, IRect(60, 0, 90, 40), QTransform(), &progress, nullptr));
        EXPECT_EQ(progress.total.load(), 77);
        EXPECT_EQ(progress.done.load(), 5);
        EXPECT_EQ(progress.stageDepth(), depth);
    }
}

TEST(TransformFrame, ProgressOfLayersBeyondTheIntRangeStaysInRange)
{
    // 50000 x 50000 = 2.5e9 pixels: the steps are scaled so that the total
    // fits an int and the done count reaches it exactly. Only a corner of
    // the source is seen, so the walk is quick and the planes stay uniform.
    PixelPlane src(1u << ChannelId_Alpha, DataStorage::ChannelType_UInt8, ISize(100, 100));
    PixelPlane dst(1u << ChannelId_Alpha, DataStorage::ChannelType_UInt8, ISize(50000, 50000));
    DataStorage::ProgressData progress(true);
    ASSERT_TRUE(TransformNearest<std::uint8_t>(src, dst, dst.rect(), QTransform(), &progress, nullptr));
    EXPECT_GT(progress.total.load(), 0);
    // 2.5e9 is above the int maximum of 2147483647, while half of it, 1.25e9, fits. The LL suffix
    // keeps the arithmetic in 64 bits.
    EXPECT_EQ(progress.total.load(), 2500000000LL / 2);
    // Steps are scaled down as they are added, so equality shows that rounding them lost nothing
    // on the way.
    EXPECT_EQ(progress.done.load(), progress.total.load());
}

TEST(TransformFrame, SingularAndNonFiniteMatricesKeepThePrefill)
{
    using T = std::uint8_t;
    std::mt19937 rng(6);
    const auto src = pattern<T>(90, 90, true, [&](int, int) { return rng() % 256; },
                                [&](int, int) { return rng() % 256; });
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    // In the first matrix the determinant is 1 * 4 - 2 * 2 = 0: the plane collapses onto a line.
    // Each case must succeed and leave just the pre-fill, which with destination alpha means alpha
    // 0 and colour 9.
    const QTransform cases[] = {
        QTransform(1, 2, 0, 2, 4, 0, 0, 0, 1),     // rank 2
        QTransform(0, 0, 0, 0, 0, 0, 0, 0, 0),     // zero
        QTransform(1, 0, 0, 0, 1, 0, nan, 0, 1),   // NaN offset
        QTransform(1, 0, 0, 0, inf, 0, 0, 0, 1),   // infinite scale
        QTransform(1, 0, 1e-300, 0, 1, 0, 0, 0, 1e-300), // determinant underflows
    };
    for (const QTransform& m : cases)
        for (Ref::Kind k : {Ref::Kind::Nearest, Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
            SCOPED_TRACE(nameOf(k));
            const auto out = run(k, src, blank<T>(70, 70, true, 9), IRect(0, 0, 70, 70), m);
            for (T a : out.alpha.px)
                ASSERT_EQ(a, 0);
            for (T c : out.colour[0].px)
                ASSERT_EQ(c, 9);
        }
}

// These matrices are extreme, yet a kernel may still sample through them, so no exact picture is
// expected, only finite numbers. Float samples are used because integer ones cannot hold NaN or
// infinity.
TEST(TransformFrame, NearSingularAndHorizonCrossingMatricesStayFinite)
{
    using T = float;
    std::mt19937 rng(12);
    const auto src = pattern<T>(100, 80, true, [&](int, int) { return float(rng() % 1000) / 999.0f; },
                                [&](int, int) { return float(rng() % 1000) / 999.0f; });
    // In the third matrix w = 1 - 0.02x + 0.01y, which is 0 at x = 50, y = 0; in the fourth w =
    // 0.05x + 0.05y - 1, which is 0 along x + y = 20. Both lines run through the 150 x 130
    // destination, where dividing by w would blow up.
    const QTransform cases[] = {
        QTransform(1e-9, 0, 0, 0, 1e-9, 0, 50, 40, 1),          // everything from one spot
        QTransform(1e9, 0, 0, 0, 1e9, 0, 0, 0, 1),              // huge reduction
        QTransform(1, 0, -0.02, 0, 1, 0.01, 0, 0, 1),           // w = 0 crosses the plane
        QTransform(1, 0, 0.05, 0, 1, 0.05, 0, 0, -1),           // horizon through the middle
        QTransform(1, 1, 1e-7, 1, 1 + 1e-12, 1e-7, 3, 4, 1),    // nearly rank 1
    };
    for (const QTransform& m : cases)
        for (Ref::Kind k : {Ref::Kind::Nearest, Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
            SCOPED_TRACE(nameOf(k));
            const auto out = run(k, src, blank<T>(150, 130, true, 0.5f), IRect(0, 0, 150, 130), m);
            for (size_t i = 0; i < out.alpha.px.size(); ++i) {
                ASSERT_TRUE(std::isfinite(out.alpha.px[i])) << i;
                ASSERT_TRUE(std::isfinite(out.colour[0].px[i])) << i;
            }
        }
}

// ---------------------------------------------------------- model checks

template <class T>
T randomSample(std::mt19937& rng)
{
    // Both branches can return the two ends of the range: floats go from 0 to 1 in steps of 1 /
    // 10000, and for integers the modulus is the opaque value plus 1, 256 for 8 bits.
    if constexpr (std::is_same_v<T, float>)
        return float(rng() % 10001) / 10000.0f;
    else
        return T(rng() % (std::uint32_t(Ref::opaque<T>()) + 1));
}

template <class T>
T fromUnitSample(double u)
{
    // Keeps the conversion to an integer type in range. Rounding is to nearest: 0.5 in 8 bits is
    // 127.5 and becomes 128.
    u = std::clamp(u, 0.0, 1.0);
    if constexpr (std::is_same_v<T, float>)
        return float(u);
    else
        return T(std::lround(u * Ref::opaque<T>()));
}

// Photo-like planes: smooth waves with a little noise (single-precision
// positions move white noise by more than a level), a flat patch; alpha
// smooth, or opaque and zero by region, or opaque.
template <class T>
Ref::Planes<T> randomPlanes(std::mt19937& rng, int w, int h, bool alpha)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Each call draws new frequencies and phases, so every channel gets its own wave. The returned
    // callable copies those but refers to rng and unit, so it must not outlive this function. It
    // also draws noise at each call, so two calls for one pixel differ.
    const auto wave = [&]() {
        const double fa = 0.3 * unit(rng), fb = 0.3 * unit(rng), ph = 6.3 * unit(rng);
        const double ga = 0.1 * unit(rng), gb = 0.1 * unit(rng), qh = 6.3 * unit(rng);
        return [=, &rng, &unit](int x, int y) {
            return 0.5 + 0.3 * std::sin(fa * x + fb * y + ph) + 0.15 * std::sin(ga * x - gb * y + qh) +
                   0.02 * (unit(rng) - 0.5);
        };
    };
    Ref::Planes<T> r;
    r.w = w;
    r.h = h;
    // Corner of the flat patch, up to 70 x 70 pixels and cut off at the image edge. It is shared
    // by the three colours, each with its own flat value.
    const int fx0 = int(rng() % std::max(1, w)), fy0 = int(rng() % std::max(1, h));
    for (int c = 0; c < 3; ++c) {
        Image<T> im(w, h);
        const T flat = randomSample<T>(rng);
        auto v = wave();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                im.at(x, y) = (x >= fx0 && y >= fy0 && x < fx0 + 70 && y < fy0 + 70) ? flat : fromUnitSample<T>(v(x, y));
        r.colour.push_back(im);
    }
    r.hasAlpha = alpha;
    if (alpha) {
        r.alpha = Image<T>(w, h);
        // Mode 0 keeps the smooth wave. Mode 1 makes the left half opaque, the top third of the
        // right half transparent and leaves the wave in the rest. Mode 2 is opaque throughout.
        const int mode = int(rng() % 3);
        auto v = wave();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                T a = fromUnitSample<T>(v(x, y));
                if (mode == 1)
                    a = x < w / 2 ? opaqueT<T>() : (y < h / 3 ? T(0) : a);
                else if (mode == 2)
                    a = opaqueT<T>();
                r.alpha.at(x, y) = a;
            }
    }
    return r;
}

// Builds a source-to-destination matrix, the reverse of what the kernels take, so the caller
// inverts it.
QTransform randomMatrix(std::mt19937& rng, bool projective, int w, int h)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double angle = unit(rng) * M_PI;
    // Scales from a quarter to four: enlarging, keeping and reducing.
    const double sx = std::pow(2.0, 2.0 * unit(rng)), sy = std::pow(2.0, 2.0 * unit(rng));
    QTransform m = QTransform().rotateRadians(angle).scale(sx, sy);
    // Rotation and scale act about the source centre: move it to the origin, transform, then move
    // it back with a random offset of up to 10 pixels each way. The factors apply from left to
    // right.
    m = QTransform::fromTranslate(-w / 2.0, -h / 2.0) * m * QTransform::fromTranslate(w / 2.0 + 10 * unit(rng),
                                                                                       h / 2.0 + 10 * unit(rng));
    // Adds a perspective part in which w = 1 + px + qy, with p and q at most 0.002 in size. It
    // comes last and so acts on destination coordinates.
    if (projective)
        m = m * QTransform(1, 0, 0.002 * unit(rng), 0, 1, 0.002 * unit(rng), 0, 0, 1);
    return m;
}

template <class T>
class TransformModel : public ::testing::Test {};
using SampleTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(TransformModel, SampleTypes);

// Feeds the same random input to a kernel and to Ref::transform and compares the results. The
// round number picks shape, alpha channels, perspective and fill by different remainders, so the
// 24 rounds mix them; shapes 0 and 2 come with destination alpha, 1 and 3 without.
TYPED_TEST(TransformModel, KernelsMatchThePlainModel)
{
    using T = TypeParam;
    std::mt19937 rng(2024);
    struct Shape {
        int sw, sh, dw, dh;
        IRect rect;
    };
    // One-pixel-wide and one-pixel-high sources put each filter tap on or beyond an edge in that
    // direction.
    const Shape shapes[] = {
        {130, 67, 140, 90, IRect(0, 0, 140, 90)},
        {1, 90, 40, 100, IRect(0, 0, 40, 100)},
        {90, 1, 100, 20, IRect(0, 0, 100, 20)},
        {150, 140, 160, 150, IRect(7, 13, 131, 139)}, // partial tiles
    };
    // One level for integers, 1e-5 for floats, since the kernels may round differently from the
    // model. Nearest only picks and blends samples and is held to exact equality below.
    const double tol = std::is_same_v<T, float> ? 1e-5 : 1.0;
    int worst = 0;
    for (int round = 0; round < 24; ++round) {
        const Shape& sh = shapes[round % 4];
        const bool srcAlpha = round % 3 != 2, dstAlpha = round % 2 == 0;
        const bool projective = round % 4 == 3 || round % 5 == 0;
        const auto src = randomPlanes<T>(rng, sh.sw, sh.sh, srcAlpha);
        const QTransform m = randomMatrix(rng, projective, sh.sw, sh.sh).inverted();
        const auto dst0 = randomPlanes<T>(rng, sh.dw, sh.dh, dstAlpha);
        const T fill[3] = {randomSample<T>(rng), randomSample<T>(rng), randomSample<T>(rng)};
        for (Ref::Kind k : {Ref::Kind::Nearest, Ref::Kind::Bilinear, Ref::Kind::Bicubic}) {
            SCOPED_TRACE(testing::Message() << nameOf(k) << " round " << round << (projective ? " projective" : ""));
            const T* f = round % 3 == 0 ? fill : nullptr;
            const auto got = run(k, src, dst0, sh.rect, m, f);
            // The model works in place on a copy of the same random destination, so pixels that
            // neither side writes compare equal.
            auto want = dst0;
            Ref::transform(k, src, want, sh.rect, m, f);
            const double t = k == Ref::Kind::Nearest ? 0.0 : tol;
            int bad = 0;
            // Compares the whole destination, so a write outside sh.rect is caught too. bad++ runs
            // only on a mismatch: the first four per kernel run are reported in full, shared
            // between colours and alpha, and the rest are just counted.
            const auto compare = [&](const Image<T>& g, const Image<T>& w, const char* what) {
                for (int y = 0; y < sh.dh; ++y)
                    for (int x = 0; x < sh.dw; ++x)
                        if (std::fabs(double(g.at(x, y)) - double(w.at(x, y))) > t && bad++ < 4)
                            ADD_FAILURE() << what << " at " << x << ", " << y << ": " << double(g.at(x, y))
                                          << " want " << double(w.at(x, y));
            };
            for (int c = 0; c < 3; ++c)
                compare(got.colour[c], want.colour[c], "colour");
            if (dstAlpha)
                compare(got.alpha, want.alpha, "alpha");
            worst = std::max(worst, bad);
        }
    }
    EXPECT_EQ(worst, 0);
}

} // namespace
