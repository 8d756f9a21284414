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

namespace Ilvex::MorphologyDetail {

// Rows first to last - 1 of dst (width x height, row-major, not src) get
// the extremum over the segment of half-length L along (vx, vy) of src,
// clipped to the buffer. T is unsigned char or unsigned short.
template <typename T, bool Max>
void segmentPass(int width, int height, const T* src, int vx, int vy, int L, T* dst, int first, int last);

// Tests run the SSE2 passes on a processor with AVX2 too (true), or return
// to the widest (false).
void forceSse2SegmentPasses(bool on);

} // namespace Ilvex::MorphologyDetail
