// Two-channel interpolation: the factory over all 81 type sets, the opacity
// in its unit, the block classification and the path it leaves for
// process3, the worked examples of each output type, saturation of float
// operands on their way to integers, and every member's scalar loops on
// every path against the per-sample model on seeded random and edge values.

#include "datastorage/kernels/ipol3/DataProcessing_ipol3.h"

#include "datastorage/base/SimdLevel.h"
#include "kernels/ipol3/ipol3_model.h"
#include "kernels/kernel_test_util.h"
#include "kernels/two_input_reference.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using Ipol3Model::Codes;
using TwoInput::Flat;
using TwoInput::fl;
using TwoInput::S;
using TwoInput::u16;
using TwoInput::u8;

namespace {

// The type codes for 8-bit, 16-bit and float samples, in that order.
constexpr int kCodes[3] = {-1, -2, -3};
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::string name(const Codes& c)
{
    return "<" + std::to_string(c.out) + ", " + std::to_string(c.in1) + ", " + std::to_string(c.in2) + ", " +
           std::to_string(c.mask) + ">";
}

// Three choices in four places give 81 sets, with the mask code changing fastest.
std::vector<Codes> allMembers()
{
    std::vector<Codes> v;
    for (int o : kCodes)
        for (int a : kCodes)
            for (int b : kCodes)
                for (int m : kCodes)
                    v.push_back({o, a, b, m});
    return v;
}

// The result is null when one of the codes is not supported, so callers that go on to use it must
// pass valid codes.
BaseDataProcessing::ptr_t create(const Codes& c)
{
    return createDataProcessing_ipol3(ChannelType(c.out), ChannelType(c.in1), ChannelType(c.in2),
                                      ChannelType(c.mask));
}

// Gives access to the unit, the scaled value and the path, which the base class pointer does not
// offer here. A null pointer or another type of processor throws, which fails the test instead of
// crashing it. The reference lives no longer than p.
Ipol3Processing& ipol(const BaseDataProcessing::ptr_t& p)
{
    auto* q = dynamic_cast<Ipol3Processing*>(p.get());
    if (!q)
        throw std::runtime_error("not an interpolation processor");
    return *q;
}

// The processor's opacity as a model sample of its unit.
S opacityOf(Ipol3Processing& p)
{
    const int unit = int(p.opacityUnit());
    // A double holds the 8-bit, 16-bit and single-precision values exactly, so converting back
    // loses nothing.
    const double v = p.scaledOpacityValue();
    return unit == -3 ? fl(float(v)) : Ipol3Model::make(unit, int64_t(v));
}

// Without the variable the seed differs from run to run, so a test that uses it has to report it.
// The text is read as decimal.
uint32_t envSeed(const char* var)
{
    if (const char* s = std::getenv(var))
        return uint32_t(std::strtoul(s, nullptr, 10));
    return std::random_device{}();
}

// A mask value that makes classify3 choose the uniform-mask path at any
// opacity but 0 (neither 0 nor the mask maximum).
S midMask(int type)
{
    // For the integer types 1 is enough, as it is neither 0 nor the maximum.
    return type == -3 ? fl(0.5f) : Ipol3Model::make(type, 1);
}

// Leaves the processor on the given path for its next process3 call (the
// opacity must allow it: full for path 1, not 0 for path 2).
void choosePath(Ipol3Processing& p, int path, int maskType)
{
    // Without a uniform mask, full opacity selects path 1; at a lower opacity the final assertion
    // fails. Path 0 makes no call at all and relies on the processor being at rest.
    if (path == 1) {
        ASSERT_EQ(p.classify3(nullptr, nullptr, nullptr), 0);
    } else if (path == 2) {
        // The single mask sample here just steers the classification. The factor comes from the
        // mask given to process3 later, which may hold another value, even 0.
        Flat u(ChannelType(maskType), 1, 1);
        u.set(0, 0, midMask(maskType));
        ASSERT_EQ(p.classify3(nullptr, nullptr, u.b.data()), 0);
    }
    // The ASSERT macros return from this function alone, so after a failure the caller still goes
    // on to process3.
    ASSERT_EQ(int(p.path()), path);
}

// process3 over one row of the flats' samples (all as wide as in1).
Flat runRow(Ipol3Processing& p, int path, const Codes& c, const Flat& a, const Flat& b, const Flat& m)
{
    // The row may be longer than 64 samples because the height is 1 and the distance between rows
    // does not matter.
    Flat out(ChannelType(c.out), a.w, 1);
    choosePath(p, path, c.mask);
    p.process3(out.b.data(), a.b.data(), b.b.data(), m.b.data(), ISize(a.w, 1), 0);
    // Checked after every run, since a path left over would be used by the next path 0 call, which
    // does not classify.
    EXPECT_EQ(int(p.path()), 0);
    return out;
}

// ---------------------------------------------------------------------------
// Factory

TEST(Ipol3Factory, EveryCodeSetBuildsItsMemberAtFullOpacity)
{
    // Counts the members by opacity unit: slot 0 for 8-bit, 1 for 16-bit and 2 for float.
    int units[3] = {0, 0, 0};
    for (const Codes& c : allMembers()) {
        SCOPED_TRACE(name(c));
        auto p = create(c);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_EQ(int(p->getArgType(0)), c.out);
        EXPECT_EQ(int(p->getArgType(1)), c.in1);
        EXPECT_EQ(int(p->getArgType(2)), c.in2);
        EXPECT_EQ(int(p->getArgType(3)), c.mask);
        // Indexes outside the four arguments give type 0, on both sides of the range.
        EXPECT_EQ(int(p->getArgType(4)), 0);
        EXPECT_EQ(int(p->getArgType(-1)), 0);
        EXPECT_EQ(p->parameter(), 1.0f);
        Ipol3Processing& q = ipol(p);
        // The unit follows in1, in2 and the mask; the output never counts.
        const int unit = Ipol3Model::unitType(c);
        EXPECT_EQ(int(q.opacityUnit()), unit);
        EXPECT_EQ(q.scaledOpacityValue(), unit == -1 ? 255.0 : unit == -2 ? 65535.0 : 1.0);
        EXPECT_EQ(int(q.path()), 0);
        EXPECT_TRUE(q.alwaysClassify());
        ++units[-unit - 1];
    }
    // The unit depends on in1, in2 and the mask, which have 27 combinations. One is all float, 8 -
    // 1 = 7 have no 16-bit type and are not all float, and the other 19 have a 16-bit one. Three
    // output types make that 21, 57 and 3.
    EXPECT_EQ(units[0], 21);
    EXPECT_EQ(units[1], 57);
    EXPECT_EQ(units[2], 3);
}

TEST(Ipol3Factory, UnsupportedCodesGiveNullAndTheFirstThreeCodes)
{
    // The first case is wrong in its mask code alone, yet the message lists three valid codes,
    // because the mask is not part of the text.
    const struct {
        int out, in1, in2, mask;
        const char* text;
    } cases[] = {
        {-1, -1, -1, 0, "( -1, -1, -1 ) unsupported parameters type"},
        {-4, -1, -1, -1, "( -4, -1, -1 ) unsupported parameters type"},
        {-1, 1, -3, -2, "( -1, 1, -3 ) unsupported parameters type"},
        {-3, -3, -4, -3, "( -3, -3, -4 ) unsupported parameters type"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        DataStorageTest::CriticalLog log("lib.ds");
        EXPECT_FALSE(create({k.out, k.in1, k.in2, k.mask}));
        // An assertion rather than an expectation, because front() on the next line needs an
        // entry.
        ASSERT_EQ(DataStorageTest::CriticalLog::texts().size(), 1);
        EXPECT_EQ(DataStorageTest::CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
    }
}

TEST(Ipol3Factory, NothingIsLoggedWhenCriticalIsOff)
{
    // Filter rules apply to the whole process, so they are set again after the inner scope to keep
    // this setting out of the tests that follow.
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    {
        DataStorageTest::CriticalLog log("lib.ds");
        EXPECT_FALSE(create({-1, -1, -1, 0}));
        EXPECT_TRUE(DataStorageTest::CriticalLog::texts().isEmpty());
    }
    QLoggingCategory::setFilterRules(QString());
}

// ---------------------------------------------------------------------------
// Opacity

// The one opacity whose single-precision product with 255 is the largest
// float below 0.5: the sum with 0.5 rounds up to 1.0.
float opacityJustBelowHalfStep()
{
    // Starts at the rounded quotient and walks down one float at a time until the product falls
    // below 0.5. The caller asserts that the product is then the direct neighbour of 0.5.
    float x = 0.5f / 255.0f;
    while (x * 255.0f >= 0.5f)
        x = std::nextafter(x, 0.0f);
    return x;
}

TEST(Ipol3Opacity, SetParameterScalesClampsAndKeepsTheRawValue)
{
    // One processor per opacity unit. The 16-bit unit comes from the mask alone here, and the
    // float unit needs both colours and the mask to be float.
    const Codes u8Unit{-1, -1, -1, -1}, u16Unit{-1, -1, -1, -2}, floatUnit{-1, -3, -3, -3};
    const float below = opacityJustBelowHalfStep();
    ASSERT_EQ(below * 255.0f, std::nextafter(0.5f, 0.0f));
    // Integer units compute x * full + 0.5 and drop the fraction. For 0.999 that is 255.245, so
    // 255, in 8 bits and 65469.965, so 65469, in 16 bits. For 0.75 it is 191.75, so 191. The
    // always columns are true where the scaled value is 0 or full.
    const struct {
        float x;
        double want8, want16, wantF;
        bool always8, always16, alwaysF;
    } cases[] = {
        {0.5f, 128, 32768, 0.5, false, false, false},
        // 255 in 8 bits is full, so the full-opacity shortcuts apply; 16 bits
        // keep it below full.
        {0.999f, 255, 65469, 0.999f, true, false, false},
        {1.0f, 255, 65535, 1.0, true, true, true},
        {1.5f, 255, 65535, 1.0, true, true, true},
        {kInf, 255, 65535, 1.0, true, true, true},
        {0.0f, 0, 0, 0.0, true, true, true},
        {-0.2f, 0, 0, 0.0, true, true, true},
        {-kInf, 0, 0, 0.0, true, true, true},
        // NaN counts as 0 in every unit.
        {kNaN, 0, 0, 0.0, true, true, true},
        {0.75f, 191, 49151, 0.75, false, false, false},
        {below, 1, 128, below, false, false, false},
    };
    auto p8 = create(u8Unit), p16 = create(u16Unit), pf = create(floatUnit);
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << k.x);
        // The parameter reads back as it was set, without the clamping: 1.5 stays 1.5 although it
        // scales to full. Comparing bits makes this exact, and NaN needs its own test as it does
        // not equal itself.
        for (auto* p : {p8.get(), p16.get(), pf.get()}) {
            p->setParameter(k.x);
            if (std::isnan(k.x))
                EXPECT_TRUE(std::isnan(p->parameter()));
            else
                EXPECT_EQ(std::bit_cast<uint32_t>(p->parameter()), std::bit_cast<uint32_t>(k.x));
        }
        EXPECT_EQ(ipol(p8).scaledOpacityValue(), k.want8);
        EXPECT_EQ(ipol(p16).scaledOpacityValue(), k.want16);
        EXPECT_EQ(ipol(pf).scaledOpacityValue(), k.wantF);
        // Follows the scaled opacity and not the raw one, so 0.999 counts as full in the 8-bit
        // processor but not in the other two.
        EXPECT_EQ(p8->alwaysClassify(), k.always8);
        EXPECT_EQ(p16->alwaysClassify(), k.always16);
        EXPECT_EQ(pf->alwaysClassify(), k.alwaysF);
        // And the model agrees.
        EXPECT_EQ(double(Ipol3Model::scaledOpacity(-1, k.x).i), k.want8);
        EXPECT_EQ(double(Ipol3Model::scaledOpacity(-2, k.x).i), k.want16);
    }
}

// ---------------------------------------------------------------------------
// Classification

TEST(Ipol3Classify, ResultsAndPathsFollowOpacityAndUniformTiles)
{
    // Result 1 stands for in1 and 2 for in2, 0 asks for process3, and -1 marks a block where in1,
    // in2 and the mask are all uniform. Where maskUniform is false the mask value is not passed
    // on.
    const struct {
        const char* what;
        Codes c;
        float opacity;
        bool u1, u2;
        bool maskUniform;
        S mask;
        int result, path;
    } cases[] = {
        {"opacity 0: in1, whatever the tiles", {-1, -1, -1, -1}, 0.0f, false, false, false, u8(0), 1, 0},
        {"opacity 0 with a uniform mask", {-2, -3, -3, -3}, 0.0f, true, true, true, fl(0.5f), 1, 0},
        {"mask data, full opacity", {-1, -1, -1, -1}, 1.0f, true, false, false, u8(0), 0, 1},
        {"mask data, full opacity, in1 and in2 uniform", {-3, -2, -1, -2}, 1.0f, true, true, false, u8(0), 0, 1},
        {"mask data, opacity 0.5", {-1, -1, -1, -1}, 0.5f, true, true, false, u8(0), 0, 0},
        {"8-bit opacity 0.999 counts as full", {-1, -1, -1, -1}, 0.999f, false, false, false, u8(0), 0, 1},
        {"16-bit opacity 0.999 does not", {-1, -1, -1, -2}, 0.999f, false, false, false, u8(0), 0, 0},
        {"uniform mask 0", {-1, -1, -1, -1}, 0.5f, false, true, true, u8(0), 1, 0},
        {"uniform float mask -0.0", {-1, -3, -3, -3}, 1.0f, true, true, true, fl(-0.0f), 1, 0},
        {"uniform mask at its maximum, full opacity", {-1, -1, -1, -2}, 1.0f, false, false, true, u16(65535), 2, 0},
        {"8-bit mask 255 with the 16-bit unit", {-1, -2, -1, -1}, 1.0f, false, false, true, u8(255), 2, 0},
        {"float mask 1.0, full opacity", {-3, -3, -3, -3}, 1.0f, true, true, true, fl(1.0f), 2, 0},
        {"uniform maximum below full opacity", {-1, -1, -1, -1}, 0.5f, true, true, true, u8(255), -1, 2},
        {"float mask 0.999 at full opacity", {-1, -1, -1, -3}, 1.0f, false, false, true, fl(0.999f), 0, 2},
        {"all three uniform", {-2, -1, -2, -1}, 0.5f, true, true, true, u8(100), -1, 2},
        {"mask and in1 uniform", {-2, -1, -2, -1}, 0.5f, true, false, true, u8(100), 0, 2},
        {"mask and in2 uniform", {-2, -1, -2, -1}, 1.0f, false, true, true, u8(100), 0, 2},
        {"float NaN mask is not 0", {-1, -3, -3, -3}, 0.5f, true, true, true, fl(kNaN), -1, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto p = create(k.c);
        p->setParameter(k.opacity);
        // The colour samples are left as created: what matters for the classification is whether
        // their pointers are null, not what they point to.
        Flat v1(ChannelType(k.c.in1), 1, 1), v2(ChannelType(k.c.in2), 1, 1), vm(ChannelType(k.c.mask), 1, 1);
        // Whether the mask is full is judged in its own type, so an 8-bit mask of 255 counts as
        // full even when the opacity unit is 16-bit.
        vm.set(0, 0, k.mask);
        const int r = p->classify3(k.u1 ? v1.b.data() : nullptr, k.u2 ? v2.b.data() : nullptr,
                                   k.maskUniform ? vm.b.data() : nullptr);
        EXPECT_EQ(r, k.result);
        EXPECT_EQ(int(ipol(p).path()), k.path);
        // The model's classification agrees.
        const S op = opacityOf(ipol(p));
        const S s1 = TwoInput::zeroSample(ChannelType(k.c.in1)), s2 = TwoInput::zeroSample(ChannelType(k.c.in2));
        const auto mc = Ipol3Model::classify(op, k.u1 ? &s1 : nullptr, k.u2 ? &s2 : nullptr,
                                             k.maskUniform ? &k.mask : nullptr);
        EXPECT_EQ(mc.result, k.result);
        // The model reports an unchanged path as -1. The processor is new in each case and its
        // path starts at 0, so the two are equivalent here.
        EXPECT_EQ(mc.path < 0 ? 0 : mc.path, k.path);
    }
}

// Results 1 and 2 leave the path as it was; the next process3 returns it to
// rest.
TEST(Ipol3Classify, CopiesLeaveThePathUnchanged)
{
    auto p = create({-1, -1, -1, -1});
    p->setParameter(0.5f);
    const uint8_t mid = 100, zero = 0;
    // Moves the path away from 0 first; otherwise a classification that reset it could not be told
    // from one that left it alone.
    ASSERT_EQ(p->classify3(nullptr, nullptr, &mid), 0);
    ASSERT_EQ(int(ipol(p).path()), 2);
    EXPECT_EQ(p->classify3(nullptr, nullptr, &zero), 1);
    EXPECT_EQ(int(ipol(p).path()), 2);
    uint8_t out = 0, a = 0, b = 0, m = 0;
    // The result 1 above did not ask for this call. It is made to show that process3 resets a path
    // that was still pending.
    p->process3(&out, &a, &b, &m, ISize(1, 1), 0);
    EXPECT_EQ(int(ipol(p).path()), 0);
}

TEST(Ipol3Process, PathIsBackAtRestAfterEveryCall)
{
    KernelTest::SimdLevelScope detected(-1);
    for (const Codes& c : {Codes{-1, -1, -1, -1}, Codes{-2, -3, -1, -2}, Codes{-3, -3, -3, -3}}) {
        auto p = create(c);
        Ipol3Processing& q = ipol(p);
        // Enough for the longest size, a single row of 4096 samples. The blocks with several rows
        // need less: 16 x 4 ends at sample 3 * 64 + 16 = 208.
        const int n = 64 * 64;
        Flat out(ChannelType(c.out), n, 1), a(ChannelType(c.in1), n, 1), b(ChannelType(c.in2), n, 1),
            m(ChannelType(c.mask), n, 1);
        // Includes sizes with no samples, where an early return from process3 must still put the
        // path back.
        for (const ISize& size : {ISize(0, 0), ISize(16, 0), ISize(0, 4), ISize(1, 1), ISize(5, 3), ISize(16, 4),
                                  ISize(64 * 64, 1)})
            for (int path : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << name(c) << " path " << path << " " << size.width << " x "
                                                << size.height);
                // Path 1 can be chosen at full opacity only; 0.5 suits the other two, being
                // neither 0 nor full in any unit.
                p->setParameter(path == 1 ? 1.0f : 0.5f);
                choosePath(q, path, c.mask);
                p->process3(out.b.data(), a.b.data(), b.b.data(), m.b.data(), size, 0);
                EXPECT_EQ(int(q.path()), 0);
            }
    }
}

// A block writes its width of each row, rows 64 samples apart, and nothing
// else; path 2 reads only the block's first mask sample.
TEST(Ipol3Process, BlockWritesItsRowsOnlyAndUniformPathReadsTheFirstMaskSample)
{
    KernelTest::SimdLevelScope scalar(0);
    const Codes c{-1, -1, -1, -1};
    auto p = create(c);
    p->setParameter(0.5f);
    // The output starts as 7 throughout, so a write past column 4 shows up in the gaps between
    // rows.
    std::vector<uint8_t> out(64 * 3, 7), a(64 * 3), b(64 * 3), m(64 * 3);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = uint8_t(i * 13);
        b[i] = uint8_t(255 - i * 5);
        // The mask differs from one column to the next, so taking the factor from another sample
        // would change the result. The first one is 1, and with opacity 128 the factor is (128 +
        // 127) / 255 = 1, just enough to show.
        m[i] = uint8_t(i * 29 + 1);
    }
    choosePath(ipol(p), 2, c.mask);
    p->process3(out.data(), a.data(), b.data(), m.data(), ISize(5, 3), 0);
    const S op = opacityOf(ipol(p));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 64; ++x) {
            const size_t i = size_t(y * 64 + x);
            if (x >= 5) {
                EXPECT_EQ(out[i], 7) << x << ", " << y;
                continue;
            }
            // Takes m[0] for every x and y. At x = 1, y = 0 the colours are 13 and 250, and factor
            // 1 gives (13 * 254 + 250 + 127) / 255 = 14.
            const S want = Ipol3Model::uniformMask(c, u8(a[i]), u8(b[i]), u8(m[0]), op);
            EXPECT_EQ(out[i], want.i) << x << ", " << y;
        }
}

// ---------------------------------------------------------------------------
// Worked examples

struct Worked {
    Codes c;
    // Has to agree with the opacity, because runRow selects it through choosePath: path 1 needs
    // full opacity and path 2 needs one above 0.
    int path;
    float opacity;
    S a, b, m;
    S want;
};

// Holds both the processor and the model against the same written-out result. This ties the model
// to known numbers before the random test relies on it.
void checkWorked(const std::vector<Worked>& cases)
{
    KernelTest::SimdLevelScope scalar(0);
    for (const Worked& k : cases) {
        SCOPED_TRACE(testing::Message() << name(k.c) << " path " << k.path << " opacity " << k.opacity << " in1 "
                                        << TwoInput::str(k.a) << " in2 " << TwoInput::str(k.b) << " mask "
                                        << TwoInput::str(k.m));
        auto p = create(k.c);
        p->setParameter(k.opacity);
        Flat a(ChannelType(k.c.in1), 1, 1), b(ChannelType(k.c.in2), 1, 1), m(ChannelType(k.c.mask), 1, 1);
        a.set(0, 0, k.a);
        b.set(0, 0, k.b);
        m.set(0, 0, k.m);
        // Each case is a single sample, so the per-sample mask and the first mask sample are the
        // same one on every path.
        const S got = runRow(ipol(p), k.path, k.c, a, b, m).get(0, 0);
        EXPECT_TRUE(TwoInput::sameSample(got, k.want)) << "got " << TwoInput::str(got);
        const S model =
            Ipol3Model::pathResult(k.path, k.c, k.a, k.b, k.m, opacityOf(ipol(p)));
        EXPECT_TRUE(TwoInput::sameSample(model, k.want)) << "model " << TwoInput::str(model);
    }
}

// One step below full in the 8-bit and the 16-bit unit: they scale to 254 and 65534, so the
// full-opacity shortcuts must not apply.
const float kOp254 = 254.0f / 255.0f;
const float kOp65534 = 65534.0f / 65535.0f;

TEST(Ipol3Worked, EightBitOutput)
{
    // In the fourth row the 16-bit mask 32768 narrows to 32895 / 257 = 127 for the 8-bit pair
    // type, hence 127. With opacity 0.75 the scaled value is 49151 and the product in 16 bits is
    // 24576, which narrows to 24703 / 257 = 96. In the last row, in1 = 1000 narrows to 1127 / 257
    // = 4.
    checkWorked({
        {{-1, -1, -1, -1}, 1, 1.0f, u8(10), u8(250), u8(100), u8(104)},
        {{-1, -1, -1, -1}, 0, 0.5f, u8(10), u8(250), u8(100), u8(57)},
        {{-1, -1, -1, -1}, 2, 0.5f, u8(10), u8(250), u8(100), u8(57)},
        {{-1, -1, -1, -2}, 1, 1.0f, u8(0), u8(255), u16(32768), u8(127)},
        {{-1, -1, -1, -2}, 2, 0.75f, u8(0), u8(255), u16(32768), u8(96)},
        {{-1, -1, -1, -2}, 0, 0.75f, u8(0), u8(255), u16(32768), u8(96)},
        {{-1, -3, -3, -1}, 1, 1.0f, fl(0.0f), fl(1.0f), u8(128), u8(128)},
        {{-1, -3, -3, -1}, 0, kOp254, fl(0.0f), fl(1.0f), u8(128), u8(127)},
        {{-1, -3, -3, -1}, 2, kOp254, fl(0.0f), fl(1.0f), u8(128), u8(127)},
        {{-1, -3, -3, -3}, 0, 0.5f, fl(0.0f), fl(1.0f), fl(0.5f), u8(64)},
        {{-1, -3, -3, -3}, 1, 1.0f, fl(0.0f), fl(1.0f), fl(0.5f), u8(128)},
        {{-1, -2, -2, -2}, 1, 1.0f, u16(0), u16(65535), u16(32768), u8(127)},
        // The 16-bit result 128 narrows to 0.
        {{-1, -2, -2, -2}, 1, 1.0f, u16(0), u16(256), u16(32768), u8(0)},
        {{-1, -1, -2, -1}, 1, 1.0f, u8(0), u16(65535), u8(128), u8(128)},
        {{-1, -1, -1, -3}, 1, 1.0f, u8(0), u8(255), fl(0.5f), u8(128)},
        {{-1, -1, -1, -3}, 1, 1.0f, u8(0), u8(255), fl(1.0f), u8(255)},
        {{-1, -1, -3, -1}, 1, 1.0f, u8(0), fl(0.5f), u8(255), u8(128)},
        {{-1, -1, -3, -1}, 1, 1.0f, u8(0), fl(1.0f), u8(255), u8(255)},
        // Path 0 at opacity 0 gives in1 through the opacity unit.
        {{-1, -2, -1, -1}, 0, 0.0f, u16(1000), u8(200), u8(77), u8(4)},
    });
}

TEST(Ipol3Worked, SixteenBitOutput)
{
    // The second and third rows show how the paths differ on equal input. The factor is 24576 in
    // both, but path 2 narrows it to 96 for the 8-bit pair type and widens the result to 96 * 257
    // = 24672, while path 0 stays in 16 bits and gives 24576. With opacity 65534 the product of
    // the mask 32768 falls just short of 32768 and is cut to 32767.
    checkWorked({
        {{-2, -1, -1, -2}, 1, 1.0f, u8(0), u8(255), u16(32768), u16(32639)},
        {{-2, -1, -1, -2}, 2, 0.75f, u8(0), u8(255), u16(32768), u16(24672)},
        {{-2, -1, -1, -2}, 0, 0.75f, u8(0), u8(255), u16(32768), u16(24576)},
        {{-2, -1, -1, -2}, 0, kOp65534, u8(0), u8(255), u16(32768), u16(32767)},
        {{-2, -2, -2, -2}, 1, 1.0f, u16(0), u16(1), u16(32768), u16(1)},
        {{-2, -2, -2, -2}, 1, 1.0f, u16(0), u16(1), u16(32767), u16(0)},
        {{-2, -2, -2, -1}, 1, 1.0f, u16(100), u16(54321), u8(255), u16(54321)},
        {{-2, -3, -3, -1}, 1, 1.0f, fl(0.0f), fl(1.0f), u8(128), u16(32896)},
        {{-2, -3, -3, -1}, 0, kOp254, fl(0.0f), fl(1.0f), u8(128), u16(32639)},
        {{-2, -3, -3, -1}, 0, kOp254, fl(0.0f), fl(1.0f), u8(255), u16(254 * 257)},
        {{-2, -3, -3, -3}, 1, 1.0f, fl(0.0f), fl(1.0f), fl(0.5f), u16(32768)},
        {{-2, -2, -3, -1}, 1, 1.0f, u16(0), fl(1.0f), u8(255), u16(65535)},
        {{-2, -2, -3, -1}, 1, 1.0f, u16(0), fl(0.5f), u8(255), u16(32768)},
        {{-2, -2, -2, -3}, 1, 1.0f, u16(7), u16(40000), fl(1.0f), u16(40000)},
        // Paths in the 8-bit type give multiples of 257.
        {{-2, -1, -3, -1}, 1, 1.0f, u8(0), fl(0.5f), u8(255), u16(128 * 257)},
    });
}

TEST(Ipol3Worked, FloatOutput)
{
    const float k8 = TwoInput::kK8, k16 = TwoInput::kK16;
    // With float colours 0.21 and 0.83, mask 100 and opacity 128, the factor is 50. Path 2 blends
    // in float with 50 / 255 and gives 0.33157. Path 0 first rounds the colours to 54 and 212 in
    // the 8-bit unit, gets 21797 / 255 = 85 and returns 85 / 255 = 0.33333. A full-scale integer
    // result comes out as exactly 1.0f.
    checkWorked({
        {{-3, -3, -1, -2}, 1, 1.0f, fl(0.3f), u8(200), u16(32768), fl(138.0f * k8)},
        {{-3, -3, -1, -2}, 1, 1.0f, fl(0.3f), u8(200), u16(32768), fl(0.541176498f)},
        {{-3, -3, -1, -2}, 2, 0.75f, fl(0.3f), u8(200), u16(32768), fl(0.482352972f)},
        {{-3, -3, -1, -2}, 0, 0.75f, fl(0.3f), u8(200), u16(32768), fl(31563.0f * k16)},
        {{-3, -3, -1, -1}, 1, 1.0f, fl(0.5f), u8(9), u8(0), fl(0.501960814f)},
        {{-3, -1, -1, -1}, 1, 1.0f, u8(255), u8(255), u8(77), fl(1.0f)},
        {{-3, -1, -1, -1}, 0, 0.5f, u8(255), u8(255), u8(77), fl(1.0f)},
        {{-3, -1, -1, -1}, 2, 0.5f, u8(255), u8(255), u8(77), fl(1.0f)},
        {{-3, -2, -2, -2}, 0, 0.5f, u16(65535), u16(65535), u16(40000), fl(1.0f)},
        {{-3, -2, -2, -2}, 1, 1.0f, u16(65535), u16(65535), u16(40000), fl(1.0f)},
        {{-3, -3, -3, -1}, 2, 0.5f, fl(0.21f), fl(0.83f), u8(100), fl(0.331568629f)},
        {{-3, -3, -3, -1}, 0, 0.5f, fl(0.21f), fl(0.83f), u8(100), fl(0.333333343f)},
        {{-3, -3, -3, -1}, 1, 1.0f, fl(0.21f), fl(0.83f), u8(100), fl(0.453137249f)},
        {{-3, -3, -3, -3}, 0, 0.5f, fl(0.2f), fl(0.9f), fl(0.4f), fl(0.340000004f)},
        {{-3, -3, -3, -3}, 2, 0.5f, fl(0.2f), fl(0.9f), fl(0.4f), fl(0.340000004f)},
        {{-3, -3, -3, -3}, 1, 1.0f, fl(0.2f), fl(0.9f), fl(0.4f), fl(0.479999989f)},
        // A float pair type passes in2 through bit for bit at a full mask,
        // and in1 at a zero one.
        {{-3, -3, -3, -2}, 1, 1.0f, fl(0.3f), fl(0.123456f), u16(65535), fl(0.123456f)},
        {{-3, -3, -3, -2}, 1, 1.0f, fl(0.3f), fl(0.123456f), u16(0), fl(0.3f)},
    });
}

// At full opacity a uniform mask gives what path 1 gives for the same mask
// value, in every member.
TEST(Ipol3Process, UniformPathAtFullOpacityEqualsFullOpacityPath)
{
    KernelTest::SimdLevelScope scalar(0);
    // A fixed seed, so this test sees the same samples in every run.
    TwoInput::Gen gen(12345);
    for (const Codes& c : allMembers()) {
        SCOPED_TRACE(name(c));
        // The opacity is not set because a new processor starts at 1.0, which both paths accept.
        auto p = create(c);
        const int n = 200;
        Flat a(ChannelType(c.in1), n, 1), b(ChannelType(c.in2), n, 1), m(ChannelType(c.mask), n, 1);
        for (int i = 0; i < 20; ++i) {
            // One mask value fills the whole row, so the factor that path 1 takes per sample
            // equals the one that path 2 takes from the first. Multiplying by full opacity does
            // not change it: (m * 255 + 127) / 255 is m.
            const S m0 = gen.any(ChannelType(c.mask));
            for (int x = 0; x < n; ++x) {
                a.set(x, 0, gen.any(ChannelType(c.in1)));
                b.set(x, 0, gen.any(ChannelType(c.in2)));
                m.set(x, 0, m0);
            }
            // Path 2 is run even if m0 is 0 or full, where classify3 would ask for a copy, because
            // choosePath classifies with a mask value of its own.
            const Flat two = runRow(ipol(p), 2, c, a, b, m);
            const Flat one = runRow(ipol(p), 1, c, a, b, m);
            EXPECT_TRUE(TwoInput::sameFlat(two, one));
        }
    }
}

// ---------------------------------------------------------------------------
// Saturation: out-of-range and non-finite floats become 0 or full scale in
// every integer working type and integer output.

TEST(Ipol3Saturation, FloatOperandsSaturateInIntegerTypes)
{
    KernelTest::SimdLevelScope scalar(0);
    const float values[] = {1.002f, -0.01f, 1.00001f, 2.0f, kInf, -kInf, kNaN, 1.0f, 0.0f};
    // Read together with values by index: true where the float must end at full scale, false where
    // it must end at 0. NaN goes to 0.
    const bool high[] = {true, false, true, true, true, false, false, true, false};
    for (size_t i = 0; i < std::size(values); ++i) {
        const float x = values[i];
        SCOPED_TRACE(testing::Message() << "value " << x);
        const S full8 = u8(high[i] ? 255 : 0), full16 = u16(high[i] ? 65535 : 0);
        // In every row x either has the whole weight or is the mask between 0 and full scale, so
        // the result can be stated as one end of the range without further arithmetic.
        checkWorked({
            // in1 through the 8-bit and the 16-bit pair type (mask 0).
            {{-1, -3, -1, -1}, 1, 1.0f, fl(x), u8(99), u8(0), full8},
            {{-2, -3, -1, -1}, 1, 1.0f, fl(x), u8(99), u8(0), u16(high[i] ? 65535 : 0)},
            {{-2, -3, -2, -2}, 1, 1.0f, fl(x), u16(99), u16(0), full16},
            // in2 through the 16-bit opacity unit (path 0, t full).
            {{-1, -1, -3, -2}, 0, 1.0f, u8(10), fl(x), u16(65535), u8(high[i] ? 255 : 0)},
            {{-2, -1, -3, -2}, 0, 1.0f, u8(10), fl(x), u16(65535), full16},
            // The mask as a factor: full mask gives in2, none in1.
            {{-1, -1, -1, -3}, 1, 1.0f, u8(0), u8(255), fl(x), full8},
            {{-2, -2, -2, -3}, 1, 1.0f, u16(0), u16(65535), fl(x), full16},
            {{-2, -2, -2, -3}, 0, 1.0f, u16(0), u16(65535), fl(x), full16},
            // A float result stored in an integer output.
            {{-1, -3, -3, -3}, 1, 1.0f, fl(x), fl(0.5f), fl(0.0f), full8},
            {{-2, -3, -3, -3}, 1, 1.0f, fl(x), fl(0.5f), fl(0.0f), full16},
            {{-2, -3, -3, -1}, 1, 1.0f, fl(x), fl(0.5f), u8(0), full16},
        });
    }
}

// Float outputs are never clamped.
TEST(Ipol3Saturation, FloatOutputKeepsOutOfRangeValues)
{
    // This needs two float colours and a path in the float pair type. With mask 0 the sum is 1 *
    // 2.0 + 0 * 0.5 = 2.0. In an integer working type the value would be saturated before the
    // blend, even for a float output.
    checkWorked({
        {{-3, -3, -3, -3}, 1, 1.0f, fl(2.0f), fl(0.5f), fl(0.0f), fl(2.0f)},
        {{-3, -3, -3, -3}, 1, 1.0f, fl(-0.01f), fl(0.5f), fl(0.0f), fl(-0.01f)},
        {{-3, -3, -3, -1}, 1, 1.0f, fl(kNaN), fl(0.5f), u8(0), fl(kNaN)},
    });
}

// ---------------------------------------------------------------------------
// Every member, every path, against the model.

S edgeValue(std::mt19937& rng, int type)
{
    static const uint32_t e8[] = {0, 1, 2, 127, 128, 129, 254, 255};
    // The pairs 129, 130 and 386, 387 lie on either side of a step when narrowed to 8 bits: 386
    // gives 513 / 257 = 1 and 387 gives 514 / 257 = 2.
    static const uint32_t e16[] = {0,     1,     127,   128,   129,   130,   256,   257,
                                   386,   387,   32767, 32768, 65407, 65408, 65534, 65535};
    // Besides the range limits and non-finite values, the list has the half steps of both integer
    // scales, where the smallest rounding difference changes the result.
    static const float ef[] = {0.0f,
                               -0.0f,
                               1.0f,
                               0.5f,
                               0.25f,
                               1e-6f,
                               0.5f / 255.0f,
                               0.5f / 65535.0f,
                               opacityJustBelowHalfStep(),
                               std::nextafter(1.0f, 0.0f),
                               1.002f,
                               -0.01f,
                               1.00001f,
                               2.0f,
                               kInf,
                               -kInf,
                               kNaN,
                               1.5f,
                               -0.25f};
    if (type == -1)
        return u8(e8[rng() % std::size(e8)]);
    if (type == -2)
        return u16(e16[rng() % std::size(e16)]);
    return fl(ef[rng() % std::size(ef)]);
}

S randomValue(std::mt19937& rng, int type)
{
    // About a quarter of the samples are edge values; the rest are spread evenly over the range of
    // the type.
    if ((rng() & 3u) == 0)
        return edgeValue(rng, type);
    if (type == -1)
        return u8(rng() & 0xffu);
    if (type == -2)
        return u16(rng() & 0xffffu);
    return fl(float(std::uniform_real_distribution<double>(0.0, 1.0)(rng)));
}

TEST(Ipol3Model, EveryMemberEveryPathAgreesOnRandomAndEdgeValues)
{
    KernelTest::SimdLevelScope scalar(0);
    const uint32_t seed = envSeed("IPOL3_SEED");
    // Printed and recorded so that a failing run can be repeated by setting the variable to this
    // number.
    std::cout << "IPOL3_SEED=" << seed << "\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(seed);
    // Mixes values at, just below and beyond full opacity, with 0, a negative value and NaN. Four
    // random opacities per member are added further down, drawn from the same generator as the
    // samples.
    const float opacities[] = {1.0f, 0.0f, 0.5f, 0.999f, 0.75f, 1.0f / 255.0f, kOp254, kOp65534, 1.5f, -0.2f, kNaN};
    // An odd length that is no multiple of a power of two above 1, so a loop that handles several
    // samples at a time would have a remainder to deal with.
    const int n = 509;
    for (const Codes& c : allMembers()) {
        SCOPED_TRACE(testing::Message() << name(c) << " seed " << seed);
        auto p = create(c);
        Ipol3Processing& q = ipol(p);
        std::vector<float> ops(std::begin(opacities), std::end(opacities));
        for (int i = 0; i < 4; ++i)
            ops.push_back(float(std::uniform_real_distribution<double>(0.0, 1.0)(rng)));
        for (float x : ops) {
            p->setParameter(x);
            const S op = opacityOf(q);
            // Stops the test on a difference, because the model's results below are computed from
            // this opacity.
            ASSERT_TRUE(TwoInput::sameSample(op, Ipol3Model::scaledOpacity(Ipol3Model::unitType(c), x)));
            for (int path : {0, 1, 2}) {
                // These combinations cannot be reached: classify3 does not choose path 1 below
                // full opacity or path 2 at opacity 0, and choosePath would fail. Path 0 runs with
                // all the opacities, 0 and full included.
                if ((path == 1 && !Ipol3Model::isFull(op)) || (path == 2 && TwoInput::isZero(op)))
                    continue;
                // The samples are drawn anew for each path, so the sequence of random numbers
                // depends on which paths are skipped.
                Flat a(ChannelType(c.in1), n, 1), b(ChannelType(c.in2), n, 1), m(ChannelType(c.mask), n, 1);
                for (int i = 0; i < n; ++i) {
                    a.set(i, 0, randomValue(rng, c.in1));
                    b.set(i, 0, randomValue(rng, c.in2));
                    m.set(i, 0, randomValue(rng, c.mask));
                }
                const Flat out = runRow(q, path, c, a, b, m);
                int bad = 0;
                for (int i = 0; i < n; ++i) {
                    // On path 2 the model gets the first mask sample for all positions, although
                    // the row holds different ones, so a processor that read the mask per sample
                    // would be noticed.
                    const S want = Ipol3Model::pathResult(path, c, a.get(i, 0), b.get(i, 0),
                                                          path == 2 ? m.get(0, 0) : m.get(i, 0), op);
                    // The counter goes up for every mismatch but just the first three are
                    // described, which keeps the log short while the final check still shows the
                    // total.
                    if (!TwoInput::sameSample(out.get(i, 0), want) && ++bad <= 3)
                        ADD_FAILURE() << "path " << path << " opacity " << x << ": in1 " << TwoInput::str(a.get(i, 0))
                                      << " in2 " << TwoInput::str(b.get(i, 0)) << " mask "
                                      << TwoInput::str(m.get(path == 2 ? 0 : i, 0)) << " gave "
                                      << TwoInput::str(out.get(i, 0)) << ", want " << TwoInput::str(want);
                }
                EXPECT_EQ(bad, 0) << "path " << path << " opacity " << x;
            }
        }
    }
}

} // namespace
