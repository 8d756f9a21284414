// The HSL processor: B from the x3 plane mixed by the frame (worked values
// over the output and input types, B taken unchanged under invert_ and
// outside [0, 1], the order of its addend), a double-precision model over all
// 81 members (random samples, and the all-pairs fixture with a B plane),
// classify5, getArgType, the factory's fatal, critical and good cases, and
// runs through applyProcessing5 composited in place.

#include "datastorage/kernels/combiner/DataProcessingHSL_impl.h"

#include "datastorage/base/SimdLevel.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/processing/ProcessingDriver.h"

#include "DataStorageTestSupport.h"
#include "kernels/combiner/blendmodes_model.h"
#include "kernels/combiner/combiner_cells.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace CombinerTest;
using DataStorageTest::CriticalLog;

namespace {

// NaN compares unequal even to itself, so a check on a NaN result below has to use std::isnan. It
// is fed in as B, as the opacity and as a uniform alpha.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Only four of the six codes vary here. x1's code is passed twice because the factory insists that
// a1 has x1's type, and x3 is fixed to F because B must be float. The result is null when the
// factory rejects a code, so callers assert it before use.
BaseDataProcessing::ptr_t hsl(int out, int x1, int x2, int a2)
{
    return createDataProcessingHSL(ChannelType(out), ChannelType(x1), ChannelType(x1), ChannelType(x2),
                                   ChannelType(a2), ChannelType(F));
}

// Full scale of a channel type, used both to normalise samples to [0, 1] and to bound the random
// draws. Any code other than U8 and U16 falls through to 1.0.
double typeMax(int t)
{
    return t == U8 ? 255.0 : t == U16 ? 65535.0 : 1.0;
}

// ---------------------------------------------------------------------------
// Values

TEST(CombinerHSL, WorkedValues)
{
    // Sample values are in the units of their own type, and a1 has no code of its own because it
    // shares x1's. Worked through for 200, 128, 50, 128 with B 0.6: Da = Sa = 0.502, the union
    // alpha is 0.752, and the sum 0.196 + 0.049 + 0.151 = 0.396 over 0.752 is 0.527, or 134 of
    // 255. Under invert_ the two colours and the result are complemented but B is not: at opacity
    // 0.5, 0.5 * 0.216 + 0.5 * 0.6 = 0.408, and 1 - 0.408 is 151 of 255.
    const struct {
        int out, x1, x2, a2;
        double vx1, va1, vx2, va2;
        float b;
        float opacity;
        bool invert;
        double expected;
    } cases[] = {
        // Full alphas give B.
        {U8, U8, U8, U8, 200, 255, 50, 255, 0.6f, 1, false, 153},
        {U8, U8, U8, U8, 200, 255, 50, 255, 1.0f, 1, false, 255},
        {U8, U8, U8, U8, 200, 255, 50, 255, 0.0f, 1, false, 0},
        {U8, U8, U8, U8, 200, 255, 50, 255, 0.5f, 1, false, 128},
        {U8, U8, U8, U8, 200, 128, 50, 128, 0.6f, 1, false, 134},
        // A transparent backdrop shows the layer whatever B; a transparent
        // layer leaves the backdrop.
        {U8, U8, U8, U8, 200, 0, 50, 255, 0.6f, 1, false, 50},
        {U8, U8, U8, U8, 200, 0, 50, 255, 0.1f, 1, false, 50},
        {U8, U8, U8, U8, 200, 255, 50, 0, 0.6f, 1, false, 200},
        {U8, U8, U8, U8, 200, 0, 50, 0, 0.6f, 1, false, 200},
        // Opacity and invert_: B is taken unchanged in the complemented space.
        {U8, U8, U8, U8, 200, 255, 50, 255, 0.6f, 0.5f, false, 177},
        {U8, U8, U8, U8, 200, 255, 50, 255, 0.6f, 0.5f, true, 151},
        {U8, U8, U8, U8, 200, 255, 50, 255, 0.6f, 1, true, 102},
        // The frame's worked case.
        {U8, U8, U8, U8, 200, 128, 50, 255, 0.6f, 1, false, 102},
        {U16, U8, U8, U8, 200, 128, 50, 255, 0.6f, 1, true, 19558},
        {F, U8, U8, U8, 200, 128, 50, 255, 0.6f, 0.5f, false, floatOfBits(0x3f0714c9)},
        // 16-bit and float.
        {U16, U16, U16, U16, 51400, 65535, 12850, 65535, 0.6f, 1, false, 39321},
        {U16, U16, U16, U16, 51400, 32768, 12850, 65535, 0.25f, 1, false, 14617},
        {F, F, F, F, 0.8, 1.0, 0.2, 1.0, 0.6f, 1, false, 0.6f},
        {F, F, F, F, 0.8, 0.5, 0.2, 1.0, 0.6f, 1, false, 0.4f},
        // Mixed: 16-bit backdrop, float layer colour, 8-bit layer alpha.
        {U8, U16, F, U8, 51400, 65535, 0.2, 255, 0.6f, 1, false, 153},
        {U8, U16, F, U8, 32768, 0, 0.2, 0, 0.6f, 1, false, 127},
        // The addend is (B Da) Sa: B (Da Sa) would give 0x3df283aa.
        {F, U8, U8, U8, 100, 1, 30, 243, 0.3f, 1, false, floatOfBits(0x3df283a9)},
        // B is taken as it is, outside [0, 1] too, and not complemented under
        // invert_; integer results saturate (NaN gives 0).
        {F, F, F, F, 0.2, 0.5, 0.4, 0.5, 1.5f, 1, false, 0.699999988079071},
        {F, F, F, F, 0.2, 0.5, 0.4, 0.5, -0.25f, 1, false, 0.11666667461395264},
        {F, F, F, F, 0.2, 0.5, 0.4, 0.5, 1.5f, 1, true, 0.03333330154418945},
        {F, F, F, F, 0.2, 0.5, 0.4, 0.5, -0.25f, 1, true, 0.6166666746139526},
        {U8, U8, U8, U8, 200, 255, 50, 255, 1.5f, 1, false, 255},
        {U8, U8, U8, U8, 200, 255, 50, 255, -0.5f, 1, false, 0},
        {U8, U8, U8, U8, 200, 255, 50, 255, -0.5f, 1, true, 255},
        {U16, U8, U8, U8, 200, 128, 50, 128, kNaN, 1, false, 0},
        {U16, U8, U8, U8, 200, 128, 50, 128, kNaN, 1, true, 65535},
        // A NaN opacity counts as 0: the backdrop stays.
        {U8, U8, U8, U8, 200, 255, 50, 255, 0.6f, kNaN, false, 200},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The index is the only thing that tells one row from another in a failure message.
        SCOPED_TRACE("case " + std::to_string(i));
        auto p = hsl(c.out, c.x1, c.x2, c.a2);
        ASSERT_TRUE(p);
        p->setParameter(c.opacity);
        p->setInvert(c.invert);
        // The type of a1 is given as c.x1, in line with the pairing that hsl() builds.
        expectSample(one5(*p, {c.x1, c.vx1}, {c.x1, c.va1}, {c.x2, c.vx2}, {c.a2, c.va2}, c.b), c.out, c.expected);
    }
    // A NaN B in a float output stays NaN, either way of invert_.
    auto p = hsl(F, F, F, F);
    // Both colours and alphas are ordinary here, so a NaN in the result can only have come from B.
    for (const bool invert : {false, true}) {
        p->setInvert(invert);
        EXPECT_TRUE(std::isnan(one5(*p, {F, 0.2}, {F, 0.5}, {F, 0.4}, {F, 0.5}, kNaN).asFloat()));
    }
}

// The per-sample formula in double precision, over every member and random
// samples: integers within one step, floats within 1e-5.
TEST(CombinerHSL, EveryMemberFollowsTheFormula)
{
    // The seed is fixed, so a failing sample comes up again on the next run.
    std::mt19937 rng(20);
    // Floats are k / 2^24 with k from 0 to 2^24 inclusive, so both 0 and 1 can occur and each
    // value is exact in a float. Integers cover 0 to the type's maximum inclusive, hence the + 1
    // before the remainder.
    auto draw = [&](int type) -> double {
        if (type == F)
            return double(rng() % 16777217u) / 16777216.0;
        return double(rng() % (unsigned(typeMax(type)) + 1u));
    };
    const int codes[3] = {U8, U16, F};
    // Three codes in four places give the 81 members, since a1 follows x1 and x3 is fixed.
    for (int out : codes)
        for (int x1 : codes)
            for (int x2 : codes)
                for (int a2 : codes) {
                    SCOPED_TRACE(std::string(typeName(out)) + " " + typeName(x1) + " " + typeName(x2) + " " +
                                 typeName(a2));
                    auto p = hsl(out, x1, x2, a2);
                    ASSERT_TRUE(p);
                    // 1.0 and 0.7 are both needed because the processor has separate loops for
                    // opacity 1, where Sa is not multiplied.
                    for (float opacity : {1.0f, 0.7f}) {
                        p->setParameter(opacity);
                        for (int k = 0; k < 300; ++k) {
                            // Every fourth sample has a transparent side.
                            const double vx1 = draw(x1), vx2 = draw(x2);
                            // With k % 4 == 1 the backdrop is transparent and with k % 4 == 2 the
                            // layer is. The two are not forced to 0 in the same sample, so a zero
                            // union alpha comes up here only by chance.
                            const double va1 = k % 4 == 1 ? 0.0 : draw(x1);
                            const double va2 = k % 4 == 2 ? 0.0 : draw(a2);
                            // B stays within [0, 1] here, which keeps the model below free of
                            // saturation.
                            const float b = float(draw(F));
                            // The opacity scales the layer's alpha alone. Each alpha is normalised
                            // by its own type, a1's being x1's.
                            const double da = va1 / typeMax(x1), sa = va2 / typeMax(a2) * opacity;
                            const double cb = vx1 / typeMax(x1), cs = vx2 / typeMax(x2);
                            // Union of the two coverages: 0.5 and 0.5 give 0.75.
                            const double ao = da + sa - da * sa;
                            // The three weights (1 - Sa) Da, (1 - Da) Sa and Sa Da add up to ao,
                            // so the quotient is a weighted mean of cb, cs and B: with both alphas
                            // 0.5, each weighs 0.25 of 0.75. The min therefore only trims rounding
                            // above 1. When ao is 0 the division would be 0 / 0, and the backdrop
                            // colour is the result instead.
                            const double q = ao == 0.0 ? cb
                                                       : std::min(1.0, ((1 - sa) * da * cb + (1 - da) * sa * cs +
                                                                        sa * da * double(b)) /
                                                                           ao);
                            // The result is read in the output type's units, which is why the
                            // integer check scales q by typeMax(out) first.
                            const double got = one5(*p, {x1, vx1}, {x1, va1}, {x2, vx2}, {a2, va2}, b).get(out);
                            if (out == F)
                                ASSERT_NEAR(got, q, 1e-5) << vx1 << " " << va1 << " " << vx2 << " " << va2 << " " << b;
                            else
                                ASSERT_NEAR(got, q * typeMax(out), 1.0)
                                    << vx1 << " " << va1 << " " << vx2 << " " << va2 << " " << b;
                        }
                    }
                }
}

// Every member on the all-pairs fixture of the blend-mode tests, with a B
// plane of its own (a third diagonal pattern of the 256 levels), through
// applyProcessing5, against the closed formula with that B: integers within
// one step, floats within 2.5 ulp of 1.0 (beyond 2 ulp counted). Each type
// set with one alpha kind and one opacity in turn; the sets of one input
// type with every kind, both opacities and invert_ (B unchanged under it).
TEST(CombinerHSL, EveryMemberFollowsTheClosedFormulaOnAllPairs)
{
    using namespace BlendModes;
    // 3 is odd, so each row runs through all 256 levels once before the pattern wraps, and
    // likewise each column with 17. For example (0, 0) has level 5, (1, 0) level 8, and (84, 0)
    // wraps from 257 to level 1.
    const Plane bPlane = makePlane(F, 256, 256, [](int x, int y) { return levelSample(F, (x * 3 + y * 17 + 5) & 255); });
    // B does not depend on the type set, so one channel serves every run.
    const DataChannel x3 = channelOf(bPlane);
    // Runs one processor over whole planes and returns the output as doubles, row by row. The
    // channels are locals that the driver gets by address, so they have to stay alive until
    // applyProcessing5 has returned.
    auto run = [&](BaseDataProcessing& p, int out, const Plane& x1, const Plane& a1, const Plane& x2,
                   const Plane& a2) {
        const DataChannel cx1 = channelOf(x1), ca1 = channelOf(a1), cx2 = channelOf(x2), ca2 = channelOf(a2);
        // Each run gets an output channel of its own, so nothing can carry over from the run
        // before.
        DataChannel o(cx1.size(), ChannelType(out));
        sProcessingTarget target;
        target.channel = &o;
        // The region has to cover the full plane, because every output sample is compared
        // afterwards.
        target.region.add(IRect(0, 0, x1.w, x1.h));
        applyProcessing5(p, target, {&cx1, {0, 0}}, {&ca1, {0, 0}}, {&cx2, {0, 0}}, {&ca2, {0, 0}}, {&x3, {0, 0}});
        return readPlane(o);
    };
    // One tally gathers all type sets, so the limits checked at the end apply to the whole test
    // and not to each set.
    FormulaTally tally;
    const int codes[3] = {U8, U16, F};
    // Number of the type set, which picks the one alpha kind and opacity that a mixed set is run
    // with.
    int index = 0;
    for (int out : codes)
        for (int x1t : codes)
            for (int x2t : codes)
                for (int a2t : codes) {
                    // Only the inputs are compared. The output type may differ, so 9 of the 81
                    // sets count as one type and get the full range of kinds, opacities and
                    // invert_.
                    const bool oneType = x1t == x2t && x2t == a2t;
                    const Plane x1 = allPairsBackdrop(x1t), x2 = allPairsLayer(x2t);
                    for (int kind = AlphaOpaque; kind <= AlphaRamp; ++kind) {
                        // Neighbouring mixed sets take different alpha kinds, so the kinds are
                        // spread over the sets without running each of them on every set.
                        if (!oneType && kind != index % 3)
                            continue;
                        // The backdrop's alpha plane is made in x1's type, as the pairing rule of
                        // the factory demands.
                        const Plane a1 = allPairsAlpha(x1t, kind, false), a2 = allPairsAlpha(a2t, kind, true);
                        for (const float opacity : {1.0f, 0.6f})
                            for (const bool invert : {false, true}) {
                                // The opacity changes only every third set, so it does not move in
                                // step with the alpha kind: sets 0 to 2 run at 1.0, sets 3 to 5 at
                                // 0.6. For set 4, index / 3 is 1, which is odd, so 1.0 is skipped
                                // and 0.6 is run. Mixed sets are not run inverted.
                                if (!oneType && ((opacity == 1.0f) != ((index / 3) % 2 == 0) || invert))
                                    continue;
                                auto p = hsl(out, x1t, x2t, a2t);
                                ASSERT_TRUE(p);
                                p->setParameter(opacity);
                                p->setInvert(invert);
                                // The result has 256 samples a row, which the index y * 256 + x
                                // below relies on.
                                const std::vector<double> got = run(*p, out, x1, a1, x2, a2);
                                for (int y = 0; y < 256; ++y)
                                    for (int x = 0; x < 256; ++x) {
                                        const double b = bPlane.at(x, y);
                                        // The closed formula takes a blend function of the two
                                        // colours. HSL has B ready made, so the function ignores
                                        // both arguments and returns the sample of the B plane.
                                        const double want = closedFormulaSample(
                                            out, x1t, x2t, a2t, x1.at(x, y), a1.at(x, y), x2.at(x, y), a2.at(x, y),
                                            opacity, invert, [b](double, double) { return b; });
                                        const double g = got[size_t(y) * 256 + size_t(x)];
                                        // The message goes in as a callable, so its text is built
                                        // only if it is called and not for each of the 65536
                                        // samples of a run.
                                        tally.add(out, g, want, [&] {
                                            std::ostringstream os;
                                            os.precision(10);
                                            // The text names the type set, alpha kind, opacity,
                                            // inversion and position, which is enough to repeat
                                            // one sample by hand with one5.
                                            os << typeName(out) << " " << typeName(x1t) << " " << typeName(x2t)
                                               << " " << typeName(a2t) << " alphas " << kind << " opacity "
                                               << opacity << (invert ? " inverted" : "") << " at (" << x << ", "
                                               << y << "): " << g << ", the formula " << want;
                                            return os.str();
                                        });
                                    }
                            }
                    }
                    ++index;
                }
    EXPECT_EQ(tally.bad, 0) << tally.bad << " of " << tally.checked << " off; first: " << tally.first;
    // A few float results may lie between 2 and 2.5 ulp of 1.0. The cap of 64 is for all sets
    // together and catches a general loss of precision that the per-sample limit would let
    // through.
    EXPECT_LE(tally.beyondTwoUlp, 64);
    // Printed on success too, so a drift in rounding can be seen before it reaches a limit.
    std::printf("HSL: %ld samples, %ld integer results one step off, %ld float results beyond 2 ulp of 1.0, "
                "float error up to %.2f ulp of 1.0\n",
                tally.checked, tally.offByOne, tally.beyondTwoUlp, tally.worstUlp);
}

// The opacity-1 loops (Sa not multiplied) against the general loops run at
// opacity 1, bit for bit, B outside [0, 1] now and then.
template <int Out, int X1, int X2, int A2>
void opacityOneLoops()
{
    // The seed depends on the four codes, so each instantiation gets data of its own. The codes
    // are negative and the sum can fall below zero (F, F, F, F gives 40 - 48 = -8), where the cast
    // to unsigned wraps to a valid seed.
    std::mt19937 rng(unsigned(40 + Out * 7 + X1 * 5 + X2 * 3 + A2));
    // Fills one sample of whatever type v points to. An alpha is forced to 0 wherever i is a
    // multiple of 7, so the transparent cases occur in every type, also in float and 16-bit where
    // a random 0 would be rare.
    auto draw = [&](auto* v, int type, bool alpha, int i) {
        using T = std::remove_pointer_t<decltype(v)>;
        if (alpha && i % 7 == 0)
            *v = T(0);
        else if (type == F)
            *v = T(double(rng() % 16777217u) / 16777216.0);
        else
            *v = T(rng() % (unsigned(typeMax(type)) + 1u));
    };
    const int n = 4096;
    std::vector<SampleOf<X1>> x1(n), a1(n);
    std::vector<SampleOf<X2>> x2(n);
    std::vector<SampleOf<A2>> a2(n);
    std::vector<float> b(n);
    for (int i = 0; i < n; ++i) {
        draw(&x1[size_t(i)], X1, false, i);
        // The shifts 3 and 5 keep the forced zeros apart: a1 is 0 at i = 4, 11, 18 and a2 at i =
        // 2, 9, 16, so each side is transparent while the other usually is not.
        draw(&a1[size_t(i)], X1, true, i + 3);
        draw(&x2[size_t(i)], X2, false, i);
        draw(&a2[size_t(i)], A2, true, i + 5);
        // rng() % 3001 gives 0 to 3000, so B runs from -0.25 to 1.25 and leaves [0, 1] at both
        // ends.
        b[size_t(i)] = float(rng() % 3001u) / 2000.0f - 0.25f;
    }
    // The opacity is not set, because a new processor starts at 1, the value that selects the
    // loops under test.
    auto p = hsl(Out, X1, X2, A2);
    for (const bool invert : {false, true}) {
        p->setInvert(invert);
        std::vector<SampleOf<Out>> fast(n), general(n);
        // The loops: at the rows' level a width of 4096 takes the SSE2 rows
        // (test_hslrows.cpp).
        Testing::overrideSimdLevel(0);
        // All samples go through as a single row of n, the same shape the general loop gets below.
        p->process5(fast.data(), x1.data(), a1.data(), x2.data(), a2.data(), b.data(), ISize(n, 1), 0);
        // The override goes back straight after the one call it is meant for, so it does not stay
        // on for the code that runs next.
        Testing::overrideSimdLevel(-1);
        // The inversion is a template argument of combinerLoop, so the run-time flag has to choose
        // between two instantiations.
        if (invert)
            CombinerDetail::combinerLoop<internalFuncHSL, Out, X1, X2, A2, true, true, true>(
                ISize(n, 1), 1.0f, general.data(), x1.data(), a1.data(), x2.data(), a2.data(), b.data());
        else
            CombinerDetail::combinerLoop<internalFuncHSL, Out, X1, X2, A2, true, false, true>(
                ISize(n, 1), 1.0f, general.data(), x1.data(), a1.data(), x2.data(), a2.data(), b.data());
        // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different, and
        // equal NaN patterns count as equal.
        EXPECT_EQ(0, std::memcmp(fast.data(), general.data(), sizeof(SampleOf<Out>) * size_t(n)))
            << typeName(Out) << " " << typeName(X1) << " " << typeName(X2) << " " << typeName(A2)
            << (invert ? " inverted" : "");
    }
}

// The codes are template arguments, so the sets are listed by hand: one all 8-bit, one all float,
// and two mixed ones that between them change the type of every input and of the output.
TEST(CombinerHSL, OpacityOneLoopsEqualTheGeneralLoopsAtOpacityOne)
{
    opacityOneLoops<U8, U8, U8, U8>();
    opacityOneLoops<U16, U8, F, U16>();
    opacityOneLoops<F, F, F, F>();
    opacityOneLoops<F, U16, U8, F>();
}

// ---------------------------------------------------------------------------
// classify5 and getArgType

TEST(CombinerHSL, Classify5)
{
    // The alpha types differ on purpose, 8-bit for a1 and float for a2, so a zero test that used
    // one type for both would misread one of the pointers.
    DataProcessingHSL<U8, U8, U8, U8, F, F> p;
    const uint8_t v8 = 9, z8 = 0;
    const float z = 0.0f, nz = -0.0f, nan = kNaN, half = 0.5f;
    // A pointer stands for an input that is uniform over the block and points at its value; null
    // means the input varies. Two zero alphas are enough for Classify_Input1 even with the colours
    // and B varying, while Classify_Uniform needs all five pointers.
    const struct {
        const void *x1, *a1, *x2, *a2, *x3;
        int expected;
    } cases[] = {
        {nullptr, &z8, nullptr, &z, nullptr, Classify_Input1}, // both alphas uniformly 0: x1
        {nullptr, &z8, nullptr, &nz, nullptr, Classify_Input1}, // -0.0 counts as 0
        {nullptr, &z8, nullptr, &nan, nullptr, Classify_Process}, // NaN does not
        {nullptr, &z8, nullptr, nullptr, nullptr, Classify_Process}, // a1 alone
        {nullptr, nullptr, nullptr, &z, nullptr, Classify_Process}, // a2 alone
        {&v8, &z8, &v8, &half, &half, Classify_Uniform},         // five uniform
        {&v8, &v8, &v8, &half, nullptr, Classify_Process},
        {&v8, &v8, &v8, &z, &half, Classify_Uniform},
        {nullptr, nullptr, nullptr, nullptr, nullptr, Classify_Process},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        // The processor is shared by all rows and the inner loop leaves its opacity at NaN, so 1
        // has to be set again for each row.
        p.setParameter(1.0f);
        EXPECT_EQ(p.classify5(c.x1, c.a1, c.x2, c.a2, c.x3), c.expected);
        // With opacity 0 or NaN the layer adds nothing, so the backdrop is chosen whatever the
        // pointers say, even when all five are null. alwaysClassify has to be true then, whereas
        // it is false at opacity 1.
        for (float zero : {0.0f, kNaN}) {
            p.setParameter(zero);
            EXPECT_TRUE(p.alwaysClassify());
            EXPECT_EQ(p.classify5(c.x1, c.a1, c.x2, c.a2, c.x3), Classify_Input1);
        }
    }
    // The zero test follows each alpha's own type; a float x1 is not copied
    // (under invert_ the loops give 1 - (1 - x1)), nor an x1 of another type
    // than the output.
    DataProcessingHSL<U16, U16, U16, U8, F, F> r;
    // 16-bit values for the alphas of the processors below, each of which places its types
    // differently.
    const uint16_t z16 = 0, one16 = 1;
    EXPECT_EQ(r.classify5(nullptr, &z16, nullptr, &nz, nullptr), Classify_Input1);
    DataProcessingHSL<U8, F, F, U8, U16, F> q;
    const float fz = -0.0f;
    // Both alphas are 0 here, so it is the float x1 alone that rules out Classify_Input1.
    EXPECT_EQ(q.classify5(nullptr, &fz, nullptr, &z16, nullptr), Classify_Process);
    EXPECT_EQ(q.classify5(nullptr, &fz, nullptr, &one16, nullptr), Classify_Process);
    DataProcessingHSL<U16, U8, U8, U8, U16, F> o;
    // x1 is 8-bit and the output 16-bit, so x1's sample cannot stand in for the result without a
    // conversion, and the block is processed although both alphas are 0.
    EXPECT_EQ(o.classify5(nullptr, &z8, nullptr, &z16, nullptr), Classify_Process);
}

// The index order is out, x1, a1, x2, a2, x3, the order of the factory's arguments. x2 and a2 have
// different codes here, so swapping those two would show.
TEST(CombinerHSL, GetArgTypeNamesSixCodes)
{
    auto p = createDataProcessingHSL(ChannelType(-2), ChannelType(-1), ChannelType(-1), ChannelType(-2),
                                     ChannelType(-3), ChannelType(-3));
    ASSERT_TRUE(p);
    const int expected[6] = {-2, -1, -1, -2, -3, -3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(int(p->getArgType(i)), expected[i]) << i;
    // Anything outside 0 to 5 gives 0, which is none of the three codes. INT_MIN checks that a
    // negative index is not used for a lookup.
    for (int i : {6, 7, -1, INT_MIN})
        EXPECT_EQ(int(p->getArgType(i)), 0) << i;
}

// ---------------------------------------------------------------------------
// Factory

TEST(CombinerHSLFactory, EveryCodeSetBuildsItsMember)
{
    const int codes[3] = {U8, U16, F};
    for (int out : codes)
        for (int x1 : codes)
            for (int x2 : codes)
                for (int a2 : codes) {
                    auto p = hsl(out, x1, x2, a2);
                    ASSERT_TRUE(p);
                    // The caller gets the only reference, so dropping the pointer frees the
                    // processor.
                    EXPECT_EQ(p->refCount(), 1);
                    const int expected[6] = {out, x1, x1, x2, a2, F};
                    for (int i = 0; i < 6; ++i)
                        EXPECT_EQ(int(p->getArgType(i)), expected[i]);
                    EXPECT_EQ(p->parameter(), 1.0f);
                    EXPECT_FALSE(p->invert());
                    // The cast to a reference throws if the member does not derive from
                    // CombinerProcessing, so this line checks the base class as well as the
                    // opacity.
                    EXPECT_EQ(dynamic_cast<CombinerProcessing&>(*p).opacity(), 1.0f);
                    EXPECT_FALSE(p->alwaysClassify());
                }
    auto p = createDataProcessingHSL(ChannelType(-2), ChannelType(-3), ChannelType(-3), ChannelType(-1),
                                     ChannelType(-2), ChannelType(-3));
    using Member = DataProcessingHSL<-2, -3, -3, -1, -2, -3>;
    // Checks the exact template instance, with all six codes in order, where getArgType would only
    // show what the object reports about itself.
    EXPECT_NE(dynamic_cast<Member*>(p.get()), nullptr);
    EXPECT_EQ(p->refCount(), 1);
}

TEST(CombinerHSLFactoryDeathTest, PairingFaultsAreFatalA1First)
{
    // In this style the death test starts the test program anew for each statement instead of
    // carrying on in a forked copy, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Takes all six codes freely, because hsl() always pairs a1 with x1 and sets x3 to F and so
    // cannot produce these faults.
    auto make = [](int out, int x1, int a1, int x2, int a2, int x3) {
        createDataProcessingHSL(ChannelType(out), ChannelType(x1), ChannelType(a1), ChannelType(x2), ChannelType(a2),
                                ChannelType(x3));
    };
    EXPECT_DEATH(make(-1, -1, -2, -1, -1, -3), "Assert a1 channelType same as x1 channelType");
    EXPECT_DEATH(make(-1, -1, -1, -1, -1, -1), "Assert x3 channelType is ChannelType_Float");
    EXPECT_DEATH(make(-3, -3, -3, -3, -3, -1), "Assert x3 channelType is ChannelType_Float");
    // Both pairings are wrong here, and the message shows that a1 is checked before x3.
    EXPECT_DEATH(make(-1, -2, -1, -1, -1, -1), "Assert a1 channelType same as x1 channelType");
    // Before the codes are looked at otherwise.
    EXPECT_DEATH(make(5, -4, -4, 7, 9, -1), "Assert x3 channelType is ChannelType_Float");
    // The same order holds when the other codes are unsupported as well.
    EXPECT_DEATH(make(5, -4, -3, 7, 9, 0), "Assert a1 channelType same as x1 channelType");
}

TEST(CombinerHSLFactory, UnsupportedCodesGiveNullAndNameOutX1X2)
{
    // a2 is checked but not named: in the second row the fault is a2 = -4, yet the message lists
    // the three good codes -1, -1, -1.
    const struct {
        int out, x1, x2, a2;
        const char* text;
    } cases[] = {
        {-4, -1, -1, -1, "( -4, -1, -1 ) unsupported parameters type"},
        {-1, -1, -1, -4, "( -1, -1, -1 ) unsupported parameters type"},
        {-1, -4, -1, -1, "( -1, -4, -1 ) unsupported parameters type"},
        {-2, -3, 0, -3, "( -2, -3, 0 ) unsupported parameters type"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // The log is made inside the loop, so the count of one message below is for this row
        // alone.
        CriticalLog log("lib.ds");
        EXPECT_FALSE(hsl(k.out, k.x1, k.x2, k.a2));
        ASSERT_EQ(CriticalLog::texts().size(), 1);
        EXPECT_EQ(CriticalLog::texts().front().trimmed(), QString::fromLatin1(k.text));
        EXPECT_EQ(CriticalLog::categories().front(), QStringLiteral("lib.ds"));
    }
    // With the category's critical level switched off, the factory must still return null, only
    // without a message.
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    {
        CriticalLog log;
        EXPECT_FALSE(hsl(-4, -1, -1, -1));
        EXPECT_TRUE(CriticalLog::texts().isEmpty());
    }
    // Filter rules hold for the whole process, so they are replaced before the test ends;
    // otherwise later tests that wait for this message would not get it. The checks above are
    // EXPECTs, which carry on after a failure, so this line is reached.
    QLoggingCategory::setFilterRules(QString());
}

// ---------------------------------------------------------------------------
// Through the driver, in place

// A 100 x 70 8-bit backdrop composited in place with a 16-bit layer and a
// float B: tile (1, 0) has both alphas uniformly 0 (the block takes x1's
// first sample), tile (0, 1) every input uniform, the rest data. At opacity
// 0 the backdrop stays as it was.
TEST(CombinerHSLDriver, InPlaceRunMatchesTheFrame)
{
    std::mt19937 rng(5);
    // Larger than one 64 x 64 tile in both directions, with partial tiles 36 wide at the right and
    // 6 high at the bottom.
    const int w = 100, h = 70;
    const size_t n = size_t(w) * size_t(h);
    std::vector<uint8_t> vx1(n), va1(n);
    std::vector<uint16_t> vx2(n), va2(n);
    std::vector<float> vb(n);
    for (size_t i = 0; i < n; ++i) {
        vx1[i] = uint8_t(rng());
        va1[i] = uint8_t(rng());
        vx2[i] = uint16_t(rng());
        va2[i] = uint16_t(rng());
        vb[i] = float(rng() % 1025) / 1024.0f;
    }
    // Loads the random data first and then fills the special tiles over it; the other order would
    // wipe out the uniform areas. The last argument of setData is the row length in bytes, hence w
    // * 2 for 16-bit and w * 4 for float.
    auto channels = [&](DataChannel& x1, DataChannel& a1, DataChannel& x2, DataChannel& a2, DataChannel& x3) {
        setData(x1, IRect(0, 0, w, h), vx1.data(), unsigned(w));
        setData(a1, IRect(0, 0, w, h), va1.data(), unsigned(w));
        setData(x2, IRect(0, 0, w, h), vx2.data(), unsigned(w * 2));
        setData(a2, IRect(0, 0, w, h), va2.data(), unsigned(w * 2));
        setData(x3, IRect(0, 0, w, h), vb.data(), unsigned(w * 4));
        const uint8_t z8 = 0, u8v = 77;
        const uint16_t z16 = 0, u16v = 30000;
        const float bv = 0.375f;
        // Rectangles are left, top, right, bottom with the far edges excluded, so this is the tile
        // with x from 64 to 99 and y from 0 to 63. Only the alphas are filled; the colours and B
        // stay random there.
        fillRect(a1, IRect(64, 0, 100, 64), &z8);
        fillRect(a2, IRect(64, 0, 100, 64), &z16);
        fillRect(x1, IRect(0, 64, 64, 70), &u8v);
        fillRect(a1, IRect(0, 64, 64, 70), &u8v);
        fillRect(x2, IRect(0, 64, 64, 70), &u16v);
        fillRect(a2, IRect(0, 64, 64, 70), &u16v);
        fillRect(x3, IRect(0, 64, 64, 70), &bv);
    };

    for (float opacity : {1.0f, 0.4f, 0.0f}) {
        SCOPED_TRACE(opacity);
        // The channels are built anew for each opacity, because the run writes its result into x1.
        DataChannel x1(ISize(w, h), ChannelType_UInt8), a1(ISize(w, h), ChannelType_UInt8);
        DataChannel x2(ISize(w, h), ChannelType_UInt16), a2(ISize(w, h), ChannelType_UInt16);
        DataChannel x3(ISize(w, h), ChannelType_Float);
        channels(x1, a1, x2, a2, x3);
        // The inputs are read back before the run. x1 is about to be overwritten, and the source
        // vectors do not contain the filled tiles.
        const auto bx1 = DataStorageTest::readChannel<uint8_t>(x1), ba1 = DataStorageTest::readChannel<uint8_t>(a1);
        const auto bx2 = DataStorageTest::readChannel<uint16_t>(x2), ba2 = DataStorageTest::readChannel<uint16_t>(a2);
        const auto bb = DataStorageTest::readChannel<float>(x3);

        auto p = hsl(U8, U8, U16, U16);
        p->setParameter(opacity);
        sProcessingTarget target;
        // The target is the same channel that is passed as x1 below, which makes this the in-place
        // case.
        target.channel = &x1;
        target.region.add(IRect(0, 0, w, h));
        applyProcessing5(*p, target, {&x1, {0, 0}}, {&a1, {0, 0}}, {&x2, {0, 0}}, {&a2, {0, 0}}, {&x3, {0, 0}});
        const auto got = DataStorageTest::readChannel<uint8_t>(x1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                double expected;
                // At opacity 0 the backdrop must come through unchanged over the whole area,
                // whatever the tile holds.
                if (opacity == 0.0f)
                    expected = bx1[i];
                else if (x >= 64 && y < 64)
                    expected = bx1[i]; // both alphas uniformly 0: x1 as it is
                else
                    expected = one5(*p, {U8, double(bx1[i])}, {U8, double(ba1[i])}, {U16, double(bx2[i])},
                                    {U16, double(ba2[i])}, bb[i])
                                   .get(U8);
                // The expected value comes from the same processor run on one sample, so it must
                // match exactly with no tolerance. What is tested is the driver's split into
                // tiles, its classification and the in-place write, and not the formula itself.
                ASSERT_EQ(got[i], expected) << "at " << x << ", " << y;
            }
    }
}

} // namespace
