// Copy where not zero: factory, classification, the per-sample rule against a
// flat reference, and whole runs of the tile driver with uniform mask tiles.

#include "kernels/two_input_reference.h"

#include "datastorage/kernels/copynotzero/DataProcessing_copy_not_zero.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TwoInput;

namespace {

BaseDataProcessing::ptr_t make(const Combo& c)
{
    return createDataProcessing_copy_not_zero(c.out, c.in1, c.in2);
}

// Every value of an integer type; floats: special values and random ones.
std::vector<S> inputSamples(ChannelType t, Gen& g)
{
    std::vector<S> v;
    if (t == ChannelType_UInt8) {
        for (uint32_t i = 0; i < 256; ++i)
            v.push_back(u8(i));
    } else if (t == ChannelType_UInt16) {
        for (uint32_t i = 0; i < 65536; ++i)
            v.push_back(u16(i));
    } else {
        for (float f : {0.0f, -0.0f, 1.0f, 0.5f, 0.25f, 1.5f, -0.5f, 2.5f / 255.0f, 1e-30f,
                        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
            v.push_back(fl(f));
        for (int i = 0; i < 4000; ++i)
            v.push_back(g.any(t));
    }
    return v;
}

// Mask values: all of an 8-bit mask, the edges and a spread of a 16-bit one,
// the float values whose zero-ness is subtle plus random ones.
std::vector<S> maskSamples(ChannelType t, Gen& g)
{
    std::vector<S> v;
    if (t == ChannelType_UInt8) {
        for (uint32_t i = 0; i < 256; ++i)
            v.push_back(u8(i));
    } else if (t == ChannelType_UInt16) {
        for (uint32_t i : {0u, 1u, 255u, 256u, 32768u, 65534u, 65535u})
            v.push_back(u16(i));
        for (int i = 0; i < 64; ++i)
            v.push_back(g.maskSample(t));
    } else {
        for (float f : {0.0f, -0.0f, 1e-30f, -1e-30f, 0.25f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::denorm_min()})
            v.push_back(fl(f));
        for (int i = 0; i < 64; ++i)
            v.push_back(g.maskSample(t));
    }
    return v;
}

class CopyNotZeroTypes : public ::testing::TestWithParam<Combo> {};

TEST_P(CopyNotZeroTypes, FactoryBuildsTheInstantiationOfTheThreeTypes)
{
    const Combo c = GetParam();
    BaseDataProcessing::ptr_t p = make(c);
    ASSERT_TRUE(p);
    expectFactoryMade(p, c.out, c.in1, c.in2);
    EXPECT_FALSE(p->alwaysClassify());
    EXPECT_EQ(p->parameter(), 0.0f);
    EXPECT_NE(make(c).get(), p.get());
}

// The per-sample rule over every input-1 value of the integer types (and
// many floats), each met once by a mask value from the list (every 8-bit
// value, the subtle float ones) and once by a mask of the opposite zero-ness.
// The block arrives as one long row.
TEST_P(CopyNotZeroTypes, ProcessCopiesConvertedInputWhereMaskIsNotZero)
{
    const Combo c = GetParam();
    Gen g(uint32_t(int(c.out) * 100 + int(c.in1) * 10 + int(c.in2)) + 7);
    const std::vector<S> a = inputSamples(c.in1, g);
    const std::vector<S> mv = maskSamples(c.in2, g);
    const size_t n = a.size() * 2;

    std::vector<S> in1, mask, old;
    for (size_t i = 0; i < n; ++i) {
        in1.push_back(a[i % a.size()]);
        const S m = mv[(i % a.size()) % mv.size()];
        mask.push_back(i < a.size() ? m : isZero(m) ? maxSample(c.in2) : zeroSample(c.in2));
        old.push_back(g.any(c.out));
    }
    std::vector<uint8_t> ob = pack(c.out, old);
    const std::vector<uint8_t> ab = pack(c.in1, in1);
    const std::vector<uint8_t> mb = pack(c.in2, mask);

    BaseDataProcessing::ptr_t p = make(c);
    ASSERT_TRUE(p);
    p->process2(ob.data(), ab.data(), mb.data(), ISize(int(n), 1), 0);

    int bad = 0;
    for (size_t i = 0; i < n && bad < 5; ++i) {
        const S want = isZero(mask[i]) ? old[i] : conv(in1[i], c.out);
        const S got = unpack(c.out, ob, i);
        if (!sameSample(got, want)) {
            ++bad;
            ADD_FAILURE() << "sample " << i << ": in1 " << str(in1[i]) << " mask " << str(mask[i]) << " got "
                          << str(got) << " want " << str(want);
        }
    }
}

TEST_P(CopyNotZeroTypes, ClassifyDecidesOnTheMaskAlone)
{
    const Combo c = GetParam();
    BaseDataProcessing::ptr_t p = make(c);
    ASSERT_TRUE(p);
    const std::vector<uint8_t> zero = pack(c.in2, {zeroSample(c.in2)});
    const std::vector<uint8_t> one = pack(c.in2, {c.in2 == ChannelType_Float ? fl(0.25f) : S{c.in2, 1, 0.0f}});
    const std::vector<uint8_t> full = pack(c.in2, {maxSample(c.in2)});
    const std::vector<uint8_t> a = pack(c.in1, {zeroSample(c.in1)});

    for (const void* u1 : {static_cast<const void*>(nullptr), static_cast<const void*>(a.data())}) {
        EXPECT_EQ(p->classify2(u1, nullptr), Classify_Process);
        EXPECT_EQ(p->classify2(u1, zero.data()), Classify_Leave);
        EXPECT_EQ(p->classify2(u1, one.data()), Classify_Input1);
        EXPECT_EQ(p->classify2(u1, full.data()), Classify_Input1);
    }
}

// Tile layout of the driver runs (4 x 3 tiles; D data, U uniform, Z uniform
// zero, N uniform non-zero, 7 uniform 7). Every pairing of input-1 and mask
// tile kinds occurs, on whole and on partial tiles.
constexpr char kIn1Kinds[] = "DDDUDUUDDDUD";
constexpr char kMaskKinds[] = "DZNDNZNDZNDD";
constexpr char kOutKinds[] = "DDD77DDDD7DD";

struct Inputs {
    Flat out, in1, in2;
};

Inputs makeInputs(const Combo& c, uint32_t seed)
{
    Gen g(seed);
    Inputs in{Flat(c.out, kW, kH), Flat(c.in1, kW, kH), Flat(c.in2, kW, kH)};
    const S nonZero[] = {c.in2 == ChannelType_Float ? fl(0.25f) : S{c.in2, 1, 0.0f}, maxSample(c.in2)};
    for (int t = 0; t < 12; ++t) {
        if (kIn1Kinds[t] == 'D')
            g.fillTile(in.in1, t, [&] { return g.any(c.in1); });
        else
            in.in1.fillTile(t, g.any(c.in1));
        switch (kMaskKinds[t]) {
        case 'D':
            g.fillTile(in.in2, t, [&] { return g.maskSample(c.in2); });
            break;
        case 'Z':
            in.in2.fillTile(t, zeroSample(c.in2));
            break;
        default:
            in.in2.fillTile(t, nonZero[t & 1]);
            break;
        }
        if (kOutKinds[t] == '7')
            in.out.fillTile(t, conv(u8(7), c.out));
        else
            g.fillTile(in.out, t, [&] { return g.any(c.out); });
    }
    // Values at the edges of the rule, placed where the mask tile holds data
    // in both geometries, so that they go through the per-sample rule.
    if (c.in1 == ChannelType_Float) {
        const float edgeValues[] = {1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN(), 1e-30f, 1.0f};
        for (int i = 0; i < 5; ++i)
            in.in1.set(20 + i, 20, fl(edgeValues[i]));
    }
    if (c.in2 == ChannelType_Float) {
        const float edgeValues[] = {-0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f, -0.0f, 1e-30f};
        for (int i = 0; i < 5; ++i)
            in.in2.set(20 + i, 25, fl(edgeValues[i]));
    }
    return in;
}

// The driver's view, sample by sample: a uniform mask tile is classified
// (zero: leave, else: the block becomes input 1), a mask with data is
// processed by the per-sample rule.
Flat reference(const Combo& c, const Inputs& in, const Geometry& g)
{
    Flat want = in.out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!covered(g, x, y, in.in1, in.in2))
                continue;
            const int x1 = x - g.off1.x, y1 = y - g.off1.y, x2 = x - g.off2.x, y2 = y - g.off2.y;
            const S a = in.in1.get(x1, y1);
            const S b = in.in2.get(x2, y2);
            int code = Classify_Process;
            if (in.in2.tileUniform(in.in2.tileOf(x2, y2)))
                code = isZero(b) ? Classify_Leave : Classify_Input1;
            if (code == Classify_Input1 || (code == Classify_Process && !isZero(b)))
                want.set(x, y, conv(a, c.out));
        }
    return want;
}

TEST_P(CopyNotZeroTypes, DriverRunMatchesTheReference)
{
    const Combo c = GetParam();
    for (const Geometry& g : geometries()) {
        SCOPED_TRACE(g.name);
        const Inputs in = makeInputs(c, uint32_t(int(c.out) * 9 + int(c.in1) * 3 + int(c.in2)) + 1000);
        BaseDataProcessing::ptr_t p = make(c);
        ASSERT_TRUE(p);
        const RunResult r = runDriver(*p, in.out, in.in1, in.in2, g, false);
        // The layout really has the uniform tiles it names.
        for (int t = 0; t < 12; ++t)
            ASSERT_EQ(r.in2Ch->isTileUniform(t), kMaskKinds[t] != 'D') << "mask tile " << t;
        EXPECT_TRUE(sameFlat(r.out, reference(c, in, g)));

        if (g.off1 == IPoint(0, 0) && g.off2 == IPoint(0, 0)) {
            for (int t = 0; t < 12; ++t) {
                // An all-zero mask tile does not even unshare the output tile.
                if (kMaskKinds[t] == 'Z') {
                    EXPECT_EQ(r.outCh->tileAt(t), r.before->tileAt(t)) << "tile " << t;
                }
                // An all-set mask over a whole data tile of the same type
                // shares input 1's tile.
                const bool whole = r.outCh->validTileRect(t).size() == ISize(64, 64);
                if (kMaskKinds[t] == 'N' && kIn1Kinds[t] == 'D' && whole && c.in1 == c.out) {
                    EXPECT_EQ(r.outCh->tileAt(t), r.in1Ch->tileAt(t)) << "tile " << t;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, CopyNotZeroTypes, ::testing::ValuesIn(allCombos()),
                         [](const ::testing::TestParamInfo<Combo>& info) { return comboName(info.param); });

// The conversions of input 1 at values where the formulas are easy to get
// wrong (rounding of 16 to 8 bits, float scaling, exact full scale).
struct ConvertCase {
    ChannelType out, in1;
    S a;
    S want;
};

TEST(CopyNotZero, ConvertsInputOneAtTheEdgesOfTheFormulas)
{
    const ConvertCase cases[] = {
        {ChannelType_UInt8, ChannelType_UInt16, u16(65535), u8(255)},
        {ChannelType_UInt8, ChannelType_UInt16, u16(32896), u8(128)},
        {ChannelType_UInt8, ChannelType_UInt16, u16(32768), u8(127)},
        {ChannelType_UInt8, ChannelType_UInt16, u16(255), u8(1)},
        {ChannelType_UInt8, ChannelType_UInt16, u16(128), u8(0)},
        {ChannelType_UInt8, ChannelType_Float, fl(1.0f), u8(255)},
        {ChannelType_UInt8, ChannelType_Float, fl(0.5f), u8(128)},
        {ChannelType_UInt8, ChannelType_Float, fl(0.25f), u8(64)},
        {ChannelType_UInt8, ChannelType_Float, fl(1.5f), u8(255)}, // saturates to full scale
        {ChannelType_UInt8, ChannelType_Float, fl(-0.5f), u8(0)},  // saturates to 0
        {ChannelType_UInt8, ChannelType_Float, fl(std::numeric_limits<float>::quiet_NaN()), u8(0)},
        {ChannelType_UInt16, ChannelType_Float, fl(1.00001f), u16(65535)},
        {ChannelType_UInt16, ChannelType_Float, fl(std::numeric_limits<float>::infinity()), u16(65535)},
        {ChannelType_UInt16, ChannelType_Float, fl(-std::numeric_limits<float>::infinity()), u16(0)},
        {ChannelType_UInt16, ChannelType_Float, fl(0.5f), u16(32768)},
        {ChannelType_UInt16, ChannelType_Float, fl(1.0f), u16(65535)},
        {ChannelType_Float, ChannelType_UInt8, u8(255), fl(1.0f)},
        {ChannelType_Float, ChannelType_UInt8, u8(128), fl(std::bit_cast<float>(0x3F008081u))}, // 0.50196081
        {ChannelType_Float, ChannelType_UInt16, u16(65535), fl(1.0f)},
        {ChannelType_UInt16, ChannelType_UInt8, u8(255), u16(65535)},
        {ChannelType_UInt16, ChannelType_UInt8, u8(1), u16(257)},
        {ChannelType_Float, ChannelType_Float, fl(-0.0f), fl(-0.0f)}, // copied bit for bit
    };
    for (const ConvertCase& k : cases) {
        for (ChannelType maskType : kTypes) {
            SCOPED_TRACE(std::string(typeName(k.in1)) + " -> " + typeName(k.out) + " " + str(k.a));
            BaseDataProcessing::ptr_t p = createDataProcessing_copy_not_zero(k.out, k.in1, maskType);
            ASSERT_TRUE(p);
            std::vector<uint8_t> o(8, 0xAA);
            const std::vector<uint8_t> a = pack(k.in1, {k.a});
            const std::vector<uint8_t> m = pack(maskType, {maxSample(maskType)});
            p->process2(o.data(), a.data(), m.data(), ISize(1, 1), 0);
            EXPECT_TRUE(sameSample(unpack(k.out, o, 0), k.want)) << "got " << str(unpack(k.out, o, 0));
        }
    }
}

// A narrow block inside a tile: rows are 64 samples apart and nothing outside
// the block is written.
TEST(CopyNotZero, TouchesOnlyTheBlockWithRowsSixtyFourApart)
{
    BaseDataProcessing::ptr_t p =
        createDataProcessing_copy_not_zero(ChannelType_UInt16, ChannelType_UInt8, ChannelType_Float);
    ASSERT_TRUE(p);
    std::vector<uint16_t> out(4096, 7);
    std::vector<uint8_t> in1(4096);
    std::vector<float> mask(4096, 1.0f);
    for (int i = 0; i < 4096; ++i)
        in1[size_t(i)] = uint8_t(i * 7 + 3);
    mask[size_t(3 * 64 + 11)] = 0.0f; // one zero inside the block
    const int off = 2 * 64 + 10;       // block of 5 x 3 at (10, 2)
    p->process2(out.data() + off, in1.data() + off, mask.data() + off, ISize(5, 3), 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const size_t i = size_t(y * 64 + x);
            const bool inBlock = x >= 10 && x < 15 && y >= 2 && y < 5;
            const uint16_t want = inBlock && mask[i] != 0.0f ? uint16_t(in1[i] * 257) : uint16_t(7);
            ASSERT_EQ(out[i], want) << x << ", " << y;
        }
}

TEST(CopyNotZero, UnsupportedTypesGiveNullAndTheMessage)
{
    const struct {
        int out, in1, in2;
        const char* text;
    } cases[] = {
        {-4, -1, -1, "( -4, -1, -1 ) unsupported parameters type"},
        {-1, 0, -1, "( -1, 0, -1 ) unsupported parameters type"},
        {-1, -2, 3, "( -1, -2, 3 ) unsupported parameters type"},
    };
    for (const auto& k : cases) {
        CriticalLog log("lib.ds");
        EXPECT_FALSE(createDataProcessing_copy_not_zero(ChannelType(k.out), ChannelType(k.in1), ChannelType(k.in2)));
        ASSERT_EQ(CriticalLog::texts().size(), 1);
        EXPECT_EQ(CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
    }
}

} // namespace
