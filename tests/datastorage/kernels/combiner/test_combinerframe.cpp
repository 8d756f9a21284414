// The compositing frame shared by every blend-mode processor: normalisation,
// the two conversion tables, the union alpha and its saturation, invert_,
// the opacity and its clamping, the three forms of a family's term, and the
// block loops (widths, rows 64 apart, an output sharing an input's storage).

#include "datastorage/kernels/combiner/DataProcessing_combiner_fn_impl.h"
#include "datastorage/kernels/combiner/DataProcessingHSL_impl.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Ilvex;
using namespace Ilvex::DataStorage;

namespace {

// The worked case of the frame: B = 0.6 through the x3 plane.
template <int Out>
SampleOf<Out> hslSample(uint8_t x1, uint8_t a1, uint8_t x2, uint8_t a2, float b, float opacity = 1.0f,
                        bool invert = false)
{
    DataProcessingHSL<Out, -1, -1, -1, -1, -3> p;
    p.setParameter(opacity);
    p.setInvert(invert);
    SampleOf<Out> out{};
    p.process5(&out, &x1, &a1, &x2, &a2, &b, ISize(1, 1), 0);
    return out;
}

TEST(CombinerFrameSmoke, WorkedExample)
{
    EXPECT_EQ(hslSample<-1>(200, 128, 50, 255, 0.6f), 102);
    EXPECT_EQ(hslSample<-2>(200, 128, 50, 255, 0.6f), 26137);
    EXPECT_EQ(hslSample<-3>(200, 128, 50, 255, 0.6f), 0.39883128f);
    EXPECT_TRUE(createDataProcessingHSL(ChannelType(-2), ChannelType(-3), ChannelType(-3), ChannelType(-1),
                                        ChannelType(-2), ChannelType(-3)));
}

} // namespace
