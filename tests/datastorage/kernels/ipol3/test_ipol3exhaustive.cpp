// The scalar loops of the three members whose inputs are all 8-bit, over
// every (in1, in2, mask) triple on every path at the opacities 0, 1, 127,
// 128, 254 and 255, against the per-sample model; and the full-opacity path
// against pixman's OVER of an opaque source through an a8 mask.

#include "datastorage/kernels/ipol3/DataProcessing_ipol3_impl.h"

#include "kernels/ipol3/ipol3_model.h"
#include "kernels/kernel_test_util.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using TwoInput::u8;

namespace {

constexpr int kN = 1 << 24;     // every (in1, in2, mask) triple
constexpr int kChunk = 1 << 20; // sixteen mask values at a time
constexpr int kPairs = 1 << 16; // every (in1, in2) pair
const uint8_t kOpacities[] = {0, 1, 127, 128, 254, 255};

// Index i holds in1 = i & 255, in2 = (i >> 8) & 255 and the mask (or factor)
// i >> 16; the model's 8-bit interpolation of every triple is kept there.
const std::vector<uint8_t>& modelMix()
{
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(kN);
        for (int i = 0; i < kN; ++i)
            t[size_t(i)] = uint8_t(Ipol3Model::interpolate(-1, u8(i & 255), u8((i >> 8) & 255), u8(i >> 16)).i);
        return t;
    }();
    return table;
}

uint8_t modelProduct(int m, int op)
{
    return uint8_t(Ipol3Model::product(-1, u8(uint32_t(m)), u8(uint32_t(op))).i);
}

template <int Out>
struct Exhaustive {
    using OutT = SampleOf<Out>;
    static constexpr Ipol3Model::Codes codes{Out, -1, -1, -1};

    std::vector<uint8_t> a = std::vector<uint8_t>(kChunk), b = std::vector<uint8_t>(kChunk),
                         m = std::vector<uint8_t>(kChunk);
    std::vector<OutT> out = std::vector<OutT>(kChunk), want = std::vector<OutT>(kChunk);
    OutT toOut[256];

    Exhaustive()
    {
        for (int i = 0; i < kChunk; ++i) {
            a[size_t(i)] = uint8_t(i & 255);
            b[size_t(i)] = uint8_t((i >> 8) & 255);
        }
        for (int r = 0; r < 256; ++r) {
            const TwoInput::S s = Ipol3Model::conv(u8(uint32_t(r)), Out);
            if constexpr (std::is_same_v<OutT, float>)
                toOut[r] = s.f;
            else
                toOut[r] = OutT(s.i);
        }
    }

    // Compares out with want over n samples; reports the first few.
    bool same(int n, const std::string& what, int base)
    {
        if (std::memcmp(out.data(), want.data(), size_t(n) * sizeof(OutT)) == 0)
            return true;
        int shown = 0;
        for (int i = 0; i < n && shown < 3; ++i)
            if (std::memcmp(&out[size_t(i)], &want[size_t(i)], sizeof(OutT)) != 0) {
                const int j = base + i;
                ADD_FAILURE() << what << ": in1 " << (j & 255) << " in2 " << ((j >> 8) & 255) << " mask "
                              << (j >> 16) << " gave " << double(out[size_t(i)]) << ", want "
                              << double(want[size_t(i)]);
                ++shown;
            }
        return false;
    }

    void fullOpacityMask()
    {
        const auto& mix = modelMix();
        for (int c = 0; c < kN / kChunk; ++c) {
            const int base = c * kChunk;
            for (int i = 0; i < kChunk; ++i) {
                m[size_t(i)] = uint8_t((base + i) >> 16);
                want[size_t(i)] = toOut[mix[size_t(base + i)]];
            }
            ipol3ScalarFullOpacityMask<Out, -1, -1, -1>(ISize(kChunk, 1), out.data(), a.data(), b.data(), m.data());
            ASSERT_TRUE(same(kChunk, "path 1", base));
        }
    }

    void maskTimesOpacity(uint8_t op)
    {
        const auto& mix = modelMix();
        for (int c = 0; c < kN / kChunk; ++c) {
            const int base = c * kChunk;
            for (int i = 0; i < kChunk; ++i) {
                const int mask = (base + i) >> 16;
                m[size_t(i)] = uint8_t(mask);
                const int t = modelProduct(mask, op);
                want[size_t(i)] = toOut[mix[(size_t(t) << 16) | size_t(i & 0xffff)]];
            }
            ipol3ScalarMaskTimesOpacity<Out, -1, -1, -1>(ISize(kChunk, 1), op, out.data(), a.data(), b.data(),
                                                         m.data());
            ASSERT_TRUE(same(kChunk, "path 0, opacity " + std::to_string(op), base));
        }
    }

    void uniformMask(uint8_t op)
    {
        const auto& mix = modelMix();
        for (int m0 = 0; m0 < 256; ++m0) {
            const uint8_t k = ipol3UniformFactor<-1, -1>(uint8_t(m0), op);
            ASSERT_EQ(k, Ipol3Model::uniformFactor(codes, u8(uint32_t(m0)), u8(op)).i);
            for (int i = 0; i < kPairs; ++i)
                want[size_t(i)] = toOut[mix[(size_t(k) << 16) | size_t(i)]];
            ipol3ScalarUniformMask<Out, -1, -1, -1>(ISize(kPairs, 1), k, out.data(), a.data(), b.data());
            ASSERT_TRUE(same(kPairs, "path 2, opacity " + std::to_string(op), m0 << 16));
        }
    }

    void run()
    {
        fullOpacityMask();
        for (uint8_t op : kOpacities) {
            maskTimesOpacity(op);
            uniformMask(op);
        }
    }
};

TEST(Ipol3Exhaustive, EightBitOutput)
{
    Exhaustive<-1>().run();
}

TEST(Ipol3Exhaustive, SixteenBitOutput)
{
    Exhaustive<-2>().run();
}

TEST(Ipol3Exhaustive, FloatOutput)
{
    Exhaustive<-3>().run();
}

// pixman's OVER of an opaque x8r8g8b8 source through an a8 mask onto an
// x8r8g8b8 destination gives s m / 255 rounded plus d (255 - m) / 255
// rounded: two products rounded apart, where the interpolation rounds once.
// So the two differ by at most one. Every triple: 256 images of 256 x 256,
// one per mask value, in1 in the destination's red, in2 in the source's.
TEST(Ipol3Pixman, FullOpacityPathWithinOneOfOverThroughMask)
{
    const int w = 256, h = 256;
    std::vector<uint32_t> src(size_t(w * h)), dst(size_t(w * h));
    std::vector<uint8_t> mask(size_t(w * h));
    std::vector<uint8_t> a(size_t(w * h)), b(size_t(w * h)), out(size_t(w * h));
    long differ = 0;
    int worst = 0;
    for (int k = 0; k < 256; ++k) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y * w + x);
                dst[i] = uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(k);
                src[i] = 0xff000000u | uint32_t(y) << 16 | uint32_t(k) << 8 | uint32_t(x);
                mask[i] = uint8_t(k);
                a[i] = uint8_t(x);
                b[i] = uint8_t(y);
            }
        pixman_image_t* si = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, src.data(), w * 4);
        pixman_image_t* mi = pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(mask.data()), w);
        pixman_image_t* di = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, dst.data(), w * 4);
        pixman_image_composite32(PIXMAN_OP_OVER, si, mi, di, 0, 0, 0, 0, 0, 0, w, h);
        pixman_image_unref(si);
        pixman_image_unref(mi);
        pixman_image_unref(di);

        ipol3ScalarFullOpacityMask<-1, -1, -1, -1>(ISize(w * h, 1), out.data(), a.data(), b.data(), mask.data());
        for (size_t i = 0; i < out.size(); ++i) {
            const int d = std::abs(int(out[i]) - int((dst[i] >> 16) & 255u));
            worst = std::max(worst, d);
            differ += d != 0;
        }
    }
    EXPECT_LE(worst, 1);
    std::cout << "pixman OVER through a8 mask: " << differ << " of " << (1L << 24) << " triples differ by one\n";
    RecordProperty("pixman_differences", std::to_string(differ));
}

} // namespace
