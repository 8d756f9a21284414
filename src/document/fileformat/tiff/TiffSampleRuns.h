#pragma once

// Runs of consecutive samples of the wide depths converted into float plane
// samples: the rule of the depth policy (TiffDirectDepths.h) for each
// sample, several samples at a time with SSE2 where the processor has it.
// The vector forms give the same bits as the per-sample rule, NaN included;
// with the SIMD level forced to 0 every run takes the per-sample rule.

#include "document/fileformat/stream/Samples.h"
#include "document/fileformat/tiff/TiffDirectDepths.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Ilvex::Document::FileFormat::TiffDirectDetail {

// IEEE floats and doubles: below 0 gives 0, above 1 gives 1, NaN stays.
void ConvertRun(const float* in, float* out, std::size_t count);
void ConvertRun(const double* in, float* out, std::size_t count);
// Unsigned 32-bit integers divided by 2^32 - 1 in double precision.
void ConvertRun(const std::uint32_t* in, float* out, std::size_t count);
// Unsigned 64-bit integers rounded to double and scaled by 2^-64.
void ConvertRun(const std::uint64_t* in, float* out, std::size_t count);
// 24-bit elements (least significant byte first): integers divided by
// 2^24 - 1, or the 24-bit float format limited to 0..1 less 2^-63.
void ConvertIntRun(const Triple* in, float* out, std::size_t count);
void ConvertFloatRun(const Triple* in, float* out, std::size_t count);
// Rows of count 12-bit samples packed two to three bytes, each from a byte
// boundary on, widened as the 12-bit policy does (v x 65535 / 4095,
// rounded down), in spans of span samples (a multiple of 8 where a row has
// more than one): sample i of row r, read from in + r x inStride, into
// outs[i / span][r x outStride + i % span]. readable: the bytes of each row
// that may be read, at least the row's own (the vector steps read 16 bytes
// for 12, so more lets them reach the end).
void UnpackRows12Spans(const std::uint8_t* in, std::size_t inStride, std::size_t count, std::size_t rows,
                       std::uint16_t* const* outs, std::size_t outStride, std::size_t span, std::size_t readable);
inline void UnpackRun12(const std::uint8_t* in, std::uint16_t* out, std::size_t count)
{
    UnpackRows12Spans(in, 0, count, 1, &out, 0, count ? count : 1, 0);
}

// Whole runs of samples that a vector conversion takes, by depth policy (a
// policy that refines another names it Base).
template <class D>
struct Runs {
    static constexpr bool vector = false;
};
template <>
struct Runs<IeeeDepth<float>> {
    static constexpr bool vector = true;
    static void Run(const float* in, float* out, std::size_t n) { ConvertRun(in, out, n); }
};
template <>
struct Runs<IeeeDepth<double>> {
    static constexpr bool vector = true;
    static void Run(const double* in, float* out, std::size_t n) { ConvertRun(in, out, n); }
};
template <>
struct Runs<WideIntDepth<std::uint32_t, 32>> {
    static constexpr bool vector = true;
    static void Run(const std::uint32_t* in, float* out, std::size_t n) { ConvertRun(in, out, n); }
};
template <>
struct Runs<WideIntDepth<std::uint64_t, 64>> {
    static constexpr bool vector = true;
    static void Run(const std::uint64_t* in, float* out, std::size_t n) { ConvertRun(in, out, n); }
};
template <>
struct Runs<WideIntDepth<Triple, 24>> {
    static constexpr bool vector = true;
    static void Run(const Triple* in, float* out, std::size_t n) { ConvertIntRun(in, out, n); }
};
template <>
struct Runs<Float24Depth> {
    static constexpr bool vector = true;
    static void Run(const Triple* in, float* out, std::size_t n) { ConvertFloatRun(in, out, n); }
};

// Packed depths whose whole runs of samples (starting on a byte boundary)
// unpack in one loop: Unpack(bytes, out, count).
template <class D>
struct PackedRuns {
    static constexpr bool run = false;
};
template <>
struct PackedRuns<PackedDepth<12>> {
    static constexpr bool run = true;
    static constexpr int bits = 12;
    static void Unpack(const std::uint8_t* in, std::uint16_t* out, std::size_t n) { UnpackRun12(in, out, n); }
    static void UnpackSpans(const std::uint8_t* in, std::size_t inStride, std::size_t n, std::size_t rows,
                            std::uint16_t* const* outs, std::size_t outStride, std::size_t span, std::size_t readable)
    {
        UnpackRows12Spans(in, inStride, n, rows, outs, outStride, span, readable);
    }
};

template <class D, class = void>
struct PolicyBase {
    using type = D;
};
template <class D>
struct PolicyBase<D, std::void_t<typename D::Base>> {
    using type = typename D::Base;
};
template <class D>
using RunsOf = Runs<typename PolicyBase<D>::type>;
template <class D>
using PackedRunsOf = PackedRuns<typename PolicyBase<D>::type>;

} // namespace Ilvex::Document::FileFormat::TiffDirectDetail
