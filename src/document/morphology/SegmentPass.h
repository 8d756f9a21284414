#pragma once

// A line pass for integer samples computed directly: the extremum of
// unsigned integers over a set of samples is the same whatever the order of
// the comparisons, so the result of a pass at p is the extremum of the
// samples p + k v, -L <= k <= L, that lie inside the buffer (the line's end
// sample, which stands in beyond its end, is one of them). For short
// segments this costs 2L vector comparisons per vector and reads rows in
// place, where the running-extremum core gathers lines into scratch and
// spends about three comparisons per sample. The widest vectors the
// processor has (AVX2 or SSE2) are used; the results do not depend on it.

#include <cstddef>
#include <cstdint>

namespace Ilvex::MorphologyDetail {

// Rows first to last - 1 of dst (width x height, row-major, not src) get
// the extremum over the segment of half-length L along (vx, vy) of src,
// clipped to the buffer. T is unsigned char or unsigned short.
template <typename T, bool Max>
void segmentPass(int width, int height, const T* src, int vx, int vy, int L, T* dst, int first, int last);

// The line pass of float samples over a band of rows of a padded image,
// giving at every sample what the running-extremum core gives there (see
// filterLine): the window of sample j of its line, entries j - L .. j + L
// with the line's end samples standing in beyond its ends, folded from the
// entry where the core's block of j puts its pivot (2L - j mod (2L + 1))
// down to the first entry and up to the last, and the two folds combined,
// each comparison with the same operands in the same order. Vector lanes
// whose pivots differ feed a NaN in place of the entries a fold has not
// reached: the held NaN gives way to the pivot entry (a NaN in either
// operand gives the new one), so the fold starts there.
struct FloatLinePass {
    int width = 0;  // samples per row (of the band and of the image)
    int height = 0; // rows of the band
    const float* src = nullptr;
    // Where column columnFirst of row first goes, rows dstStride apart, not
    // in src; only columns columnFirst .. columnLast - 1 are written.
    float* dst = nullptr;
    std::ptrdiff_t dstStride = 0;
    int columnFirst = 0;
    int columnLast = 0;
    int sx = 0;           // the family's walking step
    int sy = 0;
    int L = 0;
    int first = 0; // the band's rows computed
    int last = 0;
    int rowOffset = 0;  // the band's first row in the image
    int imageHeight = 0;
    // The column table of floatLinePhases for width, sx and L; unused
    // when sx is 0.
    const int32_t* phases = nullptr;
};

template <bool Max>
void floatLinePass(const FloatLinePass& pass);

// The column table of a float pass: the phase of a column (its steps back
// to the line's start along x, modulo 2L + 1) repeats every |sx| (2L + 1)
// columns; entry q serves a vector whose first column is q modulo that, with
// the phases of 8 lanes and, per entry of the window, which lanes its folds
// have not reached yet (all bits set there). sx is not 0.
inline constexpr int floatLineEntrySize(int L)
{
    return 8 * (4 * L + 1);
}
inline constexpr int floatLinePhaseCount(int sx, int L)
{
    return (sx < 0 ? -sx : sx) * (2 * L + 1) * floatLineEntrySize(L);
}
void floatLinePhases(int width, int sx, int L, int32_t* table);

// Tests run the SSE2 passes on a processor with AVX2 too (true), or return
// to the widest (false).
void forceSse2SegmentPasses(bool on);

} // namespace Ilvex::MorphologyDetail
