// The 8-bit Normal rows over an opaque backdrop in integers against the
// float rows they stand in for: every pair of 8-bit colours under every
// 8-bit layer alpha at full opacity, under those alphas at other opacities
// (where the factor is taken), under 16-bit layer alphas, every triple under
// a layer alpha of data at full opacity (the interpolation's rows), and
// through the processor's classification of an opaque backdrop.

#include "datastorage/kernels/blend/BlendOpaqueRows.h"
#include "datastorage/kernels/blend/BlendSimdRows.h"
#include "datastorage/kernels/blend/DataProcessing_blend_impl.h"
#include "datastorage/kernels/ipol3/Ipol3SimdRows.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kBlock = 64 * 64;

// Every (x1, x2) pair once: 16 blocks of 64 x 64, x1 the high byte of the
// pair's index, x2 the low one.
struct Pairs {
    alignas(16) uint8_t x1[16][kBlock];
    alignas(16) uint8_t x2[16][kBlock];
    Pairs()
    {
        for (int i = 0; i < 65536; ++i) {
            x1[i / kBlock][i % kBlock] = uint8_t(i >> 8);
            x2[i / kBlock][i % kBlock] = uint8_t(i);
        }
    }
};

const Pairs& pairs()
{
    static const Pairs p;
    return p;
}

// The samples of all pairs where the integer rows differ from the float
// rows of set 1 (opacity == 1) or 2 (the opacity given).
template <typename A2T>
int differences(float sa, A2T a2value, float opacity, bool full)
{
    const ISize size(64, 64);
    OpaqueLerp8 k;
    EXPECT_TRUE(prepareOpaqueLerp8(sa, k));
    alignas(16) static uint8_t a1[kBlock], want[kBlock], got[kBlock];
    alignas(16) static A2T a2[kBlock];
    std::fill(a1, a1 + kBlock, uint8_t(255));
    std::fill(a2, a2 + kBlock, a2value);
    constexpr int A2 = std::is_same_v<A2T, uint8_t> ? ChannelType_UInt8 : ChannelType_UInt16;
    int bad = 0;
    for (int b = 0; b < 16; ++b) {
        const uint8_t* x1 = pairs().x1[b];
        const uint8_t* x2 = pairs().x2[b];
        if (full)
            simdRows_blend1<-1, -1, -1, A2>(size, want, x1, a1, x2, a2);
        else
            simdRows_blend2<-1, -1, -1, A2>(size, want, x1, a1, x2, a2, opacity);
        simdRows_blendOpaque8(size, got, x1, x2, k);
        for (int i = 0; i < kBlock; ++i)
            bad += want[i] != got[i];
    }
    return bad;
}

bool haveSse2()
{
    return getSimdLevel() >= 1;
}

TEST(BlendOpaqueRows, EveryPairUnderEveryByteAlphaAtFullOpacity)
{
    if (!haveSse2())
        GTEST_SKIP() << "no SSE2";
    for (int a = 0; a < 256; ++a) {
        const float sa = u8ToFloat(uint8_t(a));
        OpaqueLerp8 k;
        ASSERT_TRUE(prepareOpaqueLerp8(sa, k)) << "alpha " << a;
        EXPECT_EQ(differences<uint8_t>(sa, uint8_t(a), 1.0f, true), 0) << "alpha " << a;
    }
}

TEST(BlendOpaqueRows, EveryPairWhereTheFactorIsTakenAtOtherOpacities)
{
    if (!haveSse2())
        GTEST_SKIP() << "no SSE2";
    std::mt19937 rng(191);
    std::vector<float> opacities = {0.5f, 1.0f / 3.0f, 0.25f, 0.999f, 0.01f, 0.7f};
    std::uniform_real_distribution<float> any(0.0f, 1.0f);
    while (opacities.size() < 12)
        opacities.push_back(any(rng));
    int taken = 0, refused = 0;
    for (float op : opacities)
        for (int a = 0; a < 256; a += 3) {
            const float sa = u8ToFloat(uint8_t(a)) * op;
            OpaqueLerp8 k;
            if (!prepareOpaqueLerp8(sa, k)) {
                ++refused;
                continue;
            }
            ++taken;
            EXPECT_EQ(differences<uint8_t>(sa, uint8_t(a), op, false), 0) << "alpha " << a << " opacity " << op;
        }
    EXPECT_GT(taken, refused);
}

TEST(BlendOpaqueRows, EveryPairUnderWordAlphas)
{
    if (!haveSse2())
        GTEST_SKIP() << "no SSE2";
    std::mt19937 rng(7);
    for (int n = 0; n < 96; ++n) {
        const auto a = uint16_t(n < 2 ? n * 65535 : rng() % 65536);
        const float sa = convertSampleScalar<float>(a);
        OpaqueLerp8 k;
        if (!prepareOpaqueLerp8(sa, k))
            continue;
        EXPECT_EQ(differences<uint16_t>(sa, a, 1.0f, true), 0) << "alpha " << a;
    }
}

// Near a half the factor is refused: the float rows may round either way.
TEST(BlendOpaqueRows, RefusesAFractionNearAHalf)
{
    OpaqueLerp8 k;
    // d = 1 puts d Sa at exactly one half.
    EXPECT_FALSE(prepareOpaqueLerp8(0.5f, k));
    EXPECT_FALSE(prepareOpaqueLerp8(-0.1f, k));
    EXPECT_FALSE(prepareOpaqueLerp8(1.5f, k));
    EXPECT_FALSE(prepareOpaqueLerp8(std::numeric_limits<float>::quiet_NaN(), k));
}

// Through the processor: a block over a uniformly opaque backdrop under a
// uniform layer alpha gives what the same block with those tiles as data
// gives.
TEST(BlendOpaqueRows, ProcessorOverAnOpaqueBackdropAsOverData)
{
    if (!haveSse2())
        GTEST_SKIP() << "no SSE2";
    using P = DataProcessing_blend<-1, -1, -1, -1, -1>;
    alignas(16) static uint8_t a1[kBlock], a2[kBlock], want[kBlock], got[kBlock];
    std::fill(a1, a1 + kBlock, uint8_t(255));
    for (float op : {1.0f, 0.6f})
        for (int a : {1, 77, 128, 254}) {
            std::fill(a2, a2 + kBlock, uint8_t(a));
            for (int b = 0; b < 16; ++b) {
                const uint8_t* x1 = pairs().x1[b];
                const uint8_t* x2 = pairs().x2[b];
                P data, uniform;
                data.setParameter(op);
                uniform.setParameter(op);
                ASSERT_EQ(data.classify4(nullptr, nullptr, nullptr, nullptr), Classify_Process);
                data.process4(want, x1, a1, x2, a2, ISize(64, 64), 0);
                const uint8_t full = 255, alpha = uint8_t(a);
                ASSERT_EQ(uniform.classify4(nullptr, &full, nullptr, &alpha), Classify_Process);
                uniform.process4(got, x1, a1, x2, a2, ISize(64, 64), 0);
                for (int i = 0; i < kBlock; ++i)
                    ASSERT_EQ(got[i], want[i]) << "alpha " << a << " opacity " << op << " at " << b * kBlock + i;
            }
        }
}

// A layer alpha of data at full opacity over an opaque backdrop: every
// (x1, x2, a2) triple through the interpolation's rows and the float rows.
TEST(BlendOpaqueRows, EveryTripleUnderAByteAlphaOfDataAtFullOpacity)
{
    if (!haveSse2())
        GTEST_SKIP() << "no SSE2";
    const ISize size(64, 64);
    alignas(16) static uint8_t a1[kBlock], a2[kBlock], want[kBlock], got[kBlock];
    std::fill(a1, a1 + kBlock, uint8_t(255));
    for (int a = 0; a < 256; ++a) {
        std::fill(a2, a2 + kBlock, uint8_t(a));
        int bad = 0;
        for (int b = 0; b < 16; ++b) {
            const uint8_t* x1 = pairs().x1[b];
            const uint8_t* x2 = pairs().x2[b];
            simdRows_blend1<-1, -1, -1, -1>(size, want, x1, a1, x2, a2);
            simdRows_ipol3A<-1, -1, -1, -1>(size, got, x1, x2, a2);
            for (int i = 0; i < kBlock; ++i)
                bad += want[i] != got[i];
        }
        EXPECT_EQ(bad, 0) << "alpha " << a;
    }
}

// Through the processor: a uniformly opaque backdrop under a layer alpha of
// data gives, at any opacity and for each layer-alpha type, what the same
// block with the backdrop alpha as data gives, in place too, in vector rows,
// in a block too narrow for them and at the scalar level.
template <int A2>
void opaqueBackdropUnderAlphaOfData(const ISize& size)
{
    using A2T = SampleOf<A2>;
    using P = DataProcessing_blend<-1, -1, -1, -1, A2>;
    alignas(16) static uint8_t a1[kBlock], want[kBlock], got[kBlock];
    alignas(16) static A2T a2[kBlock];
    std::fill(a1, a1 + kBlock, uint8_t(255));
    std::mt19937 rng(181);
    for (int i = 0; i < kBlock; ++i)
        a2[i] = i < 512 ? convertSampleScalar<A2T>(float(i % 256) / 255.0f)
                        : convertSampleScalar<A2T>(float(rng() % 65536) / 65535.0f);
    for (float op : {1.0f, 0.6f, 0.0f})
        for (int b = 0; b < 16; ++b) {
            const uint8_t* x1 = pairs().x1[b];
            const uint8_t* x2 = pairs().x2[b];
            P data, uniform;
            data.setParameter(op);
            uniform.setParameter(op);
            const uint8_t full = 255;
            if (data.classify4(nullptr, nullptr, nullptr, nullptr) == Classify_Input1)
                std::copy(x1, x1 + kBlock, want);
            else
                data.process4(want, x1, a1, x2, a2, size, 0);
            std::copy(x1, x1 + kBlock, got);
            if (uniform.classify4(nullptr, &full, nullptr, nullptr) != Classify_Input1)
                uniform.process4(got, got, a1, x2, a2, size, 0);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) // blocks keep a pitch of 64
                    ASSERT_EQ(got[y * 64 + x], want[y * 64 + x])
                        << "opacity " << op << " at " << b * kBlock + y * 64 + x << " level " << getSimdLevel();
        }
}

TEST(BlendOpaqueRows, ProcessorOverAnOpaqueBackdropUnderAnAlphaOfDataAsOverData)
{
    if (!haveSse2())
        GTEST_SKIP() << "no SSE2";
    for (int level : {getSimdLevel(), 0})
        for (const ISize size : {ISize(64, 64), ISize(3, 37)}) {
            DataStorageTest::SimdLevelScope scope(level);
            opaqueBackdropUnderAlphaOfData<ChannelType_UInt8>(size);
            opaqueBackdropUnderAlphaOfData<ChannelType_UInt16>(size);
            opaqueBackdropUnderAlphaOfData<ChannelType_Float>(size);
        }
}

} // namespace
