#pragma once

// Body of the copy-where-not-zero family. Include only in the translation
// units that compile its instantiations (and in tests that need the class).

#include "datastorage/processing/DataProcessing.h"
#include "datastorage/kernels/copynotzero/DataProcessing_copy_not_zero.h"
#include "datastorage/base/channel/ProcessingSamples.h"

namespace Ilvex::DataStorage {

// True when a sample is not zero. For floats only an ordered comparison with
// 0.0 decides: -0.0 counts as zero, NaN as non-zero.
struct internalFuncNotZero {
    template <typename T>
    static bool test(T v)
    {
        if constexpr (std::is_same_v<T, float>)
            return !(v == 0.0f);
        else
            return v != 0;
    }
};

// Copies input 1 into the output where Pred holds for the input-2 sample and
// stores nothing elsewhere. Stateless; the parameter is not used.
template <class Pred, int Out, int In1, int In2>
class DataProcessing_copy_if : public TypedDataProcessing2<Out, In1, In2> {
public:
    // A block's result depends only on its own inputs, the settings and the
    // tile number: the drivers may spread the blocks over the worker pool.
    bool independentBlocks() const override { return true; }

    using OutT = SampleOf<Out>;
    using In1T = SampleOf<In1>;
    using In2T = SampleOf<In2>;

    // Input 1's value never matters for the decision; only a uniform mask
    // tile lets the block be skipped (predicate false) or taken over from
    // input 1 by the driver (predicate true).
    int classify2(const void*, const void* u2) override
    {
        if (!u2)
            return Classify_Process;
        return Pred::test(*static_cast<const In2T*>(u2)) ? Classify_Input1 : Classify_Leave;
    }

    void process2(void* out, const void* in1, const void* in2, const ISize& size, int) override
    {
        auto* o = static_cast<OutT*>(out);
        const auto* a = static_cast<const In1T*>(in1);
        const auto* m = static_cast<const In2T*>(in2);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                if (Pred::test(m[x]))
                    o[x] = convertSampleScalar<OutT>(a[x]);
            }
            o += kRowPitch;
            a += kRowPitch;
            m += kRowPitch;
        }
    }

private:
    // Samples between the rows of every block buffer.
    static constexpr int kRowPitch = 64;
};

template <int Out, int In1, int In2>
class DataProcessing_copy_not_zero : public DataProcessing_copy_if<internalFuncNotZero, Out, In1, In2> {
};

} // namespace Ilvex::DataStorage
