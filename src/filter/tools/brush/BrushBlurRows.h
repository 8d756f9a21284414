#pragma once

// The row of the blur brush: weighted sums of rows of floats, the same
// single-precision multiply and add per sample in every form (the build keeps
// -ffp-contract=off), so all of them give identical results.

#include <cstddef>
#include <cstdint>

namespace Ilvex::BrushBlurRows {

// out[i] = the sum over j of w[j] x rows[j][i], j ascending from 0 and the
// sum starting at 0, for n samples (m rows). rows may overlap, out may not
// overlap any of them.
using WeightedSum = void (*)(float* out, const float* const* rows, const float* w, int m, int n);

void weightedSumScalar(float* out, const float* const* rows, const float* w, int m, int n);
// Thirty-two samples at a time with 128-bit operations (a rest as one more
// such step ending at the last sample, those in between computed twice), then
// for shorter rows sixteen, four, then the scalar form.
void weightedSumSse2(float* out, const float* const* rows, const float* w, int m, int n);
// Sixty-four samples at a time with 256-bit operations (the rest as in the
// SSE2 form), then for shorter rows thirty-two, eight, four with 128-bit
// operations, then the scalar form; only where the processor has AVX2
// (hasAvx2).
void weightedSumAvx2(float* out, const float* const* rows, const float* w, int m, int n);

// The weighted sums of two neighbouring output rows: out0 as weightedSum over
// rows[0 .. m - 1], out1 as weightedSum over rows[1 .. m] (m + 1 rows), with
// the same weights; each row is read once for both. out0 and out1 overlap
// neither each other nor any row.
using WeightedSumPair = void (*)(float* out0, float* out1, const float* const* rows, const float* w, int m, int n);
void weightedSumPairScalar(float* out0, float* out1, const float* const* rows, const float* w, int m, int n);
void weightedSumPairSse2(float* out0, float* out1, const float* const* rows, const float* w, int m, int n);
void weightedSumPairAvx2(float* out0, float* out1, const float* const* rows, const float* w, int m, int n);

// weightedSum and weightedSumPair that store every sum into copy (copy0,
// copy1) too, as the running code keeps the twin rows weightedMeanTwin reads
// (cheaper than copying them afterwards); the copies overlap nothing else.
using WeightedSumCopy = void (*)(float* out, float* copy, const float* const* rows, const float* w, int m, int n);
void weightedSumCopyScalar(float* out, float* copy, const float* const* rows, const float* w, int m, int n);
void weightedSumCopySse2(float* out, float* copy, const float* const* rows, const float* w, int m, int n);
void weightedSumCopyAvx2(float* out, float* copy, const float* const* rows, const float* w, int m, int n);
using WeightedSumPairCopy = void (*)(float* out0, float* out1, float* copy0, float* copy1, const float* const* rows,
                                     const float* w, int m, int n);
void weightedSumPairCopyScalar(float* out0, float* out1, float* copy0, float* copy1, const float* const* rows,
                               const float* w, int m, int n);
void weightedSumPairCopySse2(float* out0, float* out1, float* copy0, float* copy1, const float* const* rows,
                             const float* w, int m, int n);
void weightedSumPairCopyAvx2(float* out0, float* out1, float* copy0, float* copy1, const float* const* rows,
                             const float* w, int m, int n);

// The weighted sum divided by divisor: out[i] = (the sum of weightedSum) /
// divisor, one IEEE division per sample, in the same forms.
using WeightedMean = void (*)(float* out, const float* const* rows, const float* w, int m, int n, float divisor);
void weightedMeanScalar(float* out, const float* const* rows, const float* w, int m, int n, float divisor);
void weightedMeanSse2(float* out, const float* const* rows, const float* w, int m, int n, float divisor);
void weightedMeanAvx2(float* out, const float* const* rows, const float* w, int m, int n, float divisor);

// weightedMean over rows held twice (rows[j] and twin[j] point at equal
// values): the AVX2 form reads every other vector from twin, so that the
// caller can keep its loads within cache lines; the others read rows only.
using WeightedMeanTwin = void (*)(float* out, const float* const* rows, const float* const* twin, const float* w,
                                  int m, int n, float divisor);
void weightedMeanTwinScalar(float* out, const float* const* rows, const float* const* twin, const float* w, int m,
                            int n, float divisor);
void weightedMeanTwinSse2(float* out, const float* const* rows, const float* const* twin, const float* w, int m, int n,
                          float divisor);
void weightedMeanTwinAvx2(float* out, const float* const* rows, const float* const* twin, const float* w, int m, int n,
                          float divisor);

// The blurred samples into a mask row: dst[i] = res[i] where kernel[i] is
// not 0 (integers clamped to 0 .. full scale, then rounded halves away from
// zero; NaN gives 0), the other samples left as they are. The integer forms
// run eight or sixteen samples at a time with SSE2 (the scalar form when the
// process-wide SIMD level is 0); the Scalar forms are the reference.
void storeBlurred(std::uint8_t* dst, const float* res, const std::uint8_t* kernel, int n);
void storeBlurred(std::uint16_t* dst, const float* res, const std::uint8_t* kernel, int n);
void storeBlurred(float* dst, const float* res, const std::uint8_t* kernel, int n);
// The 8-bit store 32 samples at a time with AVX2 (only where the processor
// has it), the rest as storeBlurred: for callers that pick the form once
// rather than on every row.
void storeBlurredAvx2(std::uint8_t* dst, const float* res, const std::uint8_t* kernel, int n);
void storeBlurredScalar(std::uint8_t* dst, const float* res, const std::uint8_t* kernel, int n);
void storeBlurredScalar(std::uint16_t* dst, const float* res, const std::uint8_t* kernel, int n);

// Samples widened to floats (exact for every type): one at a time, sixteen
// (8-bit) or eight (16-bit) with SSE2, eight with AVX2 (only where the
// processor has it).
void widenScalar(float* dst, const std::uint8_t* src, int n);
void widenScalar(float* dst, const std::uint16_t* src, int n);
void widenSse2(float* dst, const std::uint8_t* src, int n);
void widenSse2(float* dst, const std::uint16_t* src, int n);
void widenAvx2(float* dst, const std::uint8_t* src, int n);
void widenAvx2(float* dst, const std::uint16_t* src, int n);

// The kernel indices of coverage levels where every level's kernel blurs:
// k[i] = v[i] / 257, or 0 where old is not null and old[i] equals v[i]; 32
// at a time with AVX2 (only where the processor has it). Returns the samples
// done (n rounded down to a multiple of 32); any tells whether one of their
// indices is not 0.
int kernelIndicesAvx2(std::uint8_t* k, const std::uint16_t* v, const std::uint16_t* old, int n, bool& any);
// kernelIndicesAvx2 over rows rows in one call (a tile's rows, say): row y's
// levels at v + y x vStride (old likewise, or null), its indices at k + y x
// kStride, any[y] = 1 where one of its indices is not 0, else 0.
int kernelIndicesAvx2Rows(std::uint8_t* k, std::ptrdiff_t kStride, const std::uint16_t* v, const std::uint16_t* old,
                          std::ptrdiff_t vStride, int rows, int n, std::uint8_t* any);

bool hasAvx2();
// The widest form the processor runs (the scalar one when the process-wide
// SIMD level is 0).
WeightedSum weightedSum();
WeightedSumPair weightedSumPair();
WeightedSumCopy weightedSumCopy();
WeightedSumPairCopy weightedSumPairCopy();
WeightedMean weightedMean();
WeightedMeanTwin weightedMeanTwin();

} // namespace Ilvex::BrushBlurRows
