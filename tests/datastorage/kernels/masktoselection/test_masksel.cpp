// Mask to selection: factory (modes and types), classification, the
// per-sample rule of the four modes against a flat reference, and whole runs
// of the tile driver, in place and into a separate channel.

#include "kernels/two_input_reference.h"

#include "datastorage/kernels/masktoselection/DataProcessing_ApplyMaskToSelection.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using namespace TwoInput;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- Reference, from the formulas ----

// Ranked 16-bit above 8-bit above float.
int rank(ChannelType t)
{
    return t == ChannelType_UInt16 ? 2 : t == ChannelType_UInt8 ? 1 : 0;
}

ChannelType higher(ChannelType a, ChannelType b)
{
    return rank(a) >= rank(b) ? a : b;
}

S mulRef(const S& x, const S& y)
{
    switch (int(x.t)) {
    case ChannelType_UInt8:
        return u8((x.i * y.i + 127u) / 255u);
    case ChannelType_UInt16:
        return u16((x.i * y.i + 32767u) / 65535u);
    default: {
        const float p = x.f * y.f;
        return fl(p + 0.0f);
    }
    }
}

// The per-sample rule; modes outside 0..3 have no result here.
S combineRef(int mode, const S& a, const S& b, ChannelType out)
{
    const ChannelType w = mode == 3 ? higher(a.t, b.t) : higher(out, higher(a.t, b.t));
    const S A = conv(a, w);
    const S B = conv(b, w);
    const S m = mulRef(A, B);
    S r;
    if (mode == 3) {
        r = m;
    } else if (mode == 2) {
        r = w == ChannelType_Float ? fl(A.f - m.f) : S{w, A.i - m.i, 0.0f};
    } else {
        if (w == ChannelType_Float) {
            const float s = A.f + B.f;
            r = fl(s - m.f);
        } else {
            r = S{w, A.i + B.i - m.i, 0.0f};
        }
    }
    if (w != ChannelType_Float) {
        EXPECT_LE(r.i, maxOf(w)) << "intermediate out of range";
    }
    return conv(r, out);
}

bool equalsMax(const S& s)
{
    return s.t == ChannelType_Float ? s.f == 1.0f : s.i == maxOf(s.t);
}

// The decision list; a and b are null when their tile holds data.
int decideRef(int mode, const S* a, const S* b)
{
    if (mode == 0 || mode == 1) {
        if (a && equalsMax(*a))
            return 1;
        if (b && equalsMax(*b))
            return 2;
    } else if (mode == 2) {
        if (a && isZero(*a))
            return 1;
    } else if (mode == 3) {
        if (a && isZero(*a))
            return 1;
        if (b && isZero(*b))
            return 2;
    }
    return (a && b) ? -1 : 0;
}

// ---- Helpers ----

// Values where the arithmetic turns: the ends of the range, halves, and for
// floats the values outside [0, 1] and the zero and NaN cases.
std::vector<S> edgeSamples(ChannelType t)
{
    std::vector<S> v;
    if (t == ChannelType_UInt8) {
        for (uint32_t i : {0u, 1u, 2u, 100u, 127u, 128u, 129u, 200u, 254u, 255u})
            v.push_back(u8(i));
    } else if (t == ChannelType_UInt16) {
        for (uint32_t i : {0u, 1u, 255u, 257u, 25700u, 32767u, 32768u, 49152u, 51400u, 65534u, 65535u})
            v.push_back(u16(i));
    } else {
        for (float f : {0.0f, -0.0f, 1.0f, 0.5f, 0.3f, 0.25f, 1e-30f, 1.5f, -0.5f, kNaN})
            v.push_back(fl(f));
    }
    return v;
}

class MaskToSelectionTypes : public ::testing::TestWithParam<Combo> {};

TEST_P(MaskToSelectionTypes, FactoryBuildsEachModeOfTheThreeTypes)
{
    const Combo c = GetParam();
    for (int mode = 0; mode <= 3; ++mode) {
        BaseDataProcessing::ptr_t p = createDataProcessing_ApplyMaskToSelection(mode, c.out, c.in1, c.in2);
        ASSERT_TRUE(p) << "mode " << mode;
        expectFactoryMade(p, c.out, c.in1, c.in2);
        EXPECT_EQ(int(p->getArgType(INT_MIN)), 0);
        EXPECT_FALSE(p->alwaysClassify());
    }
}

// Every mode on pairs of input samples, one long row: all 65536 pairs when
// both inputs are 8-bit, else the cross product of the edge values plus
// random pairs. When the output has input 1's type the same rule runs in
// place over input 1's buffer and must give the same samples.
TEST_P(MaskToSelectionTypes, ProcessFollowsTheRuleOfEachMode)
{
    const Combo c = GetParam();
    Gen g(uint32_t(int(c.out) * 100 + int(c.in1) * 10 + int(c.in2)) + 77);
    std::vector<S> in1, in2;
    if (c.in1 == ChannelType_UInt8 && c.in2 == ChannelType_UInt8) {
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t b = 0; b < 256; ++b) {
                in1.push_back(u8(a));
                in2.push_back(u8(b));
            }
    } else {
        for (const S& a : edgeSamples(c.in1))
            for (const S& b : edgeSamples(c.in2)) {
                in1.push_back(a);
                in2.push_back(b);
            }
        for (int i = 0; i < 20000; ++i) {
            in1.push_back(g.any(c.in1));
            in2.push_back(g.any(c.in2));
        }
    }
    const size_t n = in1.size();
    const std::vector<uint8_t> ab = pack(c.in1, in1);
    const std::vector<uint8_t> bb = pack(c.in2, in2);

    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        BaseDataProcessing::ptr_t p = createDataProcessing_ApplyMaskToSelection(mode, c.out, c.in1, c.in2);
        ASSERT_TRUE(p);
        std::vector<uint8_t> ob(n * size_t(elementSizeOf(c.out)), 0xA5);
        p->process2(ob.data(), ab.data(), bb.data(), ISize(int(n), 1), 0);
        int bad = 0;
        for (size_t i = 0; i < n && bad < 5; ++i) {
            const S want = combineRef(mode, in1[i], in2[i], c.out);
            const S got = unpack(c.out, ob, i);
            if (!sameSample(got, want)) {
                ++bad;
                ADD_FAILURE() << "a " << str(in1[i]) << " b " << str(in2[i]) << " got " << str(got) << " want "
                              << str(want);
            }
        }
        if (c.out == c.in1) {
            std::vector<uint8_t> inPlace = ab;
            p->process2(inPlace.data(), inPlace.data(), bb.data(), ISize(int(n), 1), 0);
            EXPECT_EQ(inPlace, ob) << "in place differs";
        }
    }
}

// Tile layout of the driver runs (4 x 3 tiles): input 1 / mask kinds per tile,
// D data, X maximum, Z zero, M a uniform middle value. Every shortcut and the
// both-uniform fill occur, on whole and on partial tiles.
constexpr char kIn1Kinds[] = "DDDXZMXZMDZX";
constexpr char kMaskKinds[] = "DXZDDMZXDMZX";

S middle(ChannelType t)
{
    return t == ChannelType_UInt8 ? u8(128) : t == ChannelType_UInt16 ? u16(40000) : fl(0.3f);
}

S kindSample(char kind, ChannelType t)
{
    return kind == 'X' ? maxSample(t) : kind == 'Z' ? zeroSample(t) : middle(t);
}

struct Inputs {
    Flat out, in1, in2;
};

Inputs makeInputs(const Combo& c, uint32_t seed)
{
    Gen g(seed);
    Inputs in{Flat(c.out, kW, kH), Flat(c.in1, kW, kH), Flat(c.in2, kW, kH)};
    for (int t = 0; t < 12; ++t) {
        if (kIn1Kinds[t] == 'D')
            g.fillTile(in.in1, t, [&] { return g.any(c.in1); });
        else
            in.in1.fillTile(t, kindSample(kIn1Kinds[t], c.in1));
        if (kMaskKinds[t] == 'D')
            g.fillTile(in.in2, t, [&] { return g.any(c.in2); });
        else
            in.in2.fillTile(t, kindSample(kMaskKinds[t], c.in2));
        if (t == 7)
            in.out.fillTile(t, conv(u8(7), c.out));
        else
            g.fillTile(in.out, t, [&] { return g.any(c.out); });
    }
    // Zero, full and (for floats) out-of-range and NaN samples in data tiles.
    const std::vector<S> e1 = edgeSamples(c.in1), e2 = edgeSamples(c.in2);
    for (size_t i = 0; i < e1.size(); ++i)
        for (size_t j = 0; j < e2.size(); ++j) {
            in.in1.set(int(10 + i), int(10 + j), e1[i]);
            in.in2.set(int(10 + i), int(10 + j), e2[j]);
        }
    return in;
}

// The driver's view, sample by sample: the decision list on the uniform
// values of the two input tiles; 1 and 2 take that input converted to the
// output type, -1 and 0 the per-sample rule. With in1Trusted false, input 1's
// tiles count as holding data: in place, the driver stops trusting the
// uniformity of input 1's tile after the first block of a tile visit, since
// that block may have written it.
Flat reference(int mode, const Combo& c, const Inputs& in, const Geometry& g, bool inPlace, bool in1Trusted = true)
{
    Flat want = inPlace ? in.in1 : in.out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!covered(g, x, y, in.in1, in.in2))
                continue;
            const int x1 = x - g.off1.x, y1 = y - g.off1.y, x2 = x - g.off2.x, y2 = y - g.off2.y;
            const S a = in.in1.get(x1, y1);
            const S b = in.in2.get(x2, y2);
            const bool ua = in1Trusted && in.in1.tileUniform(in.in1.tileOf(x1, y1));
            const bool ub = in.in2.tileUniform(in.in2.tileOf(x2, y2));
            const int code = decideRef(mode, ua ? &a : nullptr, ub ? &b : nullptr);
            if (code == 1)
                want.set(x, y, conv(a, c.out));
            else if (code == 2)
                want.set(x, y, conv(b, c.out));
            else
                want.set(x, y, combineRef(mode, a, b, c.out));
        }
    return want;
}

void checkDriverRuns(const Combo& c, bool inPlace)
{
    std::vector<Geometry> gs = geometries();
    if (inPlace) // the selection tool's case: input 1 is the output at offset 0
        for (Geometry& g : gs)
            g.off1 = IPoint(0, 0);
    for (int mode = 0; mode <= 3; ++mode) {
        for (const Geometry& g : gs) {
            SCOPED_TRACE(std::string(g.name) + " mode " + std::to_string(mode));
            const Inputs in = makeInputs(c, uint32_t(int(c.out) * 9 + int(c.in1) * 3 + int(c.in2) + mode) + 500);
            BaseDataProcessing::ptr_t p = createDataProcessing_ApplyMaskToSelection(mode, c.out, c.in1, c.in2);
            ASSERT_TRUE(p);
            const RunResult r = runDriver(*p, in.out, in.in1, in.in2, g, inPlace);
            for (int t = 0; t < 12; ++t) {
                ASSERT_EQ(r.in2Ch->isTileUniform(t), kMaskKinds[t] != 'D') << "mask tile " << t;
                if (!inPlace) {
                    ASSERT_EQ(r.in1Ch->isTileUniform(t), kIn1Kinds[t] != 'D') << "input tile " << t;
                }
            }
            const Flat want = reference(mode, c, in, g, inPlace);
            if (!inPlace) {
                EXPECT_TRUE(sameFlat(r.out, want));
            } else {
                // Which samples past the first block lose the shortcut depends
                // on the block order; it shows only in float unions, where
                // (1 + b) - b need not be exactly 1. Each sample must be one
                // of the two results.
                const Flat alt = reference(mode, c, in, g, inPlace, false);
                Flat mixed = want;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        if (sameSample(r.out.get(x, y), alt.get(x, y)))
                            mixed.set(x, y, alt.get(x, y));
                EXPECT_TRUE(sameFlat(r.out, mixed));
            }

            if (g.off1 == IPoint(0, 0) && g.off2 == IPoint(0, 0)) {
                // Tile 5: both inputs uniform and no shortcut: one computed
                // sample becomes a uniform tile.
                EXPECT_TRUE(r.outCh->isTileUniform(5));
                // In place, a block equal to input 1 leaves the tile as it was
                // (not even made private).
                for (int t = 0; inPlace && t < 12; ++t) {
                    if (kIn1Kinds[t] == 'D')
                        continue;
                    const S a = kindSample(kIn1Kinds[t], c.in1);
                    const S b = kindSample(kMaskKinds[t], c.in2);
                    if (decideRef(mode, &a, kMaskKinds[t] == 'D' ? nullptr : &b) == 1) {
                        EXPECT_EQ(r.outCh->tileAt(t), r.before->tileAt(t)) << "tile " << t;
                    }
                }
            }
        }
    }
}

TEST_P(MaskToSelectionTypes, DriverRunMatchesTheReference)
{
    checkDriverRuns(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, MaskToSelectionTypes, ::testing::ValuesIn(allCombos()),
                         [](const ::testing::TestParamInfo<Combo>& info) { return comboName(info.param); });

class MaskToSelectionInPlace : public ::testing::TestWithParam<Combo> {};

TEST_P(MaskToSelectionInPlace, DriverRunOverInputOneMatchesTheReference)
{
    checkDriverRuns(GetParam(), true);
}

std::vector<Combo> inPlaceCombos()
{
    std::vector<Combo> v;
    for (const Combo& c : allCombos())
        if (c.out == c.in1)
            v.push_back(c);
    return v;
}

INSTANTIATE_TEST_SUITE_P(SameOutputAndSelection, MaskToSelectionInPlace, ::testing::ValuesIn(inPlaceCombos()),
                         [](const ::testing::TestParamInfo<Combo>& info) { return comboName(info.param); });

// Worked values: the working type decides the rounding.
struct ValueCase {
    int mode;
    ChannelType out;
    S a, b;
    S want;
};

TEST(MaskToSelection, WorkedValues)
{
    const ValueCase cases[] = {
        {1, ChannelType_UInt8, u8(128), u8(128), u8(192)},
        {0, ChannelType_UInt8, u8(128), u8(128), u8(192)},
        {1, ChannelType_UInt8, u8(0), u8(77), u8(77)},
        {1, ChannelType_UInt8, u8(255), u8(3), u8(255)},
        {2, ChannelType_UInt8, u8(200), u8(100), u8(122)},
        {2, ChannelType_UInt8, u8(200), u8(0), u8(200)},
        {2, ChannelType_UInt8, u8(200), u8(255), u8(0)},
        {3, ChannelType_UInt8, u8(128), u8(128), u8(64)},
        {3, ChannelType_UInt8, u8(255), u8(255), u8(255)},
        {3, ChannelType_UInt8, u8(255), u8(1), u8(1)},
        {1, ChannelType_UInt16, u16(32768), u16(32768), u16(49152)},
        {3, ChannelType_UInt16, u16(65535), u16(65535), u16(65535)},
        // 8-bit inputs into a 16-bit output: the union and the subtraction
        // work on 25700 and 51400, the intersection in 8 bits (78 * 257).
        {1, ChannelType_UInt16, u8(100), u8(200), u16(25700 + 51400 - (25700u * 51400u + 32767u) / 65535u)},
        {2, ChannelType_UInt16, u8(100), u8(200), u16(25700 - (25700u * 51400u + 32767u) / 65535u)},
        {3, ChannelType_UInt16, u8(100), u8(200), u16(20046)},
        // Float inputs into an 8-bit output: the intersection is the float
        // product converted (38), the union works on 77 and 128 (166).
        {3, ChannelType_UInt8, fl(0.3f), fl(0.5f), u8(38)},
        {1, ChannelType_UInt8, fl(0.3f), fl(0.5f), u8(166)},
        // 8-bit selection, 16-bit mask, 8-bit output: the union in 16 bits.
        {1, ChannelType_UInt8, u8(100), u16(1000),
         u8((25700u + 1000u - (25700u * 1000u + 32767u) / 65535u + 127u) / 257u)},
        // All float: the product's negative zero comes out positive.
        {3, ChannelType_Float, fl(-0.0f), fl(0.5f), fl(0.0f)},
        // Out-of-range floats saturate: full scale above 1, 0 below 0 and
        // for NaN (the float product itself is not clamped).
        {3, ChannelType_UInt8, fl(1.5f), fl(1.0f), u8(255)},
        {3, ChannelType_UInt16, fl(1.00001f), fl(1.0f), u16(65535)},
        {3, ChannelType_UInt8, fl(-0.01f), fl(1.0f), u8(0)},
        {3, ChannelType_UInt16, fl(kNaN), fl(1.0f), u16(0)},
        {3, ChannelType_Float, fl(2.0f), fl(1.0f), fl(2.0f)},
    };
    for (const ValueCase& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " " + str(k.a) + " " + str(k.b));
        BaseDataProcessing::ptr_t p = createDataProcessing_ApplyMaskToSelection(k.mode, k.out, k.a.t, k.b.t);
        ASSERT_TRUE(p);
        std::vector<uint8_t> o(8, 0);
        const std::vector<uint8_t> a = pack(k.a.t, {k.a});
        const std::vector<uint8_t> b = pack(k.b.t, {k.b});
        p->process2(o.data(), a.data(), b.data(), ISize(1, 1), 0);
        const S got = unpack(k.out, o, 0);
        EXPECT_TRUE(sameSample(got, k.want)) << "got " << str(got) << " want " << str(k.want);
        EXPECT_TRUE(sameSample(combineRef(k.mode, k.a, k.b, k.out), k.want)) << "reference disagrees";
    }
}

// The decision list: max and zero in each input's own type, ordered float
// comparisons.
struct ClassifyCase {
    int mode;
    ChannelType in1, in2;
    bool hasA;
    S a;
    bool hasB;
    S b;
    int want;
};

TEST(MaskToSelection, ClassifyTakesTheShortcutsOfEachMode)
{
    const ChannelType U8 = ChannelType_UInt8, U16 = ChannelType_UInt16, F = ChannelType_Float;
    const ClassifyCase cases[] = {
        {1, U8, U8, true, u8(255), false, {}, 1},
        {0, U8, U8, true, u8(255), false, {}, 1},
        {1, U8, U8, false, {}, true, u8(255), 2},
        {1, U8, U8, true, u8(255), true, u8(255), 1},
        {1, U8, U8, true, u8(0), false, {}, 0},   // a union with an empty input is computed
        {1, U8, U8, true, u8(128), true, u8(128), -1},
        {1, U8, U16, false, {}, true, u16(255), 0}, // 255 is almost empty for a 16-bit mask
        {1, U16, U8, true, u16(255), true, u8(255), 2},
        {1, F, F, true, fl(1.0f), false, {}, 1},
        {1, F, F, true, fl(kNaN), true, fl(kNaN), -1}, // NaN matches nothing
        {2, U8, U8, true, u8(0), false, {}, 1},
        {2, U8, U8, false, {}, true, u8(0), 0},       // subtracting a uniform mask is computed
        {2, U8, U8, false, {}, true, u8(255), 0},
        {2, U8, U8, true, u8(9), true, u8(0), -1},
        {2, F, U8, true, fl(-0.0f), false, {}, 1},     // -0.0 is zero
        {3, U8, U8, true, u8(0), false, {}, 1},
        {3, U8, U8, false, {}, true, u8(0), 2},
        {3, U8, U8, true, u8(0), true, u8(0), 1},
        {3, U16, F, true, u16(3), true, fl(-0.0f), 2},
        {3, U8, U8, true, u8(255), true, u8(255), -1},
        {3, U8, U8, false, {}, false, {}, 0},
    };
    for (const ClassifyCase& k : cases) {
        for (ChannelType out : kTypes) {
            SCOPED_TRACE("mode " + std::to_string(k.mode) + " a " + (k.hasA ? str(k.a) : "-") + " b " +
                         (k.hasB ? str(k.b) : "-"));
            BaseDataProcessing::ptr_t p = createDataProcessing_ApplyMaskToSelection(k.mode, out, k.in1, k.in2);
            ASSERT_TRUE(p);
            const std::vector<uint8_t> a = pack(k.in1, {k.hasA ? k.a : zeroSample(k.in1)});
            const std::vector<uint8_t> b = pack(k.in2, {k.hasB ? k.b : zeroSample(k.in2)});
            EXPECT_EQ(p->classify2(k.hasA ? a.data() : nullptr, k.hasB ? b.data() : nullptr), k.want);
            EXPECT_EQ(decideRef(k.mode, k.hasA ? &k.a : nullptr, k.hasB ? &k.b : nullptr), k.want)
                << "reference disagrees";
        }
    }
}

// A mode that selects no combination would give blocks nothing to be filled
// with: the factory refuses it like an unsupported type combination.
TEST(MaskToSelection, ModeOutsideTheFourGivesNullAndTheMessage)
{
    for (int mode : {-1, 4, 5, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(mode);
        CriticalLog log("lib.ds");
        EXPECT_FALSE(createDataProcessing_ApplyMaskToSelection(mode, ChannelType_UInt8, ChannelType_UInt16,
                                                               ChannelType_Float));
        ASSERT_EQ(CriticalLog::texts().size(), 1);
        EXPECT_EQ(CriticalLog::texts().front().trimmed(), QStringLiteral("( -1, -2, -3 ) unsupported parameters type"));
    }
}

TEST(MaskToSelection, UnsupportedTypesGiveNullAndTheMessage)
{
    const struct {
        int out, in1, in2;
        const char* text;
    } cases[] = {
        {-1, -1, 0, "( -1, -1, 0 ) unsupported parameters type"},
        {-4, -1, -1, "( -4, -1, -1 ) unsupported parameters type"},
        {-1, 2, -3, "( -1, 2, -3 ) unsupported parameters type"},
    };
    for (const auto& k : cases) {
        CriticalLog log("lib.ds");
        EXPECT_FALSE(
            createDataProcessing_ApplyMaskToSelection(2, ChannelType(k.out), ChannelType(k.in1), ChannelType(k.in2)));
        ASSERT_EQ(CriticalLog::texts().size(), 1);
        EXPECT_EQ(CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
    }
}

TEST(MaskToSelection, RefusalIsSilentWhenTheCategoryIsOff)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    CriticalLog log("lib.ds");
    EXPECT_FALSE(createDataProcessing_ApplyMaskToSelection(7, ChannelType_UInt8, ChannelType_UInt8,
                                                           ChannelType_UInt8));
    EXPECT_TRUE(CriticalLog::texts().isEmpty());
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
