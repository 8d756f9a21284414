#pragma once

// Body of the dissolve family. Include only in the translation units that
// compile its instantiations (and in tests that need the classes).

#include "datastorage/processing/DataProcessing.h"
#include "datastorage/kernels/dissolve/DataProcessing_alpha_dissolve.h"
#include "datastorage/base/channel/ProcessingSamples.h"

#include <cstdint>
#include <type_traits>

namespace Ilvex::DataStorage {

namespace DissolveDetail {

// The per-call term of the threshold: seed * (23 * tile + 23), wrapping.
inline uint32_t seedTerm(int seed, int tileNumber)
{
    return uint32_t(seed) * (23u * uint32_t(tileNumber) + 23u);
}

// The threshold of the sample at column i of a row that has r rows from
// itself to the block's last one (1 for the last row). All products wrap
// modulo 2^32; the remainders are those of signed division.
inline uint16_t threshold(uint32_t seedTerm, int r, int i)
{
    const uint32_t q = uint32_t((r + i) % 67);
    const uint32_t ui = uint32_t(i);
    const uint32_t a = (214013u * q + 2745024u + seedTerm) * (ui + 1u) * 16807u;
    const uint32_t b = (69069u * ui + 69074u + seedTerm) * (q + 1u) * 16807u;
    const int32_t mix = int32_t(b) % 13 + int32_t(a) % 31;
    return uint16_t((a + b) * uint32_t(mix));
}

// The opacity on the input's own scale: the parameter clamped to [0, 1] and,
// for integer inputs, scaled and rounded half up.
template <typename InT>
inline InT opacityOf(float p)
{
    if constexpr (std::is_same_v<InT, float>)
        return p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p; // NaN stays NaN and covers nothing
    else
        return convertSampleScalar<InT>(p); // saturates to [0, max]; NaN gives 0
}

// The coverage of one input sample under the opacity, on the 16-bit scale.
// A float product outside [0, 1] saturates, so values above 1 count as full
// coverage.
template <typename InT>
inline uint32_t coverage(InT x, InT opacity)
{
    if constexpr (std::is_same_v<InT, uint8_t>)
        return uint32_t(mulU8(opacity, x)) * 257u;
    else if constexpr (std::is_same_v<InT, uint16_t>)
        return mulU16(opacity, x);
    else
        return floatToU16Scalar(x * opacity);
}

} // namespace DissolveDetail

// What every instantiation shares: the pattern seed, set by the factory.
class DataProcessing_alpha_dissolveBase : public BaseDataProcessing {
public:
    // The noise pattern is fixed by the seed, the tile number and the place
    // in the block, never by the blocks computed before: the drivers may
    // spread the blocks over the worker pool.
    bool independentBlocks() const override { return true; }

    int seed() const { return seed_; }
    void setSeed(int seed) { seed_ = seed; }

private:
    int seed_ = 1;
};

// The process step only reads the object, so one processor may serve several
// driver runs at once; setParameter must not run during them.
template <int Out, int In>
class DataProcessing_alpha_dissolve : public DataProcessing_alpha_dissolveBase {
public:
    using OutT = SampleOf<Out>;
    using InT = SampleOf<In>;

    InT opacity() const { return opacity_; }

    void setParameter(float p) override
    {
        BaseDataProcessing::setParameter(p);
        opacity_ = DissolveDetail::opacityOf<InT>(p);
    }

    ChannelType getArgType(int index) const override
    {
        static constexpr ChannelType types[2] = {ChannelType(Out), ChannelType(In)};
        return unsigned(index) < 2u ? types[index] : ChannelType(0);
    }

    // With no opacity every block is 0: ask for every block, so that all of
    // them become uniform fills instead of sample loops.
    bool alwaysClassify() const override { return opacity_ == InT(0); }

    int classify1(const void* u1) override
    {
        if (u1) {
            // Coverage 0 always drops, full coverage always keeps: the mask
            // is the input itself.
            const InT v = *static_cast<const InT*>(u1);
            if (v == InT(0) || (v == sampleMax<InT>() && opacity_ == sampleMax<InT>()))
                return Classify_Input1;
        }
        return opacity_ == InT(0) ? Classify_Uniform : Classify_Process;
    }

    void process1(void* out, const void* in, const ISize& size, int tileNumber) override
    {
        constexpr int pitch = 64;
        const uint32_t s = DissolveDetail::seedTerm(seed(), tileNumber);
        const OutT full = sampleMax<OutT>();
        const InT op = opacity_;
        auto* o = static_cast<OutT*>(out);
        const auto* src = static_cast<const InT*>(in);
        for (int y = 0; y < size.height; ++y) {
            const int r = size.height - y;
            for (int i = 0; i < size.width; ++i) {
                const uint32_t c = DissolveDetail::coverage(src[i], op);
                o[i] = (c != 0 && c >= DissolveDetail::threshold(s, r, i)) ? full : OutT(0);
            }
            o += pitch;
            src += pitch;
        }
    }

private:
    InT opacity_ = InT(0);
};

} // namespace Ilvex::DataStorage
