#pragma once

// Body of the invert family. Include only in the translation units that
// compile its instantiations (and in tests that need the classes).

#include "datastorage/processing/DataProcessing.h"
#include "datastorage/kernels/invert/DataProcessing_invert.h"
#include "datastorage/kernels/invert/DataProcessing_invert_rows.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/SimdLevel.h"

namespace Ilvex::DataStorage {

// Stateless: the base's classification (a uniform input tile gives a uniform
// output, computed once by the scalar rows on one sample) is exact here, and
// the parameter is not read.
template <int Out, int In>
class DataProcessing_invert : public TypedDataProcessing1<Out, In> {
public:
    // A block's result depends only on its own inputs, the settings and the
    // tile number: the drivers may spread the blocks over the worker pool.
    bool independentBlocks() const override { return true; }

    using OutT = SampleOf<Out>;
    using InT = SampleOf<In>;

    void process1(void* out, const void* in, const ISize& size, int) override
    {
        auto* o = static_cast<OutT*>(out);
        const auto* i = static_cast<const InT*>(in);
        if (canUseSimd(size.width)) {
            simdRows_invert(size, o, i);
            return;
        }
        scalarRows_invert(size, o, i);
    }
};

} // namespace Ilvex::DataStorage
