#pragma once

// Whole-number box reductions of sample blocks, run in place before a
// shrinking transform samples them: one reduced sample per fx x fy cell,
// cells anchored at the block's top-left and cut at its right and bottom
// edges (partial cells divide by their true sample count).
//
// The single-channel forms pack the reduced block with rows W' = ceil(width /
// fx) samples apart; the interleaved forms keep the input's row stride of
// width pixels (reduced pixel (X, Y) at (Y * width + X) * n). The samples
// behind the reduced block keep their old values.
//
// Plain means of 8-bit and 16-bit samples are integer sums divided with
// truncation; weighted means (each sample weighted by its alpha: a / 255,
// a / 65535 or the float alpha as stored, cells of weight below 1e-5 divided
// by 1) are rounded half away from zero. Scratch arrays are the caller's, so
// that one set serves many blocks; each call resizes and zeroes them.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Ilvex::Document {

// Integer sums are kept in 64 bits: a cell of more than 65,537 16-bit
// samples would overflow 32.
template <class T>
using BoxSum = std::conditional_t<std::is_same_v<T, float>, float, std::uint64_t>;

template <class T>
void BoxReduce(int fx, int fy, int width, int height, T* samples, std::vector<BoxSum<T>>& scratch);

template <class T>
void BoxReduceWeighted(int fx, int fy, int width, int height, T* samples, std::vector<float>& s,
                       const T* alpha, std::vector<float>& a);

template <class T>
void BoxReduceInterleaved(int fx, int fy, int width, int height, T* pixels, std::vector<BoxSum<T>>& scratch,
                          int n);

template <class T>
void BoxReduceInterleavedWeighted(int fx, int fy, int width, int height, T* pixels, std::vector<float>& s,
                                  const T* alpha, std::vector<float>& a, int n);

namespace BoxReduceTesting {
// Whether the plain reductions run their vector forms (the default: 8-bit
// and 16-bit column sums, float cells or channels side by side in the
// lanes) or the cell by cell loops.
void setColumnSums(bool on);
} // namespace BoxReduceTesting

#define ILVEX_BOX_REDUCE_EXTERN(T)                                                                               \
    extern template void BoxReduce<T>(int, int, int, int, T*, std::vector<BoxSum<T>>&);                          \
    extern template void BoxReduceWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*,             \
                                              std::vector<float>&);                                              \
    extern template void BoxReduceInterleaved<T>(int, int, int, int, T*, std::vector<BoxSum<T>>&, int);          \
    extern template void BoxReduceInterleavedWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*, \
                                                         std::vector<float>&, int);
ILVEX_BOX_REDUCE_EXTERN(std::uint8_t)
ILVEX_BOX_REDUCE_EXTERN(std::uint16_t)
ILVEX_BOX_REDUCE_EXTERN(float)
#undef ILVEX_BOX_REDUCE_EXTERN

} // namespace Ilvex::Document
