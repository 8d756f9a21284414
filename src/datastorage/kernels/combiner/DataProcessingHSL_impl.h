#pragma once

// Body of the HSL processor family. Include only in its units (one per
// output type) and in tests that need a member's class.

#include "datastorage/kernels/combiner/DataProcessingHSL.h"
#include "datastorage/kernels/combiner/DataProcessing_combiner_fn_impl.h"
#include "datastorage/kernels/combiner/HSLSimdRows.h"

namespace Ilvex::DataStorage {

// B comes precomputed in x3, taken as it is: neither clamped nor
// complemented (a caller that sets invert_ gives B in the complemented
// space).
struct internalFuncHSL {
    static float blend(const CombinerSample& s) { return s.x3; }
};

template <int Out, int X1, int A1, int X2, int A2, int X3>
class DataProcessingHSL : public DataProcessing_combiner_fn<internalFuncHSL, Simd::HSLFn, Out, X1, A1, X2, A2, X3> {
    static_assert(X3 == ChannelType_Float, "B is a float plane");

public:
    using typename DataProcessing_combiner_fn<internalFuncHSL, Simd::HSLFn, Out, X1, A1, X2, A2, X3>::A2T;
    using X1T = SampleOf<X1>;

    BaseDataProcessing::ptr_t workerCopy() override { return BaseDataProcessing::ptr_t(new DataProcessingHSL(*this)); }

    // The backdrop at opacity 0; where both alphas are uniformly 0 the union
    // alpha is 0 over the whole block and every sample is x1's (a copy of
    // x1 for integer samples of the output's type; a float x1 under invert_
    // comes back as 1 - (1 - x1), which the loops compute); one sample when
    // all five tiles are uniform; else the loops. A zero alpha on one side
    // alone does not shorten the work.
    int classify5(const void* ux1, const void* ua1, const void* ux2, const void* ua2, const void* ux3) override
    {
        if (this->opacity_ == 0.0f)
            return Classify_Input1;
        if (ux1 && ua1 && ux2 && ua2 && ux3)
            return this->uniformSample();
        if constexpr (Out == X1 && X1 != ChannelType_Float) {
            if (ua1 && ua2 && isZeroSample(*static_cast<const X1T*>(ua1)) &&
                isZeroSample(*static_cast<const A2T*>(ua2)))
                return Classify_Input1;
        }
        return Classify_Process;
    }
};

} // namespace Ilvex::DataStorage
