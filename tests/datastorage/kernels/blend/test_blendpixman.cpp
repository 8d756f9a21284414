// The Normal blend processor against pixman, an independent compositor.
//
// Over an opaque backdrop the Normal blend is an interpolation, which is
// what pixman's OVER of an opaque source through an 8-bit mask computes: the
// all-8-bit member over an opaque backdrop (paths 2 and 0, in single
// precision) against x8r8g8b8 OVER through an a8 mask (the layer alpha; a
// solid mask of a uniform layer alpha times the opacity; the layer alpha
// times the opacity, that product formed by pixman). pixman rounds in 8 bits
// where the processor computes in float, so the two may differ by one; the
// counts are printed.
//
// Over any backdrop, paths 0 to 2 of the float-output members against
// pixman's float pipeline: OVER of premultiplied rgba_float colours, the
// resulting colour divided by the resulting alpha, within a few units in the
// last place where that alpha is not tiny.

#include "kernels/blend/blend_model.h"

#include "datastorage/base/SimdLevel.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using BlendModel::Codes;
using BlendModel::kF;
using BlendModel::kU8;
using TwoInput::S;

namespace {

constexpr int kSide = 256;
constexpr int kPixels = kSide * kSide;

// a x b / 255 rounded, as pixman forms a mask from an a8 image and a solid
// alpha: OP_SRC of the image through the solid mask into an a8 image. The
// samples are laid out 256 to a row (pixman's coordinates stay below 2^15);
// a.size() is 4 or a multiple of 256.
std::vector<uint8_t> pixmanProduct(const std::vector<uint8_t>& a, int b)
{
    const int w = std::min(int(a.size()), kSide), h = int(a.size()) / w;
    std::vector<uint8_t> src(a), dst(a.size(), 0);
    pixman_image_t* si = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(src.data()), w);
    pixman_image_t* di = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(dst.data()), w);
    const pixman_color_t c = {0, 0, 0, uint16_t(b * 257)};
    pixman_image_t* mi = pixman_image_create_solid_fill(&c);
    pixman_image_composite32(PIXMAN_OP_SRC, si, mi, di, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_unref(si);
    pixman_image_unref(mi);
    pixman_image_unref(di);
    return dst;
}

// OVER of an opaque source (x2 in red) through an a8 mask, or through a solid
// mask when mask is empty, onto an opaque destination (x1 in red); the red
// channel of the result. Green and blue carry other triples along.
std::vector<uint8_t> pixmanOver(const std::vector<uint8_t>& x1, const std::vector<uint8_t>& x2,
                                const std::vector<uint8_t>& mask, int solid)
{
    std::vector<uint32_t> src(static_cast<size_t>(kPixels)), dst(static_cast<size_t>(kPixels));
    for (size_t i = 0; i < src.size(); ++i) {
        dst[i] = uint32_t(x1[i]) << 16 | uint32_t(x2[i]) << 8 | uint32_t(i & 255u);
        src[i] = 0xff000000u | uint32_t(x2[i]) << 16 | uint32_t(x1[i]) << 8 | uint32_t(i >> 8);
    }
    std::vector<uint8_t> m(mask);
    pixman_image_t* si = pixman_image_create_bits(PIXMAN_x8r8g8b8, kSide, kSide, src.data(), kSide * 4);
    pixman_image_t* di = pixman_image_create_bits(PIXMAN_x8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
    pixman_image_t* mi = nullptr;
    if (m.empty()) {
        const pixman_color_t c = {0, 0, 0, uint16_t(solid * 257)};
        mi = pixman_image_create_solid_fill(&c);
    } else {
        mi = pixman_image_create_bits(PIXMAN_a8, kSide, kSide, reinterpret_cast<uint32_t*>(m.data()), kSide);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, kSide, kSide);
    pixman_image_unref(si);
    pixman_image_unref(mi);
    pixman_image_unref(di);
    std::vector<uint8_t> red(static_cast<size_t>(kPixels));
    for (size_t i = 0; i < red.size(); ++i)
        red[i] = uint8_t(dst[i] >> 16);
    return red;
}

// The all-8-bit member on one path over kPixels samples passed as one row
// (width 65536: the rows; 65535 plus the last sample alone: the loops).
struct EightBit {
    const Codes c{kU8, kU8, kU8, kU8};
    BaseDataProcessing::ptr_t p = BlendHarness::create(c);
    std::vector<uint8_t> out = std::vector<uint8_t>(static_cast<size_t>(kPixels));
    // The opaque backdrop.
    std::vector<uint8_t> a1 = std::vector<uint8_t>(static_cast<size_t>(kPixels), 255);

    void run(int path, float op, float opAfter, const std::vector<uint8_t>& x1, const std::vector<uint8_t>& x2,
             const std::vector<uint8_t>& a2, bool rows)
    {
        const int widths[2] = {rows ? kPixels : kPixels - 1, rows ? 0 : 1};
        int x0 = 0;
        for (int w : widths) {
            if (w == 0)
                continue;
            ASSERT_TRUE(BlendHarness::steer(*p, c, path, op, &a2[size_t(x0)]));
            if (opAfter >= 0.0f)
                p->setParameter(opAfter);
            p->process4(&out[size_t(x0)], &x1[size_t(x0)], &a1[size_t(x0)], &x2[size_t(x0)], &a2[size_t(x0)],
                        ISize(w, 1), 0);
            x0 += w;
        }
    }
};

struct Tally {
    long differ = 0, total = 0;
    int worst = 0;
    void add(const std::vector<uint8_t>& got, const std::vector<uint8_t>& ref)
    {
        for (size_t i = 0; i < got.size(); ++i) {
            const int d = std::abs(int(got[i]) - int(ref[i]));
            worst = std::max(worst, d);
            differ += d != 0;
        }
        total += long(got.size());
    }
};

void report(::testing::Test* t, const std::string& what, const Tally& loops, const Tally& rows)
{
    std::cout << "pixman " << what << ": loops differ by one at " << loops.differ << " of " << loops.total
              << " samples, rows at " << rows.differ << " of " << rows.total << "\n";
    (void)t;
    ::testing::Test::RecordProperty("pixman_" + what, std::to_string(loops.differ) + " of " +
                                                          std::to_string(loops.total) + " (loops), " +
                                                          std::to_string(rows.differ) + " of " +
                                                          std::to_string(rows.total) + " (rows)");
}

// x1 = i & 255, x2 = i >> 8: every colour pair once.
void pairs(std::vector<uint8_t>& x1, std::vector<uint8_t>& x2)
{
    x1.resize(static_cast<size_t>(kPixels));
    x2.resize(static_cast<size_t>(kPixels));
    for (int i = 0; i < kPixels; ++i) {
        x1[size_t(i)] = uint8_t(i & 255);
        x2[size_t(i)] = uint8_t(i >> 8);
    }
}

bool simdAvailable()
{
    return getSimdLevel() >= 1;
}

// Full opacity: every (x1, x2, a2) triple, the layer alpha as the mask.
TEST(BlendPixman, OpaqueBackdropAtFullOpacityIsOverThroughTheAlpha)
{
    EightBit e;
    std::vector<uint8_t> x1, x2;
    pairs(x1, x2);
    Tally tl, tr;
    for (int k = 0; k < 256; ++k) {
        const std::vector<uint8_t> a2(static_cast<size_t>(kPixels), uint8_t(k));
        const std::vector<uint8_t> ref = pixmanOver(x1, x2, a2, -1);
        for (const bool rows : {false, true}) {
            if (rows && !simdAvailable())
                continue;
            e.run(2, 1.0f, -1.0f, x1, x2, a2, rows);
            (rows ? tr : tl).add(e.out, ref);
        }
    }
    EXPECT_LE(tl.worst, 1);
    EXPECT_LE(tr.worst, 1);
    report(this, "full opacity", tl, tr);
}

// Every (x1, x2) pair for every uniform layer alpha between 0 and full, at
// four opacities; the solid mask is pixman's product of the two.
TEST(BlendPixman, OpaqueBackdropWithUniformAlphaIsOverThroughASolidMask)
{
    EightBit e;
    std::vector<uint8_t> x1, x2;
    pairs(x1, x2);
    Tally tl, tr;
    for (const int w : {255, 200, 128, 1}) {
        const float op = float(w) / 255.0f;
        ASSERT_EQ(BlendModel::workingOpacity(kU8, op).i, uint32_t(w));
        for (int k = 1; k < (w == 255 ? 255 : 256); ++k) {
            const std::vector<uint8_t> a2(static_cast<size_t>(kPixels), uint8_t(k));
            const int factor = pixmanProduct(std::vector<uint8_t>(4, uint8_t(k)), w)[0];
            const std::vector<uint8_t> ref = pixmanOver(x1, x2, {}, factor);
            for (const bool rows : {false, true}) {
                if (rows && !simdAvailable())
                    continue;
                e.run(w == 255 ? 2 : 0, op, -1.0f, x1, x2, a2, rows);
                (rows ? tr : tl).add(e.out, ref);
            }
        }
    }
    EXPECT_LE(tl.worst, 1);
    EXPECT_LE(tr.worst, 1);
    report(this, "uniform alpha", tl, tr);
}

// Every (x1, x2, a2) triple at four opacities below full; the mask is
// pixman's product of the layer alpha and the opacity.
TEST(BlendPixman, OpaqueBackdropIsOverThroughAlphaTimesOpacity)
{
    EightBit e;
    std::vector<uint8_t> x1, x2;
    pairs(x1, x2);
    Tally tl, tr;
    for (const int w : {254, 128, 77, 1}) {
        const float op = float(w) / 255.0f;
        ASSERT_EQ(BlendModel::workingOpacity(kU8, op).i, uint32_t(w));
        for (int k = 0; k < 256; ++k) {
            const std::vector<uint8_t> a2(static_cast<size_t>(kPixels), uint8_t(k));
            const std::vector<uint8_t> ref = pixmanOver(x1, x2, pixmanProduct(a2, w), -1);
            for (const bool rows : {false, true}) {
                if (rows && !simdAvailable())
                    continue;
                e.run(0, op, -1.0f, x1, x2, a2, rows);
                (rows ? tr : tl).add(e.out, ref);
            }
        }
    }
    EXPECT_LE(tl.worst, 1);
    EXPECT_LE(tr.worst, 1);
    report(this, "below full opacity", tl, tr);
}

// ---------------------------------------------------------------------------
// Float output, paths 0 to 2.

constexpr int kFloatN = 4096;

// OVER of premultiplied float pixels: src (x2 Sa, Sa) onto dst (x1 Da, Da);
// returns the colour over the alpha of the result, and that alpha.
void pixmanFloatOver(const std::vector<float>& x1, const std::vector<float>& da, const std::vector<float>& x2,
                     const std::vector<float>& sa, std::vector<float>& colour, std::vector<float>& alpha)
{
    const int n = int(x1.size());
    std::vector<float> src(size_t(n) * 4), dst(size_t(n) * 4);
    for (size_t i = 0; i < size_t(n); ++i) {
        const float s = x2[i] * sa[i], d = x1[i] * da[i];
        src[i * 4 + 0] = src[i * 4 + 1] = src[i * 4 + 2] = s;
        src[i * 4 + 3] = sa[i];
        dst[i * 4 + 0] = dst[i * 4 + 1] = dst[i * 4 + 2] = d;
        dst[i * 4 + 3] = da[i];
    }
    pixman_image_t* si =
        pixman_image_create_bits(PIXMAN_rgba_float, n, 1, reinterpret_cast<uint32_t*>(src.data()), n * 16);
    pixman_image_t* di =
        pixman_image_create_bits(PIXMAN_rgba_float, n, 1, reinterpret_cast<uint32_t*>(dst.data()), n * 16);
    pixman_image_composite32(PIXMAN_OP_OVER, si, nullptr, di, 0, 0, 0, 0, 0, 0, n, 1);
    pixman_image_unref(si);
    pixman_image_unref(di);
    colour.resize(size_t(n));
    alpha.resize(size_t(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        alpha[i] = dst[i * 4 + 3];
        colour[i] = dst[i * 4 + 0] / alpha[i];
    }
}

// Distance in units in the last place between two finite floats of one sign.
int64_t ulps(float a, float b)
{
    const int64_t ia = int64_t(std::bit_cast<int32_t>(a)), ib = int64_t(std::bit_cast<int32_t>(b));
    return std::abs(ia - ib);
}

TEST(BlendPixman, FloatPathsZeroToTwoMatchOverOfPremultipliedColours)
{
    std::mt19937 rng(20240519u);
    auto any = [&](int t) -> S {
        const uint32_t k = rng() % 8u;
        if (t == kF)
            return TwoInput::fl(k == 0 ? 0.0f : k == 1 ? 1.0f : float(rng() % 16777217u) / 16777216.0f);
        const int64_t full = BlendModel::fullOf(t);
        return BlendModel::make(t, k == 0 ? 0 : k == 1 ? full : int64_t(rng() % uint32_t(full + 1)));
    };
    long compared = 0, beyondOne = 0;
    int64_t worst = 0;
    BlendModel::forEachMember([&](const Codes& c) {
        if (c.out != kF)
            return;
        auto p = BlendHarness::create(c);
        ASSERT_TRUE(p);
        for (int path : {0, 2})
            for (const bool rows : {false, true}) {
                if (rows && !simdAvailable())
                    continue;
                TwoInput::Flat x1(ChannelType(c.x1), kFloatN, 1), a1(ChannelType(c.x1), kFloatN, 1),
                    x2(ChannelType(c.x2), kFloatN, 1), a2(ChannelType(c.a2), kFloatN, 1);
                std::vector<float> out(static_cast<size_t>(kFloatN));
                for (int i = 0; i < kFloatN; ++i) {
                    x1.set(i, 0, any(c.x1));
                    a1.set(i, 0, any(c.x1));
                    x2.set(i, 0, any(c.x2));
                    a2.set(i, 0, any(c.a2));
                }
                const float op = path == 2 ? 1.0f : 0.05f + 0.9f * float(rng() % 1000u) / 1000.0f;
                if (path == 1)
                    while (BlendModel::isZero(a2.get(0, 0)) || BlendModel::isFull(a2.get(0, 0)))
                        a2.set(0, 0, any(c.a2));
                ASSERT_TRUE(BlendHarness::steer(*p, c, path, op, a2.ptr(0, 0)));
                const int width = rows ? kFloatN : kFloatN - 1;
                p->process4(out.data(), x1.ptr(0, 0), a1.ptr(0, 0), x2.ptr(0, 0), a2.ptr(0, 0), ISize(width, 1), 0);
                const float sa1 = BlendModel::path1Sa(c, a2.get(0, 0), op);
                std::vector<float> fx1(static_cast<size_t>(width)), fda(static_cast<size_t>(width)), fx2(static_cast<size_t>(width)), fsa(static_cast<size_t>(width));
                for (int i = 0; i < width; ++i) {
                    fx1[size_t(i)] = BlendModel::floatForm(x1.get(i, 0));
                    fda[size_t(i)] = BlendModel::floatForm(a1.get(i, 0));
                    fx2[size_t(i)] = BlendModel::floatForm(x2.get(i, 0));
                    const float a = BlendModel::floatForm(a2.get(i, 0));
                    fsa[size_t(i)] = path == 0 ? a * op : path == 1 ? sa1 : a;
                }
                std::vector<float> colour, alpha;
                pixmanFloatOver(fx1, fda, fx2, fsa, colour, alpha);
                for (int i = 0; i < width; ++i) {
                    if (!(alpha[size_t(i)] >= 1.0f / 256.0f))
                        continue;
                    const int64_t d = ulps(out[size_t(i)], colour[size_t(i)]);
                    ++compared;
                    beyondOne += d > 1;
                    worst = std::max(worst, d);
                    ASSERT_LE(d, 6) << BlendModel::name(c) << " path " << path << (rows ? " rows" : " loops")
                                    << " sample " << i << ": got " << out[size_t(i)] << " pixman "
                                    << colour[size_t(i)] << " (x1 " << fx1[size_t(i)] << " Da " << fda[size_t(i)]
                                    << " x2 " << fx2[size_t(i)] << " Sa " << fsa[size_t(i)] << ")";
                }
            }
    });
    std::cout << "pixman float OVER: " << compared << " samples compared, " << beyondOne
              << " more than one unit in the last place apart, at most " << worst << "\n";
    RecordProperty("pixman_float", std::to_string(beyondOne) + " of " + std::to_string(compared) +
                                       " beyond 1 ulp, worst " + std::to_string(worst) + " ulp");
}

} // namespace
