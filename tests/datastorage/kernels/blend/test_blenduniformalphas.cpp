// The Normal rows of a uniform layer alpha against the per-sample rows they
// stand in for, bit for bit: the rows of one backdrop alpha and one layer
// alpha for every one of the 27 type members over a table of alpha pairs
// (Ao exactly 1 and not, an empty backdrop, float alphas out of range and
// NaN) and colours with the edge values (every 8-bit pair; 16-bit and float
// edges, negative zero, NaN and infinities); the rows of one layer alpha over
// a backdrop alpha that varies; and the processor's choice of them for
// uniform alpha tiles against the same blocks as data.

#include "datastorage/kernels/blend/BlendSimdRows.h"
#include "datastorage/kernels/blend/DataProcessing_blend_impl.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include "DataStorageTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

constexpr int kBlock = 64 * 64;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool haveSse2()
{
    return getSimdLevel() >= 1;
}

template <typename T>
struct Plane {
    alignas(16) T v[kBlock];
};

// Colours of type T over one block: for 8 bits the (block)th sixteenth of
// every pair (x1 the high byte of the pair's index, x2 the low one), else
// random samples with the type's edge values spread in.
template <typename T>
void colours(int block, bool second, std::mt19937& rng, T* out)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        for (int i = 0; i < kBlock; ++i) {
            const int pair = block * kBlock + i;
            out[i] = uint8_t(second ? pair : pair >> 8);
        }
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        static const uint16_t edges[] = {0, 1, 2, 127, 128, 255, 256, 257, 32767, 32768, 65278, 65534, 65535};
        for (int i = 0; i < kBlock; ++i)
            out[i] = (rng() % 4 == 0) ? edges[rng() % std::size(edges)] : uint16_t(rng());
    } else {
        static const float edges[] = {0.0f, -0.0f, 1.0f, 0.5f, 1.0f + 1e-7f, 1.0f - 6e-8f, 2.0f, -0.25f, 1e-38f,
                                      1e-45f, kNaN, kInf, -kInf, 65535.0f};
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < kBlock; ++i)
            out[i] = (rng() % 4 == 0) ? edges[rng() % std::size(edges)] : unit(rng);
    }
}

template <typename T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The backdrop alphas of a member's a1 type and the layer alphas to pair
// them with (as fractions: the rows take Sa as the per-sample rows form it).
template <typename X1T>
std::vector<X1T> backdropAlphas()
{
    if constexpr (std::is_same_v<X1T, uint8_t>)
        return {255, 128, 1, 0};
    else if constexpr (std::is_same_v<X1T, uint16_t>)
        return {65535, 32768, 1, 0};
    else
        return {1.0f, 0.5f, 0.3f, 1e-30f, 0.0f, -0.0f, 1.5f, -0.5f, kNaN};
}

const std::vector<float>& layerAlphas()
{
    static const std::vector<float> v = {u8ToFloat(128), u8ToFloat(1), u8ToFloat(254), 1.0f,
                                         u8ToFloat(77) * 0.6f, 0.3f, 1e-3f, 0.999f, float(40000) / 65535.0f,
                                         1.0f / 65535.0f, 0.0f, 1.25f, -0.2f, kNaN};
    return v;
}

template <int Out, int X1, int X2>
void checkMember()
{
    using OutT = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;
    const ISize size(64, 64);
    static Plane<X1T> x1, a1, a1varying;
    static Plane<X2T> x2;
    static Plane<float> a2;
    static Plane<OutT> want, got;
    std::mt19937 rng(unsigned(Out * 100 + X1 * 10 + X2 + 1000));
    const int blocks = std::is_same_v<X1T, uint8_t> && std::is_same_v<X2T, uint8_t> ? 16 : 4;
    int compared = 0;
    for (int b = 0; b < blocks; ++b) {
        colours<X1T>(b, false, rng, x1.v);
        colours<X2T>(b, true, rng, x2.v);
        colours<X1T>(b + 1, false, rng, a1varying.v);
        for (const X1T a : backdropAlphas<X1T>()) {
            std::fill(a1.v, a1.v + kBlock, a);
            const float da = convertSampleScalar<float>(a);
            for (const float sa : layerAlphas()) {
                std::fill(a2.v, a2.v + kBlock, sa);
                const std::string what = "member " + std::to_string(Out) + std::to_string(X1) + std::to_string(X2) +
                                         " block " + std::to_string(b) + " da " + std::to_string(da) + " sa " +
                                         std::to_string(sa);
                // Sa = a2 at full opacity: the float plane holds it as is.
                simdRows_blend1<Out, X1, X2, -3>(size, want.v, x1.v, a1.v, x2.v, a2.v);
                if ((da + sa) - da * sa != 0.0f) {
                    simdRows_blendUniformAlphas<Out, X1, X2>(size, got.v, x1.v, x2.v, da, sa);
                    for (int i = 0; i < kBlock; ++i)
                        ASSERT_TRUE(sameBits(got.v[i], want.v[i])) << what << " sample " << i;
                    ++compared;
                }
                // One Sa over a backdrop alpha that varies.
                simdRows_blend1<Out, X1, X2, -3>(size, want.v, x1.v, a1varying.v, x2.v, a2.v);
                simdRows_blend3<Out, X1, X2, -3>(size, got.v, x1.v, a1varying.v, x2.v, nullptr, sa);
                for (int i = 0; i < kBlock; ++i)
                    ASSERT_TRUE(sameBits(got.v[i], want.v[i])) << what << " varying backdrop, sample " << i;
            }
        }
    }
    EXPECT_GT(compared, 0);
}

template <int Out, int X1>
void checkX2()
{
    checkMember<Out, X1, -1>();
    checkMember<Out, X1, -2>();
    checkMember<Out, X1, -3>();
}

template <int Out>
void checkX1()
{
    checkX2<Out, -1>();
    checkX2<Out, -2>();
    checkX2<Out, -3>();
}

TEST(BlendUniformAlphaRows, EveryMemberGivesThePerSampleRowsBits)
{
    if (!haveSse2())
        GTEST_SKIP() << "no SSE2";
    checkX1<-1>();
    checkX1<-2>();
    checkX1<-3>();
}

// Through the processor: a block whose alpha tiles are uniform (the backdrop
// alpha too, or only the layer alpha) gives what the same block with those
// tiles as data gives, at full and partial opacity, for members of every
// layer-alpha type.
template <int Out, int X1, int X2, int A2>
void checkProcessor()
{
    using P = DataProcessing_blend<Out, X1, X1, X2, A2>;
    using OutT = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;
    using A2T = SampleOf<A2>;
    static Plane<X1T> x1, a1;
    static Plane<X2T> x2;
    static Plane<A2T> a2;
    static Plane<OutT> want, got;
    std::mt19937 rng(5);
    colours<X1T>(3, false, rng, x1.v);
    colours<X2T>(3, true, rng, x2.v);
    const A2T layerAlphas[] = {convertSampleScalar<A2T>(0.5f), convertSampleScalar<A2T>(0.2f), sampleMax<A2T>()};
    for (const float op : {1.0f, 0.6f, 0.3f})
        for (const X1T da : backdropAlphas<X1T>())
            for (const A2T sa : layerAlphas) {
                std::fill(a1.v, a1.v + kBlock, da);
                std::fill(a2.v, a2.v + kBlock, sa);
                P data;
                data.setParameter(op);
                ASSERT_EQ(data.classify4(nullptr, nullptr, nullptr, nullptr), Classify_Process);
                data.process4(want.v, x1.v, a1.v, x2.v, a2.v, ISize(64, 64), 0);
                for (const bool backdropUniform : {true, false}) {
                    P uniform;
                    uniform.setParameter(op);
                    const int code = uniform.classify4(nullptr, backdropUniform ? &da : nullptr, nullptr, &sa);
                    if (code != Classify_Process)
                        continue; // a copy of an input, which the copy rules test
                    uniform.process4(got.v, x1.v, a1.v, x2.v, a2.v, ISize(64, 64), 0);
                    for (int i = 0; i < kBlock; ++i)
                        ASSERT_TRUE(sameBits(got.v[i], want.v[i]))
                            << "member " << Out << X1 << X2 << A2 << " opacity " << op << " da " << double(da)
                            << " sa " << double(sa) << (backdropUniform ? " both uniform" : " layer uniform")
                            << " sample " << i;
                }
            }
}

TEST(BlendUniformAlphaRows, ProcessorUnderUniformAlphasAsOverData)
{
    if (!haveSse2())
        GTEST_SKIP() << "no SSE2";
    checkProcessor<-1, -1, -1, -1>();
    checkProcessor<-1, -1, -1, -2>();
    checkProcessor<-2, -2, -2, -2>();
    checkProcessor<-2, -2, -1, -1>();
    checkProcessor<-3, -3, -3, -3>();
    checkProcessor<-3, -3, -3, -1>();
    checkProcessor<-1, -3, -2, -3>();
    checkProcessor<-2, -1, -3, -2>();
}

// The scalar loop (level 0, and a block too narrow for the rows on the
// detected level) under a uniform layer alpha: the one Sa it takes gives
// what the per-sample loop gives for that alpha as data, for every member of
// every layer-alpha type, over backdrop alphas that vary and that are
// uniform, colours with the edge values (NaN of two payloads among them in
// float), at full and partial opacity.
template <int Out, int X1, int X2, int A2>
void checkScalarMember(int& compared)
{
    using P = DataProcessing_blend<Out, X1, X1, X2, A2>;
    using OutT = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;
    using A2T = SampleOf<A2>;
    static Plane<X1T> x1, a1;
    static Plane<X2T> x2;
    static Plane<A2T> a2;
    static Plane<OutT> want, got;
    std::mt19937 rng(unsigned(7 + Out * 1000 + X1 * 100 + X2 * 10 + A2));
    colours<X1T>(5, false, rng, x1.v);
    colours<X2T>(5, true, rng, x2.v);
    // NaNs of two payloads meeting in one sample, and each alone.
    for (int i = 0; i < kBlock; i += 53) {
        if constexpr (std::is_same_v<X2T, float>)
            x2.v[i] = std::bit_cast<float>(0xFFC01234u);
        if constexpr (std::is_same_v<X1T, float>)
            x1.v[i + (i / 53) % 2] = kNaN;
    }
    std::vector<A2T> layer;
    if constexpr (std::is_same_v<A2T, float>)
        layer = {0.5f, 1.0f, 0.2f, 1e-3f, 0.0f, -0.0f, 1.25f, -0.2f, kInf, kNaN};
    else
        layer = {convertSampleScalar<A2T>(0.5f), convertSampleScalar<A2T>(0.2f), A2T(1), sampleMax<A2T>(), A2T(0)};
    for (const float op : {1.0f, 0.6f, 0.3f})
        for (const int level : {0, -1})
            for (const ISize size : {ISize(64, 64), ISize(37, 5)})
                for (const bool backdropUniform : {false, true})
                    for (const X1T da : backdropAlphas<X1T>())
                        for (const A2T sa : layer) {
                            if (level == -1 && size.width == 64)
                                continue; // the rows, which the other tests cover
                            DataStorageTest::SimdLevelScope scope(level);
                            if (backdropUniform)
                                std::fill(a1.v, a1.v + kBlock, da);
                            else
                                colours<X1T>(6, false, rng, a1.v);
                            std::fill(a2.v, a2.v + kBlock, sa);
                            P data;
                            data.setParameter(op);
                            ASSERT_EQ(data.classify4(nullptr, nullptr, nullptr, nullptr), Classify_Process);
                            data.process4(want.v, x1.v, a1.v, x2.v, a2.v, size, 0);
                            P uniform;
                            uniform.setParameter(op);
                            const int code = uniform.classify4(nullptr, backdropUniform ? &da : nullptr, nullptr, &sa);
                            if (code != Classify_Process)
                                continue; // a copy of an input, which the copy rules test
                            uniform.process4(got.v, x1.v, a1.v, x2.v, a2.v, size, 0);
                            ++compared;
                            for (int y = 0; y < size.height; ++y)
                                for (int x = 0; x < size.width; ++x) {
                                    const int i = y * 64 + x;
                                    ASSERT_TRUE(sameBits(got.v[i], want.v[i]))
                                        << "member " << Out << X1 << X2 << A2 << " level " << level << " block "
                                        << size.width << " x " << size.height << " opacity " << op << " da "
                                        << double(da) << " sa " << double(sa)
                                        << (backdropUniform ? " both uniform" : " layer uniform") << " sample " << i
                                        << ": " << double(got.v[i]) << " against " << double(want.v[i]);
                                }
                        }
}

TEST(BlendUniformAlphaRows, ScalarLoopOfOneSaAsOverData)
{
    int compared = 0;
    // Every member with a float layer alpha (the NaN and out-of-range
    // alphas), and with a layer alpha of the layer colour's type.
    auto member = [&]<int Out, int X1, int X2>() {
        checkScalarMember<Out, X1, X2, -3>(compared);
        if constexpr (X2 != -3)
            checkScalarMember<Out, X1, X2, X2>(compared);
    };
    auto withX2 = [&]<int Out, int X1>() {
        member.template operator()<Out, X1, -1>();
        member.template operator()<Out, X1, -2>();
        member.template operator()<Out, X1, -3>();
    };
    auto withX1 = [&]<int Out>() {
        withX2.template operator()<Out, -1>();
        withX2.template operator()<Out, -2>();
        withX2.template operator()<Out, -3>();
    };
    withX1.template operator()<-1>();
    withX1.template operator()<-2>();
    withX1.template operator()<-3>();
    EXPECT_GT(compared, 45 * 100);
}

} // namespace
