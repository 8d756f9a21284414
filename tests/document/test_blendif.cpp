// The Blend If filter and its mask kernels: the ramp on hand-worked cases,
// every sample type and colour kind against a model of the ramp written out
// here, the uniform-tile shortcuts, what Apply leaves alone, and the settings
// form Save writes.

#include "CombineTestSupport.h"

#include "document/effects/BlendIfKernels.h"
#include "document/effects/LayerCombinerFilter.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/processing/ProcessingDriver.h"
#include "kernel/Settings.h"
#include "kernel/SettingsStores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace CombineTest;
using Ilvex::Document::BlendIfRange;
using Ilvex::Document::LayerCombinerFilter;
namespace Kern = Ilvex::Document::Detail;

constexpr uint32_t GrayBit = bit(ChannelId_Gray);
constexpr uint32_t RGBBits = bit(ChannelId_Red) | bit(ChannelId_Green) | bit(ChannelId_Blue);

// ---------------------------------------------------------------------------
// The model: the ramp and the tested values as the rule states them, integers
// in 64 bits with explicit floors, floats in single precision in the order
// the rule gives.

template <class S>
S modelRamp(S m, S v, S a, S b, S c, S d)
{
    // Outside a to d the result is 0 whatever b and c are. This also settles ranges that are out
    // of order: with d < a nothing passes, and with b < a the fade-in below cannot apply, since v
    // is already at least a.
    if (v < a || v > d)
        return S(0);
    if constexpr (std::is_same_v<S, float>) {
        // The fade-in is tested before the fade-out, so it wins where the two overlap. The test a
        // != b also keeps the divisor from being zero. At v = b the factor is 1, so the end of the
        // fade keeps the mask.
        if (a != b && v <= b) {
            const float t = (v - a) / (b - a);
            return m * t;
        }
        if (c != d && v >= c) {
            const float t = (v - c) / (d - c);
            return m * (1.0f - t);
        }
        return m;
    } else {
        const int64_t full = std::is_same_v<S, uint8_t> ? 255 : 65535;
        int64_t f = 0;
        // The quotient is cut to a whole number. The fade-out subtracts the cut quotient from
        // full: v 224 between 192 and 255 gives 32 x 255 / 63 = 129 and a factor of 255 - 129 =
        // 126.
        if (a != b && v <= b)
            f = (int64_t(v) - a) * full / (int64_t(b) - a);
        else if (c != d && v >= c)
            f = full - (int64_t(v) - c) * full / (int64_t(d) - c);
        else
            return m;
        // Adding (full - 1) / 2, which is 127 for 8 bits, rounds the product to the nearest whole
        // number. Factor 126 with mask 200 gives (25200 + 127) / 255 = 99.
        return S((f * int64_t(m) + (full - 1) / 2) / full);
    }
}

template <class S>
S modelLuma(S r, S g, S b)
{
    // Results are compared bit for bit, so the float products must be summed in this order;
    // another grouping can round differently.
    if constexpr (std::is_same_v<S, float>) {
        const float red = 299.0f * r;
        const float green = 587.0f * g;
        const float blue = 114.0f * b;
        return ((red + green) + blue) / 1000.0f;
    } else {
        // The weights add up to 1000, so equal samples give themselves back and white stays at
        // full scale. The sum is cut, not rounded: pure red in 8 bits gives 299 x 255 / 1000 =
        // 76.245, taken as 76.
        return S((299 * int64_t(r) + 587 * int64_t(g) + 114 * int64_t(b)) / 1000);
    }
}

template <class S>
S modelCmyk(S c, S m, S y, S k)
{
    if constexpr (std::is_same_v<S, float>) {
        return (1.0f - k) * modelLuma<float>(1.0f - c, 1.0f - m, 1.0f - y);
    } else {
        const int64_t full = std::is_same_v<S, uint8_t> ? 255 : 65535;
        // Each ink is taken from full scale to get light, and black then scales the luma of the
        // three. Calling modelLuma with int64_t picks its integer branch, so both divisions cut.
        // Full cyan in 8 bits gives the luma of (0, 255, 255), which is 178, and without black it
        // stays 178.
        const int64_t luma = modelLuma<int64_t>(full - c, full - m, full - y);
        return S((full - k) * luma / full);
    }
}

// The range's four values on the sample scale: x 257 for 16-bit, x 1/255
// for float.
template <class S>
std::array<S, 4> scaled(const BlendIfRange& r)
{
    // 257 is 65535 / 255, so 255 maps to exactly 65535. Floats are multiplied by the rounded
    // reciprocal and not divided by 255, since the two can differ in the last bit and the
    // comparison with the filter is exact.
    const auto one = [](uint8_t v) -> S {
        if constexpr (std::is_same_v<S, uint8_t>)
            return v;
        else if constexpr (std::is_same_v<S, uint16_t>)
            return S(v * 257);
        else
            return float(v) * (1.0f / 255.0f);
    };
    return {one(r.MinBeg), one(r.MinEnd), one(r.MaxBeg), one(r.MaxEnd)};
}

// Each kind stands for one full set of colour channels and one way to reduce a pixel to the single
// value the ramp works on.
enum class Kind { Gray, Lab, RGB, CMYK };

uint32_t colorSet(Kind k)
{
    switch (k) {
    case Kind::Gray: return GrayBit;
    case Kind::Lab: return Lab;
    case Kind::RGB: return RGBBits;
    case Kind::CMYK: return CMYK;
    }
    return 0;
}

const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Gray: return "Gray";
    case Kind::Lab: return "Lab";
    case Kind::RGB: return "RGB";
    case Kind::CMYK: return "CMYK";
    }
    return "?";
}

template <class S>
S sampleAt(const PixelPlane& plane, ChannelId id, int x, int y)
{
    S v{};
    getData(*plane.channel(id), IRect(x, y, x + 1, y + 1), &v, sizeof(S));
    return v;
}

template <class S>
S testedValue(Kind k, const PixelPlane& p, int x, int y)
{
    // Gray and Lab use one channel as it is, while RGB and CMYK go through the model's formulas.
    // The position is in plane coordinates, so the caller has to take off the plane's offset
    // first, and the plane must hold the channels of the kind.
    switch (k) {
    case Kind::Gray: return sampleAt<S>(p, ChannelId_Gray, x, y);
    case Kind::Lab: return sampleAt<S>(p, ChannelId_L, x, y);
    case Kind::RGB:
        return modelLuma<S>(sampleAt<S>(p, ChannelId_Red, x, y), sampleAt<S>(p, ChannelId_Green, x, y),
                            sampleAt<S>(p, ChannelId_Blue, x, y));
    case Kind::CMYK:
        return modelCmyk<S>(sampleAt<S>(p, ChannelId_Cyan, x, y), sampleAt<S>(p, ChannelId_Magenta, x, y),
                            sampleAt<S>(p, ChannelId_Yellow, x, y), sampleAt<S>(p, ChannelId_Black, x, y));
    }
    return S(0);
}

// ---------------------------------------------------------------------------
// Fixtures

// Integers over their whole range, floats in [0, 1] on a grid of 2^-24.
template <class S>
S randomSample(std::mt19937& rng)
{
    // The remainder runs from 0 to 2^24 inclusive. A float holds each whole number up to there
    // exactly, so no draw is rounded and both 0 and 1 can occur.
    if constexpr (std::is_same_v<S, float>)
        return float(rng() % 16777217u) / 16777216.0f;
    else
        return S(rng());
}


template <class S>
DataChannel channelOf(const std::vector<S>& values)
{
    DataChannel ch(ISize(int(values.size()), 1), channelTypeOf<S>());
    setData(ch, IRect(0, 0, int(values.size()), 1), values.data(), unsigned(values.size() * sizeof(S)));
    return ch;
}

template <class S>
std::vector<S> valuesOf(const DataChannel& ch)
{
    return readChannel<S>(ch);
}

// A one-row plane of the colour set with every colour channel set to the
// values given for it (missing ones zero).
template <class S>
PixelPlane rowPlane(uint32_t set, const std::vector<std::pair<ChannelId, std::vector<S>>>& channels, int width)
{
    // Each list must hold at least width values, since that many are read from it. Its channel
    // must be part of the set, since the pointer from channelForWrite is used unchecked.
    PixelPlane p(set, channelTypeOf<S>(), ISize(width, 1));
    for (const auto& [id, values] : channels)
        setData(*p.channelForWrite(id), IRect(0, 0, width, 1), values.data(), unsigned(values.size() * sizeof(S)));
    return p;
}

BlendIfRange range(int a, int b, int c, int d)
{
    // The order is MinBeg, MinEnd, MaxBeg, MaxEnd, the a, b, c and d of the ramp. The arguments
    // are narrowed to 8 bits, so they must lie in 0 to 255.
    return {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
}

RectRegion wholeOf(const DataChannel& ch)
{
    return regionOf(IRect(0, 0, ch.width(), ch.height()));
}

// ---------------------------------------------------------------------------
// The ramp on hand-worked cases

struct RampCase {
    int a, b, c, d, v, m, expected;
};

TEST(BlendIfKernel, EightBitRampCases)
{
    // F is the factor on the 0 to 255 scale. In the overlap row, v 120 in the fade from 50 to 150
    // gives 70 x 255 / 100 = 178, and the fade-out from 100 is not looked at. For v 220 in the
    // fade-out from 150 to 250 it is 255 - 178 = 77.
    const RampCase cases[] = {
        {0, 64, 255, 255, 32, 255, 127},   // fade in: F = 127
        {0, 0, 192, 255, 224, 200, 99},    // fade out: F = 126
        {10, 10, 200, 200, 10, 77, 77},    // a = b keeps a itself
        {10, 10, 200, 200, 200, 77, 77},   // c = d keeps d itself
        {10, 10, 200, 200, 9, 77, 0},      // below a
        {10, 10, 200, 200, 201, 77, 0},    // above d
        {10, 20, 200, 255, 10, 90, 0},     // a < b: a itself fades to 0
        {10, 20, 200, 255, 20, 90, 90},    // the end of the fade keeps m
        {0, 0, 192, 255, 255, 200, 0},     // c < d: d itself fades to 0
        {50, 150, 100, 200, 120, 255, 178}, // overlap: fading in wins (F = 178)
        {100, 50, 150, 250, 100, 255, 255}, // unordered: a > b never fades in, a itself kept
        {100, 50, 150, 250, 120, 255, 255}, // between b and c: kept
        {100, 50, 150, 250, 220, 255, 77},  // fades out above c (F = 77)
        {200, 100, 50, 250, 150, 255, 0},   // below a, though inside c..d
        {0, 255, 255, 255, 255, 255, 255},  // the widest fade ends at full
        {0, 255, 255, 255, 1, 255, 1},
        {100, 0, 0, 50, 120, 255, 0},       // d < a: nothing passes
    };
    for (const RampCase& t : cases) {
        SCOPED_TRACE(testing::Message() << "(" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ") v " << t.v
                                        << " m " << t.m);
        Kern::DP_BlendIf<-1> kernel(uint8_t(t.a), uint8_t(t.b), uint8_t(t.c), uint8_t(t.d));
        EXPECT_EQ(int(kernel.Ramp(uint8_t(t.m), uint8_t(t.v))), t.expected);
        // The model is held to the same table, so the random comparisons further down rest on a
        // model checked by hand.
        EXPECT_EQ(int(modelRamp<uint8_t>(uint8_t(t.m), uint8_t(t.v), uint8_t(t.a), uint8_t(t.b), uint8_t(t.c),
                                         uint8_t(t.d))),
                  t.expected);
        // The same through the block loop, two rows 64 samples apart.
        uint8_t mask[128] = {}, value[128] = {}, out[128];
        // The block is one sample wide and two rows high, so it may write only indices 0 and 64.
        // The fill pattern has to survive at index 1.
        std::fill(std::begin(out), std::end(out), uint8_t(0xA5));
        mask[0] = mask[64] = uint8_t(t.m);
        value[0] = value[64] = uint8_t(t.v);
        kernel.process2(out, mask, value, ISize(1, 2), 0);
        EXPECT_EQ(int(out[0]), t.expected);
        EXPECT_EQ(int(out[64]), t.expected);
        EXPECT_EQ(int(out[1]), 0xA5) << "a sample outside the block was written";
    }
}

TEST(BlendIfKernel, FloatFadesWithoutRounding)
{
    // 0.125 is half of the fade from 0 to 0.25, and all three numbers are exact in binary. The
    // factor is exactly 0.5, so the product can be compared without a tolerance.
    Kern::DP_BlendIf<-3> kernel(0.0f, 0.25f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(kernel.Ramp(0.8f, 0.125f), 0.4f);
    EXPECT_EQ(kernel.Ramp(0.8f, 0.125f), 0.8f * 0.5f);
    // Not clamped: a mask above 1 stays above 1 where kept.
    EXPECT_EQ(kernel.Ramp(1.5f, 0.5f), 1.5f);
    EXPECT_EQ(kernel.Ramp(0.8f, -0.01f), 0.0f);
    EXPECT_EQ(kernel.Ramp(0.8f, 1.01f), 0.0f);
}

TEST(BlendIfKernel, SixteenBitIntermediatesDoNotOverflow)
{
    // The largest products: a fade over the whole scale with the full mask.
    Kern::DP_BlendIf<-2> kernel(0, 65535, 65535, 65535);
    // 65535 x 65535 = 4294836225 is past the signed 32-bit limit of 2147483647. Full scale at the
    // end of the fade and one less just before it show that the arithmetic is wide enough.
    EXPECT_EQ(kernel.Ramp(65535, 65535), 65535);
    EXPECT_EQ(kernel.Ramp(65535, 65534), 65534);
    Kern::DP_BlendIf<-2> out(0, 0, 0, 65535);
    EXPECT_EQ(out.Ramp(65535, 1), 65534);
    EXPECT_EQ(out.Ramp(65535, 65535), 0);
}

TEST(BlendIfKernel, TestedValuesOfRgbAndCmyk)
{
    struct Case {
        std::array<int, 4> in;
        int expected;
    };
    const Case rgb[] = {{{255, 0, 0}, 76}, {{0, 255, 0}, 149}, {{0, 0, 255}, 29}, {{255, 255, 255}, 255}};
    for (const Case& t : rgb) {
        SCOPED_TRACE(testing::Message() << "RGB " << t.in[0] << " " << t.in[1] << " " << t.in[2]);
        EXPECT_EQ(int(Kern::DP_BlendIf_RGB<-1>::Luma(uint8_t(t.in[0]), uint8_t(t.in[1]), uint8_t(t.in[2]))),
                  t.expected);
        // Through the block: a range of that one value keeps the mask, the
        // values beside it hide.
        for (int shift : {-1, 0, 1}) {
            // With all four values equal to e, the range lets only v = e through. Trying the
            // numbers just below and above the expected one shows that the block computes exactly
            // that value. Steps that leave 0 to 255 are skipped, such as 256 for white.
            const int e = t.expected + shift;
            if (e < 0 || e > 255)
                continue;
            Kern::DP_BlendIf_RGB<-1> k{uint8_t(e), uint8_t(e), uint8_t(e), uint8_t(e)};
            const uint8_t m = 200, r = uint8_t(t.in[0]), g = uint8_t(t.in[1]), b = uint8_t(t.in[2]);
            // The start value 1 is neither of the two possible results, so a block that wrote
            // nothing would be noticed.
            uint8_t out = 1;
            k.process4(&out, &m, &r, &g, &b, ISize(1, 1), 0);
            EXPECT_EQ(int(out), shift == 0 ? 200 : 0);
        }
    }
    // Black 128 leaves 127 of a white luma of 255: 127 x 255 / 255 = 127. Full black makes the
    // factor 0 and so the whole value.
    const Case cmyk[] = {{{255, 0, 0, 0}, 178}, {{0, 0, 0, 0}, 255}, {{0, 0, 0, 128}, 127}, {{0, 0, 0, 255}, 0}};
    for (const Case& t : cmyk) {
        SCOPED_TRACE(testing::Message() << "CMYK " << t.in[0] << " " << t.in[1] << " " << t.in[2] << " " << t.in[3]);
        EXPECT_EQ(int(Kern::DP_BlendIf_CMYK<-1>::Value(uint8_t(t.in[0]), uint8_t(t.in[1]), uint8_t(t.in[2]),
                                                          uint8_t(t.in[3]))),
                  t.expected);
        for (int shift : {-1, 0, 1}) {
            const int e = t.expected + shift;
            if (e < 0 || e > 255)
                continue;
            Kern::DP_BlendIf_CMYK<-1> k{uint8_t(e), uint8_t(e), uint8_t(e), uint8_t(e)};
            const uint8_t m = 200, c = uint8_t(t.in[0]), mg = uint8_t(t.in[1]), y = uint8_t(t.in[2]),
                          kk = uint8_t(t.in[3]);
            uint8_t out = 1;
            k.process5(&out, &m, &c, &mg, &y, &kk, ISize(1, 1), 0);
            EXPECT_EQ(int(out), shift == 0 ? 200 : 0);
        }
    }
    // Float: the same weights, no truncation.
    EXPECT_FLOAT_EQ(Kern::DP_BlendIf_RGB<-3>::Luma(1.0f, 0.0f, 0.0f), 0.299f);
    EXPECT_FLOAT_EQ(Kern::DP_BlendIf_CMYK<-3>::Value(0.0f, 0.0f, 0.0f, 0.5f), 0.5f);
    // 16-bit: the luma truncates, then the black factor truncates.
    EXPECT_EQ(Kern::DP_BlendIf_CMYK<-2>::Value(65535, 0, 0, 32768), uint16_t((65535 - 32768) * 45940u / 65535u));
}

// process5 takes six buffers, the output and five inputs, so argument numbers run from 0 to 5. The
// template arguments -1, -2 and -3 stand for 8-bit, 16-bit and float samples, and a kernel must
// report its own at each number.
TEST(BlendIfKernel, EveryArgumentHasTheKernelsType)
{
    const Kern::DP_BlendIf<-1> a(0, 0, 255, 255);
    const Kern::DP_BlendIf_RGB<-2> b(0, 0, 65535, 65535);
    const Kern::DP_BlendIf_CMYK<-3> c(0, 0, 1, 1);
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(int(a.getArgType(i)), -1);
        EXPECT_EQ(int(b.getArgType(i)), -2);
        EXPECT_EQ(int(c.getArgType(i)), -3);
    }
}

// ---------------------------------------------------------------------------
// Uniform tiles

// A kernel that counts its block calls.
template <int T>
class CountingBlendIf : public Kern::DP_BlendIf<T> {
public:
    using Kern::DP_BlendIf<T>::DP_BlendIf;
    // Both counters add up over all calls. The samples tell how much area the driver handed to the
    // kernel, which the number of calls alone would not.
    int blocks = 0;
    int samples = 0;
    void process2(void* out, const void* in1, const void* in2, const ISize& size, int tile) override
    {
        ++blocks;
        samples += size.width * size.height;
        Kern::DP_BlendIf<T>::process2(out, in1, in2, size, tile);
    }
};

template <class S>
void checkZeroMaskTileIsNotVisited()
{
    constexpr int T = channelTypeOf<S>();
    SCOPED_TRACE(sampleTypeName<S>());
    std::mt19937 rng(7);
    // Tile 0 of the mask uniformly 0, tile 1 varying; the tested channel
    // varies everywhere.
    DataChannel mask(ISize(128, 64), channelTypeOf<S>());
    std::vector<S> varying(64 * 64);
    for (auto& v : varying)
        v = randomSample<S>(rng);
    // Only the right half is written. The left tile keeps the zeros of a new channel, and the
    // assertion below makes sure that it is uniform before the kernel runs.
    setData(mask, IRect(64, 0, 128, 64), varying.data(), unsigned(64 * sizeof(S)));
    std::vector<S> gray(128 * 64);
    for (auto& v : gray)
        v = randomSample<S>(rng);
    DataChannel channel(ISize(128, 64), channelTypeOf<S>());
    setData(channel, IRect(0, 0, 128, 64), gray.data(), unsigned(128 * sizeof(S)));
    ASSERT_TRUE(mask.isTileUniform(0));

    const auto r = scaled<S>(range(30, 90, 150, 220));
    CountingBlendIf<T> kernel(r[0], r[1], r[2], r[3]);
    // The mask is both the target and the first source, so the kernel works in place: each mask
    // sample is read and its result written back to the same spot.
    sProcessingTarget target;
    target.channel = &mask;
    target.region = wholeOf(mask);
    applyProcessing2(kernel, target, sProcessingSource{&mask, {0, 0}}, sProcessingSource{&channel, {0, 0}});

    // The two tiles hold 8192 samples together. Exactly 4096 means that the zero tile was passed
    // over and the varying one computed once.
    EXPECT_EQ(kernel.samples, 64 * 64) << "only the varying tile is computed";
    EXPECT_TRUE(mask.isTileUniform(0));
    S v{};
    mask.tileValue(0, &v);
    EXPECT_TRUE(sameBits(v, S(0)));
}

TEST(BlendIfKernel, ZeroMaskTileIsLeftAlone)
{
    checkZeroMaskTileIsNotVisited<uint8_t>();
    checkZeroMaskTileIsNotVisited<uint16_t>();
    checkZeroMaskTileIsNotVisited<float>();
}

// Through Apply for every kind: a zero mask tile stays uniform zero whatever
// the channels hold; mask and channels all uniform give a uniform tile of the
// ramp's value.
template <class S>
void checkUniformTilesThroughApply(Kind kind)
{
    SCOPED_TRACE(testing::Message() << sampleTypeName<S>() << " " << kindName(kind));
    std::mt19937 rng(11);
    // The size makes three tiles in one row: tile 0 has a zero mask, tile 1 varies in mask and
    // channels, and tile 2 is uniform in both.
    const ISize size(192, 64);
    PixelPlane layer(colorSet(kind), channelTypeOf<S>(), size);
    // Tiles 0 and 1 of every channel vary; tile 2 of every channel is uniform.
    for (int id = 1; id <= 12; ++id) {
        DataChannel* ch = layer.channelForWrite(ChannelId(id));
        if (!ch)
            continue;
        std::vector<S> px(size_t(size.width) * size_t(size.height));
        for (auto& v : px)
            v = randomSample<S>(rng);
        setData(*ch, IRect(0, 0, size.width, size.height), px.data(), unsigned(size.width * sizeof(S)));
        const S u = randomSample<S>(rng);
        fillRect(*ch, IRect(128, 0, 192, 64), &u);
    }
    DataChannel mask(size, channelTypeOf<S>());
    const S zero = S(0);
    fillRect(mask, IRect(0, 0, 64, 64), &zero);
    std::vector<S> px(64 * 64);
    for (auto& v : px)
        v = randomSample<S>(rng);
    setData(mask, IRect(64, 0, 128, 64), px.data(), unsigned(64 * sizeof(S)));
    const S full = sampleMax<S>();
    // Three quarters of full scale is cut for integers, 255 x 3 / 4 = 191 in 8 bits. A mask below
    // full shows that the factor is multiplied with the mask and does not replace it.
    const S m = S(full * 3 / 4);
    fillRect(mask, IRect(128, 0, 192, 64), &m);
    // The copy shares its tiles with the mask until one is written. Writing tile 0, even with the
    // same zeros, would give the mask a tile of its own and break the comparison below.
    const DataChannel before(mask);

    LayerCombinerFilter filter;
    // Only this range is set. The underlying one stays the identity, so its pass does nothing
    // although a plane is handed over for it.
    filter.thisLayer = range(10, 120, 130, 240);
    filter.Apply(mask, wholeOf(mask), layer, IPoint(0, 0), layer, IPoint(0, 0));

    EXPECT_TRUE(mask.isTileUniform(0));
    EXPECT_EQ(mask.tileAt(0), before.tileAt(0)) << "the zero tile is still the shared one";
    ASSERT_TRUE(mask.isTileUniform(2));
    S got{};
    mask.tileValue(2, &got);
    const auto r = scaled<S>(filter.thisLayer);
    const S expected = modelRamp<S>(m, testedValue<S>(kind, layer, 130, 5), r[0], r[1], r[2], r[3]);
    EXPECT_TRUE(sameBits(got, expected)) << double(got) << " vs " << double(expected);
}

TEST(BlendIfApply, UniformTilesForEveryKind)
{
    for (Kind k : {Kind::Gray, Kind::Lab, Kind::RGB, Kind::CMYK}) {
        checkUniformTilesThroughApply<uint8_t>(k);
        checkUniformTilesThroughApply<uint16_t>(k);
        checkUniformTilesThroughApply<float>(k);
    }
}

// ---------------------------------------------------------------------------
// Every sample type and kind against the model

// Samples drawn with a bias to the range ends (and one step beside them),
// so that the boundary rules are met often; floats also above 1.
template <class S>
struct Sampler {
    // These are the values worth hitting: 0, full scale, and each range value with its neighbours.
    // Even without ranges the list holds two entries, so the remainder by its size stays valid.
    std::vector<S> edges;

    explicit Sampler(const std::vector<BlendIfRange>& ranges)
    {
        edges = {S(0), sampleMax<S>()};
        for (const BlendIfRange& r : ranges)
            for (S v : scaled<S>(r)) {
                edges.push_back(v);
                if constexpr (std::is_same_v<S, float>) {
                    edges.push_back(std::nextafter(v, 2.0f));
                    edges.push_back(std::nextafter(v, -1.0f));
                } else {
                    // At the ends of the scale the neighbour is left out, because the step would
                    // wrap around, 0 - 1 to full scale for instance.
                    if (v > 0)
                        edges.push_back(S(v - 1));
                    if (v < sampleMax<S>())
                        edges.push_back(S(v + 1));
                }
            }
        if constexpr (std::is_same_v<S, float>) {
            edges.push_back(1.0001f);
            edges.push_back(1.5f);
        }
    }

    S operator()(std::mt19937& rng) const
    {
        // About one draw in three comes from the list, since plain random samples would seldom hit
        // a 16-bit or float boundary exactly.
        if (rng() % 3 == 0)
            return edges[rng() % edges.size()];
        return randomSample<S>(rng);
    }
};

template <class S>
void fillRandom(DataChannel& ch, std::mt19937& rng, const Sampler<S>& sample, bool zeroTiles)
{
    std::vector<S> px(size_t(ch.width()) * size_t(ch.height()));
    for (auto& v : px)
        v = sample(rng);
    setData(ch, IRect(0, 0, ch.width(), ch.height()), px.data(), unsigned(ch.width() * int(sizeof(S))));
    // After the random fill about one tile in six becomes uniform with a drawn value, and another
    // one in six becomes zero where the caller allows it. This brings the shortcuts for uniform
    // tiles into the comparison with the model.
    for (int slot = 0; slot < ch.tileCount(); ++slot) {
        const unsigned pick = rng() % 6;
        if (pick == 0 && zeroTiles) {
            const S z = S(0);
            fillRect(ch, ch.tileRect(slot), &z);
        } else if (pick == 1) {
            const S u = sample(rng);
            fillRect(ch, ch.tileRect(slot), &u);
        }
    }
}

BlendIfRange randomRange(std::mt19937& rng)
{
    std::array<int, 4> v;
    for (int& x : v)
        x = int(rng() % 256);
    // Of the six outcomes one is the identity, one stays unordered, one has no fades, and the
    // other three are sorted ranges with fades of varying width.
    switch (rng() % 6) {
    case 0: return {}; // the identity: the pass is skipped
    case 1: // unordered, as files may hold
        break;
    case 2: // sharp edges
        std::sort(v.begin(), v.end());
        v[1] = v[0];
        v[3] = v[2];
        break;
    default:
        std::sort(v.begin(), v.end());
        break;
    }
    return range(v[0], v[1], v[2], v[3]);
}

bool inRegion(const RectRegion& region, int x, int y)
{
    for (const IRect& r : region)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

template <class S>
void checkAgainstModel(Kind kind, uint32_t seed)
{
    SCOPED_TRACE(testing::Message() << sampleTypeName<S>() << " " << kindName(kind) << " seed " << seed);
    std::mt19937 rng(seed);
    LayerCombinerFilter filter;
    filter.thisLayer = randomRange(rng);
    filter.underlying = randomRange(rng);
    const Sampler<S> sample({filter.thisLayer, filter.underlying});

    // The layer plane also holds Alpha, which must not disturb the kind.
    PixelPlane layer(colorSet(kind) | AlphaBit, channelTypeOf<S>(), ISize(140, 120));
    // The two planes and the mask differ in size, so together with the random offsets there can be
    // mask samples that a plane does not cover.
    PixelPlane under(colorSet(kind), channelTypeOf<S>(), ISize(160, 100));
    for (PixelPlane* p : {&layer, &under})
        for (int id = 1; id <= 13; ++id)
            if (DataChannel* ch = p->channelForWrite(ChannelId(id)))
                fillRandom(*ch, rng, sample, false);
    DataChannel mask(ISize(150, 130), channelTypeOf<S>());
    fillRandom(mask, rng, sample, true);

    RectRegion region;
    const int parts = 1 + int(rng() % 3);
    // The limits -20 and 170 let rectangles reach past the 150 x 130 mask, so Apply has to cope
    // with a region that is larger than what it may write.
    for (int i = 0; i < parts; ++i)
        region.add(randomRect(rng, -20, 170));
    const IPoint layerOffset = randomOffset(rng);
    const IPoint underOffset = randomOffset(rng);

    const PixelPlane layerBefore = snapshot(layer);
    const PixelPlane underBefore = snapshot(under);
    const std::vector<S> maskBefore = valuesOf<S>(mask);

    filter.Apply(mask, region, layer, layerOffset, under, underOffset);

    const std::vector<S> got = valuesOf<S>(mask);
    // This is one pass of the model at mask sample (x, y). The offset is the plane's origin in
    // mask coordinates and is subtracted: with an x offset of 5, mask x 12 reads plane x 7. An
    // identity range or a sample outside the plane returns the mask value as it came.
    const auto pass = [&](S m, const BlendIfRange& r, const PixelPlane& p, IPoint off, int x, int y) {
        if (r.IsIdentity())
            return m;
        const int px = x - off.x, py = y - off.y;
        if (px < 0 || py < 0 || px >= p.width() || py >= p.height())
            return m; // the plane does not cover this sample
        const auto s = scaled<S>(r);
        return modelRamp<S>(m, testedValue<S>(kind, p, px, py), s[0], s[1], s[2], s[3]);
    };
    // The loops stop after five wrong samples, so that one mistake does not fill the log.
    int wrong = 0;
    for (int y = 0; y < mask.height() && wrong < 5; ++y)
        for (int x = 0; x < mask.width() && wrong < 5; ++x) {
            const size_t i = size_t(y) * size_t(mask.width()) + size_t(x);
            S expected = maskBefore[i];
            if (inRegion(region, x, y)) {
                // The underlying pass works on the result of the layer's pass. Each integer pass
                // rounds, so swapping the two could change the last digit.
                expected = pass(expected, filter.thisLayer, layer, layerOffset, x, y);
                expected = pass(expected, filter.underlying, under, underOffset, x, y);
            }
            if (!sameBits(got[i], expected)) {
                ++wrong;
                ADD_FAILURE() << "(" << x << ", " << y << "): " << double(got[i]) << ", expected "
                              << double(expected) << " from " << double(maskBefore[i]);
            }
        }
    EXPECT_TRUE(samePlanes(layer, layerBefore)) << "the layer plane changed";
    EXPECT_TRUE(samePlanes(under, underBefore)) << "the underlying plane changed";
}

TEST(BlendIfApply, EveryTypeAndKindAgainstTheModel)
{
    // Four kinds, sixteen seeds and three types make 192 runs. The factors 31 and 977 keep the
    // seeds of the three types apart, and the trace text names type, kind and seed, so a failing
    // run can be repeated.
    for (Kind k : {Kind::Gray, Kind::Lab, Kind::RGB, Kind::CMYK})
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            checkAgainstModel<uint8_t>(k, seed);
            checkAgainstModel<uint16_t>(k, seed * 31);
            checkAgainstModel<float>(k, seed * 977);
        }
}

// ---------------------------------------------------------------------------
// Apply's cases

// A range that hides every value below full scale.
const BlendIfRange HideAll = range(255, 255, 255, 255);

TEST(BlendIfApply, IdentityAndUntestedSetsLeaveTheMask)
{
    struct Case {
        const char* name;
        uint32_t set;
        bool identity;
    };
    // Apart from the identity case, no set here is exactly one full kind: a channel is missing,
    // two kinds are mixed, or there is nothing to test. The planes are left at zero, which HideAll
    // hides, so a pass that did run would clear the mask.
    const Case cases[] = {
        {"identity on gray", GrayBit, true},
        {"indexed", bit(ChannelId_Indexed), false},
        {"no colour channel", 0, false},
        {"gray and red", GrayBit | bit(ChannelId_Red), false},
        {"RGB and black", RGBBits | bit(ChannelId_Black), false},
        {"L and A only", bit(ChannelId_L) | bit(ChannelId_A), false},
        {"red and green", bit(ChannelId_Red) | bit(ChannelId_Green), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane layer(c.set | AlphaBit, U8, ISize(70, 70));
        DataChannel mask(ISize(70, 70), U8);
        std::mt19937 rng(3);
        fillRandom(mask, rng, Sampler<uint8_t>({}), false);
        const std::vector<uint8_t> before = valuesOf<uint8_t>(mask);
        LayerCombinerFilter filter;
        if (!c.identity)
            filter.thisLayer = filter.underlying = HideAll;
        filter.Apply(mask, wholeOf(mask), layer, IPoint(0, 0), layer, IPoint(0, 0));
        EXPECT_EQ(valuesOf<uint8_t>(mask), before);
    }
}

TEST(BlendIfApply, DoubleMaskIsLeftUnchanged)
{
    // Gray could be tested and its zeros would be hidden, so the sample type is what keeps the
    // mask at 0.75.
    PixelPlane layer(GrayBit, ChannelType_Double, ISize(4, 1));
    DataChannel mask(ISize(4, 1), ChannelType_Double);
    fillUnit(mask, IRect(0, 0, 4, 1), 0.75);
    LayerCombinerFilter filter;
    filter.thisLayer = HideAll;
    filter.Apply(mask, wholeOf(mask), layer, IPoint(0, 0), layer, IPoint(0, 0));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(unitAt(mask, x, 0), 0.75);
}

TEST(BlendIfApply, OnlyTheUnderlyingPassReadsTheCompositeAtItsOffset)
{
    // The layer's own values would all be hidden by the underlying range;
    // with this-layer the identity only the composite decides.
    const PixelPlane layer = rowPlane<uint8_t>(GrayBit, {{ChannelId_Gray, {0, 0, 0, 0, 0}}}, 5);
    // The mask reads composite samples 1 to 5. Of these 100, 60 and 150 lie within 50 to 180 and
    // keep the mask, while 5 and 200 fall outside. The 9 at index 0 is not reached.
    const PixelPlane under = rowPlane<uint8_t>(GrayBit, {{ChannelId_Gray, {9, 100, 5, 200, 60, 150}}}, 6);
    DataChannel mask = channelOf<uint8_t>({255, 255, 255, 255, 255});
    LayerCombinerFilter filter;
    filter.underlying = range(50, 50, 180, 180);
    // Mask sample x reads composite sample x - (-1) = x + 1.
    filter.Apply(mask, wholeOf(mask), layer, IPoint(0, 0), under, IPoint(-1, 0));
    EXPECT_EQ(valuesOf<uint8_t>(mask), (std::vector<uint8_t>{255, 0, 0, 255, 255}));
}

TEST(BlendIfApply, BothPassesMultiply)
{
    // The first sample is faded by both passes. The second is faded by the layer alone, because
    // composite 0 is in the kept part of its range. The third is faded by the composite alone,
    // because 64 ends the layer's fade, which leaves (126 x 255 + 127) / 255 = 126.
    const PixelPlane layer = rowPlane<uint8_t>(GrayBit, {{ChannelId_Gray, {32, 32, 64}}}, 3);
    const PixelPlane under = rowPlane<uint8_t>(GrayBit, {{ChannelId_Gray, {224, 0, 224}}}, 3);
    DataChannel mask = channelOf<uint8_t>({255, 255, 255});
    LayerCombinerFilter filter;
    filter.thisLayer = range(0, 64, 255, 255);  // 32 fades to 127
    filter.underlying = range(0, 0, 192, 255); // 224 fades to 126
    filter.Apply(mask, wholeOf(mask), layer, IPoint(0, 0), under, IPoint(0, 0));
    // 127 then floor((126 x 127 + 127) / 255) = 63.
    EXPECT_EQ(valuesOf<uint8_t>(mask), (std::vector<uint8_t>{63, 127, 126}));
}

TEST(BlendIfApply, LabDecidesOnLightnessAlone)
{
    const std::vector<uint8_t> l = {0, 40, 80, 250};
    DataChannel first = channelOf<uint8_t>({200, 200, 200, 200});
    DataChannel second = channelOf<uint8_t>({200, 200, 200, 200});
    // The two planes agree in lightness and differ in the other two channels, so equal masks mean
    // that neither of those takes part.
    const PixelPlane a = rowPlane<uint8_t>(Lab, {{ChannelId_L, l}, {ChannelId_A, {0, 0, 0, 0}}}, 4);
    const PixelPlane b = rowPlane<uint8_t>(
        Lab, {{ChannelId_L, l}, {ChannelId_A, {255, 7, 90, 128}}, {ChannelId_B, {13, 255, 0, 77}}}, 4);
    LayerCombinerFilter filter;
    // Lightness 0 is below 20 and 250 above 200, so both hide. 40 is half way up the fade: 20 x
    // 255 / 40 = 127, and (127 x 200 + 127) / 255 = 100. 80 lies in the kept part.
    filter.thisLayer = range(20, 60, 100, 200);
    filter.Apply(first, wholeOf(first), a, IPoint(0, 0), a, IPoint(0, 0));
    filter.Apply(second, wholeOf(second), b, IPoint(0, 0), b, IPoint(0, 0));
    EXPECT_EQ(valuesOf<uint8_t>(first), valuesOf<uint8_t>(second));
    EXPECT_EQ(valuesOf<uint8_t>(first), (std::vector<uint8_t>{0, 100, 200, 0}));
}

TEST(BlendIfApply, SixteenBitRangeIsScaledBy257)
{
    // MinEnd 128 becomes 32896: that value ends the fade, one below does not.
    const PixelPlane layer = rowPlane<uint16_t>(GrayBit, {{ChannelId_Gray, {32896, 32895, 32897}}}, 3);
    DataChannel mask = channelOf<uint16_t>({65535, 65535, 65535});
    LayerCombinerFilter filter;
    // Just below the end of the fade the factor is 32895 x 65535 / 32896 = 65533.008, cut to
    // 65533. The sample 32897 is past the fade and keeps the full mask.
    filter.thisLayer = range(0, 128, 255, 255);
    filter.Apply(mask, wholeOf(mask), layer, IPoint(0, 0), layer, IPoint(0, 0));
    EXPECT_EQ(valuesOf<uint16_t>(mask), (std::vector<uint16_t>{65535, 65533, 65535}));
}

TEST(BlendIfApply, FloatRangeIsScaledByOneOver255)
{
    // This is not a matter of course, as 1 / 255 is rounded. If the product came out below 1.0,
    // full white would fall outside a range that ends at 255.
    EXPECT_EQ(255.0f * (1.0f / 255.0f), 1.0f);
    const float end = 128.0f * (1.0f / 255.0f);
    EXPECT_NEAR(end, 0.50196, 1e-5);
    {
        const PixelPlane layer =
            rowPlane<float>(GrayBit, {{ChannelId_Gray, {end, std::nextafter(end, 0.0f), 0.25f}}}, 3);
        DataChannel mask = channelOf<float>({0.8f, 0.8f, 0.8f});
        LayerCombinerFilter filter;
        filter.thisLayer = range(0, 128, 255, 255);
        filter.Apply(mask, wholeOf(mask), layer, IPoint(0, 0), layer, IPoint(0, 0));
        const std::vector<float> got = valuesOf<float>(mask);
        EXPECT_EQ(got[0], 0.8f);
        EXPECT_LT(got[1], 0.8f);
        EXPECT_EQ(got[2], 0.8f * (0.25f / end));
    }
    {
        // MaxEnd 255 is exactly 1.0: anything above hides once the range is
        // applied at all.
        const PixelPlane layer = rowPlane<float>(GrayBit, {{ChannelId_Gray, {1.0f, 1.0001f, 1.5f, 0.5f}}}, 4);
        DataChannel mask = channelOf<float>({0.8f, 0.8f, 0.8f, 0.8f});
        LayerCombinerFilter filter;
        // Both upper values become 1.0, so there is no fade-out and 1.0 itself is still kept.
        filter.thisLayer = range(10, 10, 255, 255);
        filter.Apply(mask, wholeOf(mask), layer, IPoint(0, 0), layer, IPoint(0, 0));
        EXPECT_EQ(valuesOf<float>(mask), (std::vector<float>{0.8f, 0.0f, 0.0f, 0.8f}));
    }
}

TEST(BlendIfApply, OnlyTheRegionChanges)
{
    const ISize size(200, 150);
    PixelPlane layer(GrayBit, U8, size);
    DataChannel mask(size, U8);
    fillUnit(mask, IRect(0, 0, 200, 150), 1.0);
    // Gray 0 everywhere and a range that hides it: every processed sample
    // becomes 0, every other keeps 255.
    LayerCombinerFilter filter;
    filter.thisLayer = range(10, 10, 255, 255);
    // No edge is a multiple of the tile size 64, so some tiles are covered only in part and the
    // rest of their samples must come through unchanged.
    RectRegion region;
    region.add(IRect(5, 7, 70, 90));
    region.add(IRect(100, 60, 190, 140));
    filter.Apply(mask, region, layer, IPoint(0, 0), layer, IPoint(0, 0));
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            ASSERT_EQ(unitAt(mask, x, y), inRegion(region, x, y) ? 0.0 : 1.0) << x << ", " << y;
}

TEST(BlendIfApply, CompositeWithoutTheTestedChannelsSkipsItsPass)
{
    // An RGB layer over a gray composite: the composite cannot be tested
    // the same way, so only the layer's own pass runs.
    const PixelPlane layer = rowPlane<uint8_t>(
        RGBBits, {{ChannelId_Red, {255, 0}}, {ChannelId_Green, {0, 255}}, {ChannelId_Blue, {0, 0}}}, 2);
    // If this composite were tested, its zeros under HideAll would clear both mask samples. The
    // second one stays at 255, which shows that the pass was left out.
    const PixelPlane under = rowPlane<uint8_t>(GrayBit, {{ChannelId_Gray, {0, 0}}}, 2);
    DataChannel mask = channelOf<uint8_t>({255, 255});
    LayerCombinerFilter filter;
    filter.thisLayer = range(100, 100, 255, 255); // red (76) hides, green (149) stays
    filter.underlying = HideAll;
    filter.Apply(mask, wholeOf(mask), layer, IPoint(0, 0), under, IPoint(0, 0));
    EXPECT_EQ(valuesOf<uint8_t>(mask), (std::vector<uint8_t>{0, 255}));
}

// ---------------------------------------------------------------------------
// The filter object

TEST(BlendIfFilter, DefaultIsTheIdentity)
{
    const LayerCombinerFilter f;
    EXPECT_EQ(f.thisLayer, range(0, 0, 255, 255));
    EXPECT_EQ(f.underlying, range(0, 0, 255, 255));
    EXPECT_TRUE(f.IsIdentity());
    EXPECT_EQ(f.refCount(), 0);
}

TEST(BlendIfFilter, EveryValueTakesPartInEqualityAndIdentity)
{
    // Fields 0 to 3 belong to thisLayer and 4 to 7 to underlying. 128 differs from both defaults,
    // 0 and 255, so changing any single field must end the identity and make the filter unequal
    // from either side.
    for (int field = 0; field < 8; ++field) {
        SCOPED_TRACE(field);
        LayerCombinerFilter f;
        BlendIfRange& r = field < 4 ? f.thisLayer : f.underlying;
        uint8_t* values[4] = {&r.MinBeg, &r.MinEnd, &r.MaxBeg, &r.MaxEnd};
        *values[field % 4] = 128;
        EXPECT_FALSE(f.IsIdentity());
        EXPECT_FALSE(f == LayerCombinerFilter());
        EXPECT_FALSE(LayerCombinerFilter() == f);
        EXPECT_TRUE(f == LayerCombinerFilter(f));
    }
    // The same numbers in the other range are a different filter.
    LayerCombinerFilter a, b;
    a.thisLayer = range(1, 2, 3, 4);
    b.underlying = range(1, 2, 3, 4);
    EXPECT_FALSE(a == b);
}

TEST(BlendIfFilter, CopyHasItsOwnCountAndNoParent)
{
    QObject owner;
    LayerCombinerFilter::ptr_t source(new LayerCombinerFilter);
    source->setParent(&owner);
    source->setParent(nullptr);
    source->thisLayer = range(3, 40, 180, 250);
    source->underlying = range(200, 10, 90, 5);
    LayerCombinerFilter::ptr_t also = source;
    ASSERT_EQ(source->refCount(), 2);

    // QObject itself cannot be copied, so the copy gets a fresh QObject part and takes over only
    // the ranges. The count belongs to the object and not to its value: a copied 2 would have no
    // pointers behind it to bring it back down.
    const LayerCombinerFilter copy(*source);
    EXPECT_TRUE(copy == *source);
    EXPECT_EQ(copy.refCount(), 0);
    EXPECT_EQ(source->refCount(), 2);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_TRUE(copy.objectName().isEmpty());
}

// A store that records the order in which keys are written.
class RecordingStore : public SettingsMap {
public:
    // Holds the full keys, group path included, as they arrive. The stored values alone need not
    // show in which order they were written.
    QStringList order;
    void setValue(const QString& key, const QVariant& value) override
    {
        order << key;
        SettingsMap::setValue(key, value);
    }
};

TEST(BlendIfFilter, SaveWritesBothRangesInOrder)
{
    struct Case {
        BlendIfRange thisLayer, underlying;
    };
    // The first case saves the default filter, so the identity has to be written in full and not
    // left out. The second has an unordered range, which must be saved as it stands.
    const Case cases[] = {{{}, {}}, {range(1, 2, 3, 4), range(250, 6, 7, 0)}};
    for (const Case& c : cases) {
        LayerCombinerFilter f;
        f.thisLayer = c.thisLayer;
        f.underlying = c.underlying;
        RecordingStore store;
        SettingsGroupRW root(&store, QStringLiteral("Command"));
        f.Save(root);
        const QStringList keys = {"MinBeg", "MinEnd", "MaxBeg", "MaxEnd"};
        // Two groups of four values make eight keys, starting with
        // Command/CombinerFilter/ThisLayer/MinBeg. Save is given only the Command group, so it
        // adds the CombinerFilter level by itself.
        QStringList expectedOrder;
        for (const char* group : {"ThisLayer", "UnderlyingLayer"})
            for (const QString& k : keys)
                expectedOrder << QStringLiteral("Command/CombinerFilter/%1/%2").arg(QLatin1String(group), k);
        EXPECT_EQ(store.order, expectedOrder);

        const SettingsGroupRO filter(&store, QStringLiteral("Command/CombinerFilter"));
        const auto expectRange = [&](const char* name, const BlendIfRange& r) {
            const SettingsGroupRO g(filter, QLatin1String(name));
            const int values[4] = {r.MinBeg, r.MinEnd, r.MaxBeg, r.MaxEnd};
            for (int i = 0; i < 4; ++i) {
                const QVariant v = g.value(keys[i]);
                // The stored type is checked besides the number, because toInt would also accept a
                // string of digits.
                EXPECT_TRUE(v.userType() == QMetaType::Int) << name << " " << keys[i].toStdString();
                EXPECT_EQ(v.toInt(), values[i]) << name << " " << keys[i].toStdString();
            }
        };
        expectRange("ThisLayer", c.thisLayer);
        expectRange("UnderlyingLayer", c.underlying);
    }
}

TEST(BlendIfFilter, SaveBlendIfRangeWritesIntoTheGivenGroup)
{
    RecordingStore store;
    SettingsGroupRW g(&store, QStringLiteral("R"));
    // This function adds no group level of its own, so the keys come directly under R. The falling
    // values 9, 8, 7, 6 are written field by field and not sorted.
    Ilvex::Document::SaveBlendIfRange(g, range(9, 8, 7, 6));
    EXPECT_EQ(store.order, (QStringList{"R/MinBeg", "R/MinEnd", "R/MaxBeg", "R/MaxEnd"}));
    EXPECT_EQ(store.value("R/MinBeg").toInt(), 9);
    EXPECT_EQ(store.value("R/MaxEnd").toInt(), 6);
}

} // namespace
