#pragma once

// The per-block operations of the Blend If filter: each reads the layer's
// mask and the colour channels of one plane, derives one tested value per
// pixel and writes the mask scaled by the range's factor of that value.
//
//   DP_BlendIf<T>       two inputs: mask, one channel (Gray or L)
//   DP_BlendIf_RGB<T>   four inputs: mask, Red, Green, Blue (luma)
//   DP_BlendIf_CMYK<T>  five inputs: mask, Cyan, Magenta, Yellow, Black
//                       (luma of the inverted inks times the inverted black)
//
// T is the sample-type code of the mask and of every channel: -1, -2 or -3.
// The range values are already in that type. Run a kernel with the driver
// of its input count, the mask as both target and first input.
//
// Ramp rule, with range (a, b, c, d), tested value v and mask value m:
//   v < a or v > d            -> 0
//   a != b and v <= b         -> m faded in by (v - a) / (b - a)
//   c != d and v >= c         -> m faded out by 1 - (v - c) / (d - c)
//   otherwise                 -> m
// Fading in wins where the two ends overlap; the tests of a against b and of
// c against d come first, so no division by zero occurs, and any four values
// are accepted (ranges read from files need not be ordered).

#include "datastorage/processing/DataProcessing.h"
#include "datastorage/base/channel/ProcessingSamples.h"

namespace Ilvex::Document::Detail {

template <int T>
class DP_BlendIf : public DataStorage::BaseDataProcessing {
public:
    using Sample = DataStorage::SampleOf<T>;

    DP_BlendIf(Sample minBeg, Sample minEnd, Sample maxBeg, Sample maxEnd)
        : MinBeg(minBeg), MinEnd(minEnd), MaxBeg(maxBeg), MaxEnd(maxEnd)
    {
    }

    // T for the output and every input.
    DataStorage::ChannelType getArgType(int index) const override;

    // A mask tile uniformly 0 stays as it is (input 1); all inputs uniform:
    // one value for the tile; anything else: process the block.
    int classify2(const void* u1, const void* u2) override;
    void process2(void* out, const void* in1, const void* in2, const ISize& size, int tileNumber) override;

    // The ramp rule on one sample: mask value m, tested value v.
    Sample Ramp(Sample m, Sample v) const;

    Sample MinBeg;
    Sample MinEnd;
    Sample MaxBeg;
    Sample MaxEnd;

protected:
    // The classify rule for any input count: u1 is the mask's uniform value
    // (null when the mask tile varies), allUniform whether every input is.
    static int ClassifyBlock(const void* u1, bool allUniform);
};

template <int T>
class DP_BlendIf_RGB : public DP_BlendIf<T> {
public:
    using typename DP_BlendIf<T>::Sample;
    using DP_BlendIf<T>::DP_BlendIf;

    int classify4(const void* u1, const void* u2, const void* u3, const void* u4) override;
    void process4(void* out, const void* in1, const void* in2, const void* in3, const void* in4,
                  const ISize& size, int tileNumber) override;

    // (299 R + 587 G + 114 B) / 1000, truncated for the integer types.
    static Sample Luma(Sample r, Sample g, Sample b);
};

template <int T>
class DP_BlendIf_CMYK : public DP_BlendIf<T> {
public:
    using typename DP_BlendIf<T>::Sample;
    using DP_BlendIf<T>::DP_BlendIf;

    int classify5(const void* u1, const void* u2, const void* u3, const void* u4, const void* u5) override;
    void process5(void* out, const void* in1, const void* in2, const void* in3, const void* in4, const void* in5,
                  const ISize& size, int tileNumber) override;

    // The luma of the inverted inks, times the inverted black over full
    // scale; truncated at each division for the integer types.
    static Sample Value(Sample c, Sample m, Sample y, Sample k);
};

extern template class DP_BlendIf<DataStorage::ChannelType_UInt8>;
extern template class DP_BlendIf<DataStorage::ChannelType_UInt16>;
extern template class DP_BlendIf<DataStorage::ChannelType_Float>;
extern template class DP_BlendIf_RGB<DataStorage::ChannelType_UInt8>;
extern template class DP_BlendIf_RGB<DataStorage::ChannelType_UInt16>;
extern template class DP_BlendIf_RGB<DataStorage::ChannelType_Float>;
extern template class DP_BlendIf_CMYK<DataStorage::ChannelType_UInt8>;
extern template class DP_BlendIf_CMYK<DataStorage::ChannelType_UInt16>;
extern template class DP_BlendIf_CMYK<DataStorage::ChannelType_Float>;

} // namespace Ilvex::Document::Detail
