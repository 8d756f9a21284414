#pragma once

// Inline forms of the 16-bit curve look-up and the three-input grid
// interpolations, for evaluators that run them once per pixel and want them
// without a call. The arithmetic is the one of Interpolation.cpp, step for
// step: the out-of-line functions are built from these.

#include "cmm/math/Interpolation.h"

#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex::CMM::Kernels {

// 16.16 position of v along a dimension of domain d: the node below, the
// fraction, and the node above (the same node for v = 0xFFFF, so nothing
// beyond the last node is read). 64-bit, so any domain works.
struct sPos {
    std::int64_t node;
    std::int64_t upper;
    std::int32_t frac;
};

inline sPos Position(std::uint16_t v, std::int64_t d)
{
    const std::int64_t p = std::int64_t(v) * d;
    const std::int64_t f = p + (p + 0x7FFF) / 65535;
    sPos r;
    r.node = f >> 16;
    r.frac = std::int32_t(f & 0xFFFF);
    r.upper = v == 0xFFFF ? r.node : r.node + 1;
    return r;
}

inline std::uint16_t Blend(std::uint16_t lo, std::uint16_t hi, std::int32_t frac)
{
    const std::int64_t d = std::int64_t(frac) * (std::int32_t(hi) - std::int32_t(lo)) + 0x8000;
    return std::uint16_t(std::int32_t(lo) + std::int32_t(d >> 16));
}

inline std::int32_t Curve16Int(const sTableDomain& d, std::uint16_t v, const std::uint16_t* table)
{
    if (d.entries <= 0 || !table)
        return v; // an empty curve leaves values alone
    if (d.domain <= 0)
        return table[0];
    if (v == 0xFFFF)
        return table[d.domain];
    const sPos p = Position(v, d.domain);
    const std::int32_t y0 = table[p.node];
    const std::int32_t y1 = table[p.node + 1];
    return y0 + std::int32_t((std::int64_t(y1 - y0) * p.frac + 0x8000) >> 16);
}

// Along one axis of a grid: the offset of the node below, the step to the
// node above (0 at 0xFFFF) and the 16-bit fraction. The same arithmetic as
// Position, in 32 bits, which holds while v x domain + 0x7FFF stays below
// 2^32 (any domain up to 0xFFFF).
struct sAxis {
    std::int64_t base;
    std::int64_t step;
    std::int32_t frac;
};

inline sAxis Axis(std::uint16_t v, std::uint32_t domain, std::int64_t stride)
{
    const std::uint32_t q = std::uint32_t(v) * domain;
    const std::uint32_t f = q + (q + 0x7FFFu) / 65535u;
    return {std::int64_t(f >> 16) * stride, v == 0xFFFF ? 0 : stride, std::int32_t(f & 0xFFFFu)};
}

// Exchanges two axes so that the one with the larger fraction comes first;
// written as selects so that the compiler needs no branch.
inline void OrderAxes(sAxis& a, sAxis& b)
{
    const bool swap = a.frac < b.frac;
    const sAxis hi = swap ? b : a;
    const sAxis lo = swap ? a : b;
    a = hi;
    b = lo;
}

// The tetrahedron's sum for NO outputs (0: n at run time): from corner v0 the
// walk v0 -> v1 -> v2 -> v3 takes one axis per edge.
template <int NO>
inline void TetrahedralSum(const std::uint16_t* grid, std::int64_t v0, std::int64_t v1, std::int64_t v2,
                           std::int64_t v3, std::int32_t r0, std::int32_t r1, std::int32_t r2, std::uint16_t* out,
                           int n)
{
    const std::uint16_t* g0 = grid + v0;
    const std::uint16_t* g1 = grid + v1;
    const std::uint16_t* g2 = grid + v2;
    const std::uint16_t* g3 = grid + v3;
    const int count = NO > 0 ? NO : n;
    for (int k = 0; k < count; ++k) {
        const std::int64_t c0 = g0[k];
        const std::int64_t s = (std::int64_t(g1[k]) - c0) * r0 + (std::int64_t(g2[k]) - g1[k]) * r1
                               + (std::int64_t(g3[k]) - g2[k]) * r2 + 0x7FFF;
        out[k] = std::uint16_t(c0 + s / 65535); // truncates towards zero
    }
}

// Tetrahedral interpolation from the three axes of a point (first input
// first), for NO outputs (0: n at run time).
template <int NO>
inline void TetrahedralAxes(sAxis a, sAxis b, sAxis c, const std::uint16_t* grid, std::uint16_t* out, int n)
{
    // The cube is split along its main diagonal into six tetrahedra; the one
    // holding the point is the walk from the low corner to the high corner
    // that steps along the axes in the order of falling fractions. Equal
    // fractions give the same sum whichever axis goes first, so the order of
    // ties does not matter.
    const std::int64_t v0 = a.base + b.base + c.base;
    OrderAxes(a, b);
    OrderAxes(b, c);
    OrderAxes(a, b);
    const std::int64_t v1 = v0 + a.step;
    const std::int64_t v2 = v1 + b.step;
    const std::int64_t v3 = v2 + c.step;
    TetrahedralSum<NO>(grid, v0, v1, v2, v3, a.frac, b.frac, c.frac, out, n);
}

// Tetrahedral interpolation of a three-input grid whose domain is at most
// 0xFFFF, for NO outputs (0: p.outputs at run time).
template <int NO>
inline void Tetrahedral(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    const std::uint32_t d = std::uint32_t(p.domain);
    TetrahedralAxes<NO>(Axis(in[0], d, p.strides[2]), Axis(in[1], d, p.strides[1]), Axis(in[2], d, p.strides[0]),
                        grid, out, p.outputs);
}

#if defined(__SSE2__)
// Blend on eight 16-bit lanes, the same result as Blend lane by lane. Blend
// keeps the low 16 bits of lo + ((frac (hi - lo) + 0x8000) >> 16), and those
// depend only on bits 16 to 31 of the product term; with d = (hi - lo) mod
// 2^16 and hi < lo adding -2^16 to the difference, those bits are
// high16(frac d) + bit 15 of low16(frac d) (the carry of + 0x8000), minus
// frac when hi < lo, all modulo 2^16.
inline __m128i Blend8(__m128i lo, __m128i hi, __m128i frac)
{
    const __m128i sign = _mm_set1_epi16(std::int16_t(0x8000));
    const __m128i d = _mm_sub_epi16(hi, lo);
    const __m128i below = _mm_cmpgt_epi16(_mm_xor_si128(lo, sign), _mm_xor_si128(hi, sign));
    const __m128i high = _mm_mulhi_epu16(frac, d);
    const __m128i carry = _mm_srli_epi16(_mm_mullo_epi16(frac, d), 15);
    const __m128i h = _mm_sub_epi16(_mm_add_epi16(high, carry), _mm_and_si128(below, frac));
    return _mm_add_epi16(lo, h);
}
#endif

// Trilinear interpolation from the three axes of a point, for NO outputs
// (0: n at run time): blends along the first input, then the second, then
// the third. gridValues is the grid's length, so that vector loads stay
// inside it.
template <int NO>
inline void TrilinearAxes(const sAxis& x, const sAxis& y, const sAxis& z, const std::uint16_t* grid,
                          std::uint16_t* out, int n, std::int64_t gridValues)
{
    // The eight corners of the cell.
    const std::int64_t o000 = x.base + y.base + z.base;
    const std::uint16_t* c000 = grid + o000;
    const std::uint16_t* c100 = c000 + x.step;
    const std::uint16_t* c001 = c000 + z.step;
    const std::uint16_t* c101 = c100 + z.step;
    const std::uint16_t* c010 = c000 + y.step;
    const std::uint16_t* c110 = c100 + y.step;
    const std::uint16_t* c011 = c001 + y.step;
    const std::uint16_t* c111 = c101 + y.step;
#if defined(__SSE2__)
    // Four values from each corner; with three outputs the fourth belongs
    // to the next node, which must exist (its result lane is dropped).
    if constexpr (NO == 3 || NO == 4) {
        if (NO == 4 || o000 + x.step + y.step + z.step + 4 <= gridValues) {
            const auto load = [](const std::uint16_t* c) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)); };
            const __m128i fx = _mm_set1_epi16(std::int16_t(x.frac));
            const __m128i fy = _mm_set1_epi16(std::int16_t(y.frac));
            const __m128i fz = _mm_set1_epi16(std::int16_t(z.frac));
            // Lanes 0-3 and 4-7: the pairs (d00, d01) and (d10, d11).
            const __m128i d0 = Blend8(_mm_unpacklo_epi64(load(c000), load(c001)),
                                      _mm_unpacklo_epi64(load(c100), load(c101)), fx);
            const __m128i d1 = Blend8(_mm_unpacklo_epi64(load(c010), load(c011)),
                                      _mm_unpacklo_epi64(load(c110), load(c111)), fx);
            const __m128i e = Blend8(d0, d1, fy); // e0 in lanes 0-3, e1 in 4-7
            const __m128i r = Blend8(e, _mm_unpackhi_epi64(e, e), fz);
            alignas(16) std::uint16_t v[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(v), r);
            for (int k = 0; k < NO; ++k)
                out[k] = v[k];
            return;
        }
    }
#else
    (void)gridValues;
#endif
    const auto one = [&](int k) {
        const std::uint16_t d00 = Blend(c000[k], c100[k], x.frac);
        const std::uint16_t d01 = Blend(c001[k], c101[k], x.frac);
        const std::uint16_t d10 = Blend(c010[k], c110[k], x.frac);
        const std::uint16_t d11 = Blend(c011[k], c111[k], x.frac);
        const std::uint16_t e0 = Blend(d00, d10, y.frac);
        const std::uint16_t e1 = Blend(d01, d11, y.frac);
        return Blend(e0, e1, z.frac);
    };
    if constexpr (NO > 0) {
        [&]<int... K>(std::integer_sequence<int, K...>) {
            ((out[K] = one(K)), ...);
        }(std::make_integer_sequence<int, NO>{});
    } else {
        for (int k = 0; k < n; ++k)
            out[k] = one(k);
    }
}

template <int NO>
inline void Trilinear(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    const std::uint32_t d = std::uint32_t(p.domain);
    TrilinearAxes<NO>(Axis(in[0], d, p.strides[2]), Axis(in[1], d, p.strides[1]), Axis(in[2], d, p.strides[0]), grid,
                      out, p.outputs, std::int64_t(p.strides[2]) * p.gridPoints);
}

// Both interpolations for any domain: the kernels above when the domain
// allows 32-bit positions, else the 64-bit forms of Interpolation.cpp.
template <int NO>
inline void InterpTetrahedral(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out,
                              const std::uint16_t* grid)
{
    if (p.domain > 0xFFFF) [[unlikely]]
        InterpTetrahedral16(p, in, out, grid);
    else
        Tetrahedral<NO>(p, in, out, grid);
}

template <int NO>
inline void InterpTrilinear(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out,
                            const std::uint16_t* grid)
{
    if (p.domain > 0xFFFF) [[unlikely]]
        InterpTrilinear16(p, in, out, grid);
    else
        Trilinear<NO>(p, in, out, grid);
}

} // namespace Ilvex::CMM::Kernels
