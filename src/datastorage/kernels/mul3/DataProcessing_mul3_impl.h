#pragma once

// Body of the three-input multiply family. Include only in the translation
// units that compile its instantiations (and in tests that need the classes).

#include "datastorage/processing/DataProcessing.h"
#include "datastorage/kernels/mul3/DataProcessing_mul3.h"
#include "datastorage/kernels/mul3/DataProcessing_mul3_math.h"
#include "datastorage/kernels/mul3/Mul3SimdRows.h"
#include "datastorage/base/SimdLevel.h"

namespace Ilvex::DataStorage {

// Stateless: classification and processing depend only on their arguments,
// and the parameter is not read.
template <int Out, int In1, int In2, int In3>
class DataProcessing_mul3 : public BaseDataProcessing {
public:
    // A block's result depends only on its own inputs, the settings and the
    // tile number: the drivers may spread the blocks over the worker pool.
    bool independentBlocks() const override { return true; }

    using OutT = SampleOf<Out>;
    using In1T = SampleOf<In1>;
    using In2T = SampleOf<In2>;
    using In3T = SampleOf<In3>;

    ChannelType getArgType(int index) const override
    {
        static constexpr ChannelType types[4] = {ChannelType(Out), ChannelType(In1), ChannelType(In2),
                                                 ChannelType(In3)};
        return unsigned(index) < 4u ? types[index] : ChannelType(0);
    }

    // A uniform zero input makes the block that input's zeros; three uniform
    // inputs give one sample.
    int classify3(const void* u1, const void* u2, const void* u3) override
    {
        const auto* v1 = static_cast<const In1T*>(u1);
        const auto* v2 = static_cast<const In2T*>(u2);
        const auto* v3 = static_cast<const In3T*>(u3);
        if (v1 && isZeroSample(*v1))
            return Classify_Input1;
        if (v2 && isZeroSample(*v2))
            return Classify_Input2;
        if (v3 && isZeroSample(*v3))
            return Classify_Input3;
        return (v1 && v2 && v3) ? Classify_Uniform : Classify_Process;
    }

    void process3(void* out, const void* in1, const void* in2, const void* in3, const ISize& size, int) override
    {
        auto* o = static_cast<OutT*>(out);
        const auto* a = static_cast<const In1T*>(in1);
        const auto* b = static_cast<const In2T*>(in2);
        const auto* c = static_cast<const In3T*>(in3);
        if (canUseSimd(size.width)) {
            simdRows_mul3<Out, In1, In2, In3>(size, o, a, b, c);
            return;
        }
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                o[x] = Mul3Detail::sample<Out, In1, In2, In3, Mul3Detail::Rounding::HalfUp>(a[x], b[x], c[x]);
            o += Pitch;
            a += Pitch;
            b += Pitch;
            c += Pitch;
        }
    }

private:
    // Rows are 64 samples apart in every buffer.
    static constexpr int Pitch = 64;
};

} // namespace Ilvex::DataStorage
