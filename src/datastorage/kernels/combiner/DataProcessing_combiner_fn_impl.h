#pragma once

// Body of the blend-mode processors. Include only in the translation units
// that compile a family's instantiations (one per family and output type) and
// in tests that need a member's class.
//
// DataProcessing_combiner_fn holds the whole compositing frame of a blend
// mode; a family adds its term. The frame, per position, every operation in
// single precision and rounded on its own, in the order written:
//
//   1. read x1, a1, x2, a2 (and x3); under invert_ x1 and x2 become their
//      complements in their own type (255 - v, 65535 - v, 1 - v); the
//      alphas and x3 never
//   2. Da = a1 as a fraction; Sa = a2 as a fraction, times the opacity
//      unless the opacity is exactly 1
//   3. P = Da Sa; Ao = (Da + Sa) - P
//   4. Ao == 0: the result is x1 (as after step 1) in the output type
//      (table A: convertSampleScalar); go to 8
//   5. Cb, Cs = x1, x2 as fractions; Dc = Cb Da; Sc = Cs Sa
//   6. N, the premultiplied numerator, from the family's term (below)
//   7. N >= Ao: the maximum of the output type; else q = N / Ao in the
//      output type (table B: convertSampleScalar, saturating, halves up; a
//      float output keeps q, unclamped)
//   8. under invert_ the result is complemented in the output type; a float
//      result gets + 0.0f, so that it is never -0.0
//
// Integer samples become fractions by multiplication with kRecip255 or
// kRecip65535; float samples are used as stored.
//
// THE TERM CONTRACT. A family's term Func is a stateless type with exactly
// one of these static member functions, each taking the position's
// CombinerSample and returning float:
//
//   blend(s)      the mode's blend colour B of Cb and Cs (unpremultiplied).
//                 The frame forms the addend (B Da) Sa, in that order.
//   addend(s)     the last addend T of N, in premultiplied form, for a mode
//                 whose term is better computed on Dc, Sc, Da, Sa and P.
//   numerator(s)  the whole premultiplied numerator N, for a mode whose
//                 result is written whole (Screen's (cb + cs) - cs cb and the
//                 like).
//
// With blend or addend, N = (Dc (1 - Sa) + Sc (1 - Da)) + T: the two
// complements first, then the two products, then their sum, last + T.
// combinerNumerator<Func>(s) is that rule, for tests of a term.
//
// The term sees the values after the invert_ complement; it never sees a
// position with Ao == 0 and may divide by Da or Sa only where it checks them.
//
// A family is a class template over the five codes that derives from
// DataProcessing_combiner_fn with its term and adds nothing:
//
//   struct AverageTerm { // an illustration, not a mode of the program
//       static float blend(const CombinerSample& s) { return (s.Cb + s.Cs) * 0.5f; }
//   };
//   template <int Out, int X1, int A1, int X2, int A2>
//   class DataProcessing_average
//       : public DataProcessing_combiner_fn<AverageTerm, Simd::VoidFn, Out, X1, A1, X2, A2> {};
//
// Its unit per output type (DataProcessing_average_u8.cpp):
//
//   ILVEX_INSTANTIATE_COMBINER_OUT(DataProcessing_average, ChannelType_UInt8);
//
// and its factory (CombinerFactory.h) needs only a declaration of the
// family's template:
//
//   return createCombinerProcessing<DataProcessing_average>(out, x1, a1, x2, a2);

#include "datastorage/base/SimdLevel.h"
#include "datastorage/kernels/combiner/BlendModeKernels.h"
#include "datastorage/kernels/combiner/CombinerFactory.h"
#include "datastorage/processing/ProcessingFactoryImpl.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <type_traits>

namespace Ilvex::DataStorage {

namespace Simd {
// The vector-row selector of a family without vector rows: every block runs
// the scalar loops.
struct VoidFn {};
} // namespace Simd

// The values of one position that a term reads, after the invert_
// complement.
struct CombinerSample {
    float Cb; // backdrop colour, a fraction (unpremultiplied)
    float Cs; // layer colour, a fraction (unpremultiplied)
    float Da; // backdrop alpha
    float Sa; // layer alpha times the opacity
    float Dc; // Cb Da
    float Sc; // Cs Sa
    float P;  // Da Sa
    float x3; // the five-input form's x3 sample (the precomputed B); 0 in the four-input form
};

// Which of the three term forms a Func supplies.
enum class CombinerTermForm { Blend, Addend, Numerator };

template <class Func>
concept CombinerHasBlend = requires(const CombinerSample& s) {
    { Func::blend(s) } -> std::same_as<float>;
};
template <class Func>
concept CombinerHasAddend = requires(const CombinerSample& s) {
    { Func::addend(s) } -> std::same_as<float>;
};
template <class Func>
concept CombinerHasNumerator = requires(const CombinerSample& s) {
    { Func::numerator(s) } -> std::same_as<float>;
};

template <class Func>
constexpr CombinerTermForm combinerTermFormOf()
{
    constexpr int forms = int(CombinerHasBlend<Func>) + int(CombinerHasAddend<Func>) + int(CombinerHasNumerator<Func>);
    static_assert(forms == 1, "a blend term supplies exactly one of blend, addend and numerator "
                              "(static, taking const CombinerSample&, returning float)");
    if constexpr (CombinerHasBlend<Func>)
        return CombinerTermForm::Blend;
    else if constexpr (CombinerHasAddend<Func>)
        return CombinerTermForm::Addend;
    else
        return CombinerTermForm::Numerator;
}

// N of one position by the family's term form.
template <class Func>
inline float combinerNumerator(const CombinerSample& s)
{
    constexpr CombinerTermForm form = combinerTermFormOf<Func>();
    if constexpr (form == CombinerTermForm::Numerator) {
        return Func::numerator(s);
    } else {
        const float keepBackdrop = 1.0f - s.Sa;
        const float keepLayer = 1.0f - s.Da;
        const float backdrop = s.Dc * keepBackdrop;
        const float layer = s.Sc * keepLayer;
        const float sum = backdrop + layer;
        float t;
        if constexpr (form == CombinerTermForm::Addend) {
            t = Func::addend(s);
        } else {
            const float b = Func::blend(s);
            const float bd = b * s.Da;
            t = bd * s.Sa;
        }
        return sum + t;
    }
}

// The complement of a sample in its own type.
template <typename T>
constexpr T complementSample(T v)
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f - v;
    else
        return T(sampleMax<T>() - v);
}

// One position of the frame. ScaleSa: multiply Sa by opacity (false exactly
// when the opacity is 1, which skips a multiplication by 1).
template <class Func, int Out, int X1, int X2, int A2, bool Invert, bool ScaleSa>
inline SampleOf<Out> combinerFrameSample(SampleOf<X1> x1, SampleOf<X1> a1, SampleOf<X2> x2, SampleOf<A2> a2, float x3,
                                         float opacity)
{
    using O = SampleOf<Out>;
    if constexpr (Invert) {
        x1 = complementSample(x1);
        x2 = complementSample(x2);
    }
    const float da = convertSampleScalar<float>(a1);
    float sa = convertSampleScalar<float>(a2);
    if constexpr (ScaleSa)
        sa = sa * opacity;
    const float p = da * sa;
    const float sum = da + sa;
    const float ao = sum - p;
    O r;
    if (ao == 0.0f) {
        r = convertSampleScalar<O>(x1);
    } else {
        CombinerSample s;
        s.Cb = convertSampleScalar<float>(x1);
        s.Cs = convertSampleScalar<float>(x2);
        s.Da = da;
        s.Sa = sa;
        s.Dc = s.Cb * da;
        s.Sc = s.Cs * sa;
        s.P = p;
        s.x3 = x3;
        const float n = combinerNumerator<Func>(s);
        if (n >= ao)
            r = sampleMax<O>();
        else
            r = convertSampleScalar<O>(n / ao);
    }
    if constexpr (Invert)
        r = complementSample(r);
    if constexpr (std::is_same_v<O, float>)
        r = r + 0.0f;
    return r;
}

namespace CombinerDetail {

constexpr std::ptrdiff_t Pitch = 64;

// The scalar loop of one (Invert, ScaleSa) pair: rows 64 samples apart in
// every plane. Each position's inputs are read before its output is stored,
// so the output may share storage with an input of its type. x3 is read only
// in the five-input form.
template <class Func, int Out, int X1, int X2, int A2, bool HasX3, bool Invert, bool ScaleSa>
void combinerLoop(const ISize& size, float opacity, SampleOf<Out>* out, const SampleOf<X1>* x1,
                  const SampleOf<X1>* a1, const SampleOf<X2>* x2, const SampleOf<A2>* a2, const float* x3)
{
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * Pitch;
        for (int i = 0; i < size.width; ++i) {
            const std::ptrdiff_t k = row + i;
            float b = 0.0f;
            if constexpr (HasX3)
                b = x3[k];
            out[k] = combinerFrameSample<Func, Out, X1, X2, A2, Invert, ScaleSa>(x1[k], a1[k], x2[k], a2[k], b,
                                                                                 opacity);
        }
    }
}

} // namespace CombinerDetail

// The processor of one blend family for the sample types of out, x1, a1 (=
// x1), x2 and a2, each -1, -2 or -3. X3 = 0 is the four-input form
// (applyProcessing4); X3 = -3 the five-input form whose x3 plane holds B per
// sample (applyProcessing5).
//
// SimdFn names the family's vector rows. Simd::VoidFn runs the scalar loops
// for every block and never asks getSimdLevel; any other selector has
//
//   template <int Out, int X1, int X2, int A2>
//   static void rows(const ISize&, bool invert, SampleOf<Out>*, const SampleOf<X1>* x1,
//                    const SampleOf<X1>* a1, const SampleOf<X2>*, const SampleOf<A2>*, float opacity);
//
// which process4 calls for a whole block when canUseSimd(width) holds (width
// at least 2, SSE2, width a multiple of 16), and then returns
// (SeparableSimdRows.h). In the five-input form rows takes x3 (const float*)
// between a2 and the opacity and process5 calls it (HSLSimdRows.h).
template <class Func, class SimdFn, int Out, int X1, int A1, int X2, int A2, int X3 = 0>
class DataProcessing_combiner_fn : public CombinerProcessing {
    static_assert(A1 == X1, "the backdrop alpha has the backdrop colour's type");
    static_assert(X3 == 0 || X3 == ChannelType_Float, "x3 is a float plane");
    static constexpr bool HasRows = !std::is_same_v<SimdFn, Simd::VoidFn>;
    // Checks the term's form here, where a family meets it first.
    static constexpr CombinerTermForm TermForm = combinerTermFormOf<Func>();

public:
    static constexpr bool HasX3 = X3 != 0;
    using OutT = SampleOf<Out>;
    using X1T = SampleOf<X1>;
    using X2T = SampleOf<X2>;
    using A2T = SampleOf<A2>;

    DataProcessing_combiner_fn() { parameter_ = 1.0f; }

    // classifyN leaves a note for processN (uniformSample), so every thread
    // of a spread run gets its own copy. The families add nothing to this
    // class; a class that overrides more (the HSL processor) copies itself.
    BaseDataProcessing::ptr_t workerCopy() override
    {
        return BaseDataProcessing::ptr_t(new DataProcessing_combiner_fn(*this));
    }

    // parameter_ keeps the value exactly as given; opacity_ is it clamped to
    // 0..1, NaN counting as 0.
    void setParameter(float p) override
    {
        BaseDataProcessing::setParameter(p);
        // 0..1; NaN and -0.0 give +0.0.
        opacity_ = clampScaled(p, 1.0f);
    }

    ChannelType getArgType(int index) const override
    {
        static constexpr ChannelType types[6] = {ChannelType(Out), ChannelType(X1), ChannelType(X1),
                                                 ChannelType(X2),  ChannelType(A2), ChannelType(X3)};
        constexpr unsigned count = HasX3 ? 6u : 5u;
        return unsigned(index) < count ? types[index] : ChannelType(0);
    }

    // At opacity 0 every block is the backdrop: the classify slot says so
    // for each of them.
    bool alwaysClassify() const override { return opacity_ == 0.0f; }

    // Four-input form: the backdrop where the opacity is 0, or where the
    // layer alpha is uniformly 0 and x1, x2 and the output are integer
    // samples, x1 of the output's type (the frame then returns x1 itself; a
    // float colour comes back with its last bit or the sign of a zero
    // changed, so it is computed); one sample for four uniform tiles, as the
    // rows compute a block of data; else the loops. The values of x1, a1 and
    // x2 are not looked at.
    int classify4(const void* ux1, const void* ua1, const void* ux2, const void* ua2) override
    {
        if constexpr (HasX3) {
            return BaseDataProcessing::classify4(ux1, ua1, ux2, ua2);
        } else {
            if (opacity_ == 0.0f)
                return Classify_Input1;
            if constexpr (Out == X1 && X1 != ChannelType_Float && X2 != ChannelType_Float) {
                if (ua2 && isZeroSample(*static_cast<const A2T*>(ua2)))
                    return Classify_Input1;
            }
            if (ux1 && ua1 && ux2 && ua2)
                return uniformSample();
            return Classify_Process;
        }
    }

    void process4(void* out, const void* in1, const void* in2, const void* in3, const void* in4, const ISize& size,
                  int) override
    {
        if constexpr (!HasX3)
            run(size, out, in1, in2, in3, in4, nullptr);
    }

    void process5(void* out, const void* in1, const void* in2, const void* in3, const void* in4, const void* in5,
                  const ISize& size, int) override
    {
        if constexpr (HasX3)
            run(size, out, in1, in2, in3, in4, static_cast<const float*>(in5));
    }

protected:
    // Classify_Uniform, with a note for the process call of the block: its
    // one sample is computed as the rows compute a block of data.
    int uniformSample()
    {
        uniformSample_ = true;
        return Classify_Uniform;
    }

private:
    // The width of the vector rows' step.
    static constexpr int kRowStep = 16;
    bool uniformSample_ = false; // classifyN answered Classify_Uniform

    template <bool Invert, bool ScaleSa>
    void loop(const ISize& size, OutT* o, const X1T* x1, const X1T* a1, const X2T* x2, const A2T* a2,
              const float* x3) const
    {
        CombinerDetail::combinerLoop<Func, Out, X1, X2, A2, HasX3, Invert, ScaleSa>(size, opacity_, o, x1, a1, x2, a2,
                                                                                    x3);
    }

    // One of four loops, chosen once per block by invert_ and by whether the
    // opacity is exactly 1.
    void run(const ISize& size, void* out, const void* in1, const void* in2, const void* in3, const void* in4,
             const float* x3)
    {
        const bool one = uniformSample_;
        uniformSample_ = false;
        if constexpr (HasRows) {
            if (one && canUseSimd(kRowStep)) {
                // The one sample of an all-uniform block, on the rows that a
                // block of data would take.
                alignas(16) X1T x1[kRowStep], a1[kRowStep];
                alignas(16) X2T x2[kRowStep];
                alignas(16) A2T a2[kRowStep];
                alignas(16) float b[kRowStep] = {};
                alignas(16) OutT o[kRowStep];
                std::fill(x1, x1 + kRowStep, *static_cast<const X1T*>(in1));
                std::fill(a1, a1 + kRowStep, *static_cast<const X1T*>(in2));
                std::fill(x2, x2 + kRowStep, *static_cast<const X2T*>(in3));
                std::fill(a2, a2 + kRowStep, *static_cast<const A2T*>(in4));
                if (x3)
                    std::fill(b, b + kRowStep, *x3);
                run(ISize(kRowStep, 1), o, x1, a1, x2, a2, x3 ? b : nullptr);
                *static_cast<OutT*>(out) = o[0];
                return;
            }
        }
        auto* o = static_cast<OutT*>(out);
        const auto* x1 = static_cast<const X1T*>(in1);
        const auto* a1 = static_cast<const X1T*>(in2);
        const auto* x2 = static_cast<const X2T*>(in3);
        const auto* a2 = static_cast<const A2T*>(in4);
        if constexpr (HasRows) {
            if (canUseSimd(size.width)) {
                if constexpr (HasX3)
                    SimdFn::template rows<Out, X1, X2, A2>(size, invert_, o, x1, a1, x2, a2, x3, opacity_);
                else
                    SimdFn::template rows<Out, X1, X2, A2>(size, invert_, o, x1, a1, x2, a2, opacity_);
                return;
            }
        }
        const bool scale = opacity_ != 1.0f;
        if (invert_) {
            if (scale)
                loop<true, true>(size, o, x1, a1, x2, a2, x3);
            else
                loop<true, false>(size, o, x1, a1, x2, a2, x3);
        } else {
            if (scale)
                loop<false, true>(size, o, x1, a1, x2, a2, x3);
            else
                loop<false, false>(size, o, x1, a1, x2, a2, x3);
        }
    }
};

} // namespace Ilvex::DataStorage

// Compiles the 27 members of a four-input family (template <int Out, int X1,
// int A1, int X2, int A2>) with one output type. Use inside namespace
// Ilvex::DataStorage, once per family and output type in the whole program.
#define ILVEX_INSTANTIATE_COMBINER_OUT(Family, Out) ILVEX_INSTANTIATE_PROCESSING4_OUT(CombinerMembers<Family>::Of, Out)
