/*
 * Feeds random blocks to the portable blend rows and compares every checked sample with a
 * reference: a model, the formula in double, another call of the same rows, or a table of expected
 * pass-through values. The methods of Members fix the output type O and the x1 and a1 type A,
 * forEachPair supplies the x2 and a2 types B and M at compile time, and inner lambdas or a
 * dispatch add the set. The generator is passed by reference from check to check, so the order of
 * calls decides which samples a later check draws.
 */
#pragma once

// The checks over every member of the portable Normal blend rows, for the
// nine members of one output and backdrop type at a time: included only by
// the parts that instantiate BlendRowsCheck::Members (see blendrows_check.h).

#include "kernels/blend/blendrows_check.h"

namespace BlendRowsCheck {

// Makes two passes over the same member: an exact comparison with the model over every layout,
// then a comparison within a tolerance with the formula in double on one 64 x 2 block.
template <int Set, int O, int A>
void againstModelsOf(std::mt19937& g)
{
    forEachPair([&]<int B, int M>() {
        using OT = SampleOf<O>;
        const std::string what = memberName(Set, O, A, B, M);
        // Binds the factor and leaves the pointer types open, so both passes below can hand the
        // same callable to checkBlock.
        auto run = [](float f) {
            return [f](const ISize& s, OT* o, auto* x1, auto* a1, auto* x2, auto* a2) {
                runTyped<Set, O, A, B, M>(s, o, x1, a1, x2, a2, f);
            };
        };
        forEachFactor(Set, true, [&](float f) {
            for (const Layout& layout : kLayouts)
                checkBlock<O, A, B, M>(g, layout, what + " f " + std::to_string(f), kWide, run(f),
                                       [f](OT got, auto x1, auto a1, auto x2, auto a2, double& wanted) {
                                           // The verdict is taken by sameSample in the output
                                           // type; wanted only carries the expected value back as
                                           // a double.
                                           const OT want = model<Set, O, A, B, M>(x1, a1, x2, a2, f);
                                           wanted = double(want);
                                           return sameSample(got, want);
                                       });
        });
        // Within one step of the Normal formula in double. The largest
        // errors: rounding to the output (half a step), the 16-bit
        // pass-through (x1 + 127) / 257 (just over half a step), and a few
        // single-precision roundings.
        const double step = O == -3 ? 1e-6 : 0.55;
        // Brings the formula's result to output codes, so step counts codes for the integer
        // outputs and is an absolute distance for float. With 8-bit output a formula value of 0.5
        // becomes 127.5: 127 and 128 both pass at distance 0.5, 129 at 1.5 does not.
        const double scale = O == -1 ? 255.0 : O == -2 ? 65535.0 : 1.0;
        forEachFactor(Set, false, [&](float f) {
            checkBlock<O, A, B, M>(g, {{64, 2}, 0}, what + " (double) f " + std::to_string(f), kInRange, run(f),
                                   [f, step, scale](OT got, auto x1, auto a1, auto x2, auto a2, double& want) {
                                       want = normalFormula<Set, A, B, M>(x1, a1, x2, a2, f) * scale;
                                       // A NaN result fails here too, because a comparison with
                                       // NaN is false.
                                       return std::abs(double(got) - want) <= step;
                                   });
        });
    });
}

// Turns the run-time set into a template argument. Any value other than 1 and 2 runs set 3.
template <int O, int A>
void Members<O, A>::againstModels(int set, std::mt19937& g)
{
    if (set == 1)
        againstModelsOf<1, O, A>(g);
    else if (set == 2)
        againstModelsOf<2, O, A>(g);
    else
        againstModelsOf<3, O, A>(g);
}

// Set 3 must give the same output whatever the type and content of a2. The same x1, a1, x2 and
// factor run with random 8-bit, constant 16-bit and all-NaN float layer alpha; a NaN used in the
// arithmetic would spread to the result.
template <int O, int A>
void Members<O, A>::ignoresAlphaType(std::mt19937& g)
{
    const ISize size(64, 2);
    forEachPair([&]<int B, int M>() {
        // One M is enough, since the body itself calls all three a2 types. The first call also
        // needs in.a2 to be 8-bit.
        if constexpr (M == -1) {
            using OT = SampleOf<O>;
            Inputs<A, B, M> in(128, g, kWide);
            Buffer<OT> want(128), got16(128), gotF(128);
            Buffer<uint16_t> a16(128, 12345);
            Buffer<float> aF(128, kNaN);
            portableRows_blend3<O, A, B, -1>(size, want.get(), in.x1.get(), in.a1.get(), in.x2.get(),
                                             in.a2.get(), 0.3f);
            portableRows_blend3<O, A, B, -2>(size, got16.get(), in.x1.get(), in.a1.get(), in.x2.get(), a16.get(),
                                             0.3f);
            portableRows_blend3<O, A, B, -3>(size, gotF.get(), in.x1.get(), in.a1.get(), in.x2.get(), aF.get(),
                                             0.3f);
            for (size_t i = 0; i < 128; ++i) {
                ASSERT_TRUE(sameSample(want[i], got16[i])) << memberName(3, O, A, B, -2) << " sample " << i;
                ASSERT_TRUE(sameSample(want[i], gotF[i])) << memberName(3, O, A, B, -3) << " sample " << i;
            }
        }
    });
}

// Reaches each member through its run-time codes instead of template arguments. The expected
// values come from the model for those same codes, so a lookup that returns another member shows
// up as differing samples.
template <int O, int A>
void Members<O, A>::lookup(std::mt19937& g)
{
    forEachPair([&]<int B, int M>() {
        using OT = SampleOf<O>;
        auto forSet = [&]<int Set>() {
            const std::string what = memberName(Set, O, A, B, M) + " by codes";
            const float f = Set == 1 ? 1.0f : 0.6f;
            checkBlock<O, A, B, M>(
                g, {{64, 2}, 0}, what, kWide,
                [f](const ISize& s, OT* o, auto* x1, auto* a1, auto* x2, auto* a2) {
                    runFound(Set, O, A, B, M, s, o, x1, a1, x2, a2, f);
                },
                [f](OT got, auto x1, auto a1, auto x2, auto a2, double& wanted) {
                    const OT want = model<Set, O, A, B, M>(x1, a1, x2, a2, f);
                    wanted = double(want);
                    return sameSample(got, want);
                });
        };
        // Set occurs in no parameter and cannot be deduced, so the call operator has to be named
        // with it explicitly.
        forSet.template operator()<1>();
        forSet.template operator()<2>();
        forSet.template operator()<3>();
    });
}

// The result must not depend on where a plane starts. One run on the unshifted buffers gives the
// reference, then the same samples run again with single planes, and finally all five, moved by
// one sample.
template <int O, int A>
void Members<O, A>::unaligned(std::mt19937& g)
{
    const ISize size(64, 2);
    constexpr size_t n = 128;
    forEachPair([&]<int B, int M>() {
        using OT = SampleOf<O>;
        Inputs<A, B, M> in(n, g, kWide);
        auto forSet = [&]<int Set>() {
            Buffer<OT> want(n);
            runTyped<Set, O, A, B, M>(size, want.get(), in.x1.get(), in.a1.get(), in.x2.get(), in.a2.get(), 0.7f);
            // bit p set: plane p (out, x1, a1, x2, a2) one sample off.
            for (unsigned moved : {1u, 2u, 4u, 8u, 16u, 31u}) {
                // Copies a plane into a buffer one sample longer and returns it with the offset
                // the caller must add to its pointer. With moved 4, plane 2 (a1) gets (4 >> 2) & 1
                // = 1, so src[0] lands in copy[1] and copy[0] keeps the sentinel; the other planes
                // get offset 0 and the sentinel stays at the end.
                auto shifted = [moved, n]<typename T>(int plane, const Buffer<T>& src) {
                    const size_t off = (moved >> plane) & 1u;
                    Buffer<T> copy(n + 1, sentinel<T>());
                    for (size_t i = 0; i < n; ++i)
                        copy[i + off] = src[i];
                    return std::make_pair(std::move(copy), off);
                };
                Buffer<OT> out(n + 1, sentinel<OT>());
                const size_t oo = moved & 1u;
                auto [x1, o1] = shifted(1, in.x1);
                auto [a1, o2] = shifted(2, in.a1);
                auto [x2, o3] = shifted(3, in.x2);
                auto [a2, o4] = shifted(4, in.a2);
                runTyped<Set, O, A, B, M>(size, out.get() + oo, x1.get() + o1, a1.get() + o2, x2.get() + o3,
                                          a2.get() + o4, 0.7f);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_TRUE(sameSample(out[i + oo], want[i]))
                        << memberName(Set, O, A, B, M) << " moved " << moved << " sample " << i;
            }
        };
        forSet.template operator()<1>();
        forSet.template operator()<2>();
        forSet.template operator()<3>();
    });
}

// Checks that lanes without result alpha give the table's value while their neighbours in the same
// 16 samples blend as the model says. tried grows by one per run, and stays unchanged when no case
// in kPassThrough has this O and A.
template <int O, int A>
void Members<O, A>::transparent(std::mt19937& g, int& tried)
{
    forEachPair([&]<int B, int M>() {
        using OT = SampleOf<O>;
        auto forSet = [&]<int Set>() {
            // Set 3 runs with S 0, so that a sample without backdrop alpha
            // has no result alpha.
            const float f = Set == 3 ? 0.0f : 0.5f;
            for (const PassCase& pc : kPassThrough) {
                if (pc.out != O || pc.x1t != A)
                    continue;
                for (unsigned zero : kZeroLanes) {
                    // Zero lanes: no alpha, and a layer colour that must not
                    // matter. Other lanes: some backdrop alpha, random
                    // colours and layer alpha.
                    Buffer<SampleOf<A>> x1(16), a1(16);
                    Buffer<SampleOf<B>> x2(16);
                    Buffer<SampleOf<M>> a2(16);
                    for (size_t i = 0; i < 16; ++i) {
                        // Bit i of the mask governs lane i: a mask of 5 makes lanes 0 and 2 zero.
                        const bool z = (zero >> i) & 1u;
                        putSample(x1.get(), A, i, pc.x1);
                        // A live lane draws again until its backdrop alpha is nonzero, since in
                        // set 3 with S 0 it would otherwise have no result alpha either. A zero
                        // lane leaves the loop after one pass.
                        do
                            a1[i] = z ? SampleOf<A>(0) : inRangeSample<SampleOf<A>>(g);
                        while (!z && a1[i] == SampleOf<A>(0));
                        x2[i] = inRangeSample<SampleOf<B>>(g);
                        // NaN is the strictest unused colour: multiplied by a zero alpha it is
                        // still NaN, so it cannot cancel out unnoticed.
                        if constexpr (B == -3)
                            x2[i] = z ? kNaN : x2[i];
                        a2[i] = z ? SampleOf<M>(0) : inRangeSample<SampleOf<M>>(g);
                    }
                    Buffer<OT> out(16, sentinel<OT>());
                    runTyped<Set, O, A, B, M>(ISize(16, 1), out.get(), x1.get(), a1.get(), x2.get(), a2.get(), f);
                    ++tried;
                    for (size_t i = 0; i < 16; ++i) {
                        const bool z = (zero >> i) & 1u;
                        const double want = z ? pc.want : double(model<Set, O, A, B, M>(x1[i], a1[i], x2[i], a2[i], f));
                        if (!sameAs(out.get(), O, i, want)) {
                            ADD_FAILURE() << memberName(Set, O, A, B, M) << " x1 " << pc.x1 << " zero lanes "
                                          << zero << " lane " << i << (z ? " (zero)" : " (blended)") << ": got "
                                          << double(out[i]) << ", want " << want;
                            // One report per run is enough; the next mask or case still follows.
                            break;
                        }
                    }
                }
            }
        };
        forSet.template operator()<1>();
        forSet.template operator()<2>();
        forSet.template operator()<3>();
    });
}

} // namespace BlendRowsCheck
