#pragma once

// The row routines of the invert processors, one overload per pair of sample
// types (output, input). Both forms take a block as the process step gets it:
// size.height rows of size.width samples, rows 64 samples apart in both
// buffers.
//
// scalarRows_invert computes any block sample by sample. simdRows_invert does
// 16 samples per step with SSE2 and requires a width that is a positive
// multiple of 16 (asserted in debug builds); a width beyond one tile row is
// allowed only for a single row. When both pointers are 16-byte aligned it
// uses aligned loads and streaming stores (followed by a store fence before it
// returns), otherwise unaligned loads and ordinary stores; both give the same
// samples.
//
// Vector and scalar rows give the same samples for every input except float
// input to an integer output: there the scalar rows round (1 - x) * max + 0.5
// down (so a value exactly halfway rounds up) and the vector rows round to
// nearest, ties to even. Both saturate as every float-to-integer conversion
// does (1 - x below 0 or NaN gives 0, above 1 gives max); a float output keeps
// 1 - x unclamped.

#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/Rect.h"

#include <cstdint>
#include <type_traits>

namespace Ilvex::DataStorage {

void simdRows_invert(const ISize& size, uint8_t* out, const uint8_t* in);
void simdRows_invert(const ISize& size, uint8_t* out, const uint16_t* in);
void simdRows_invert(const ISize& size, uint8_t* out, const float* in);
void simdRows_invert(const ISize& size, uint16_t* out, const uint8_t* in);
void simdRows_invert(const ISize& size, uint16_t* out, const uint16_t* in);
void simdRows_invert(const ISize& size, uint16_t* out, const float* in);
void simdRows_invert(const ISize& size, float* out, const uint8_t* in);
void simdRows_invert(const ISize& size, float* out, const uint16_t* in);
void simdRows_invert(const ISize& size, float* out, const float* in);

// One inverted sample: the scalar rule of every type pair.
template <typename OutT, typename InT>
inline OutT invertSample(InT x)
{
    if constexpr (std::is_same_v<InT, float>) {
        if constexpr (std::is_same_v<OutT, float>)
            return 1.0f - x;
        else
            return convertSampleScalar<OutT>(1.0f - x);
    } else {
        return convertSampleScalar<OutT>(InT(sampleMax<InT>() - x));
    }
}

template <typename OutT, typename InT>
inline void scalarRows_invert(const ISize& size, OutT* out, const InT* in)
{
    constexpr int pitch = 64;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            out[x] = invertSample<OutT>(in[x]);
        out += pitch;
        in += pitch;
    }
}

} // namespace Ilvex::DataStorage
