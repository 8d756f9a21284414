#include "cmm/math/Interpolation.h"

#include "cmm/math/ColorMath.h"
#include "cmm/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace Ilvex::CMM {

namespace {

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

} // namespace

// ---- matrix and curves ---------------------------------------------------------

void MatrixApply16(const std::int32_t m[9], const std::int32_t in[3], std::int32_t out[3])
{
    for (int i = 0; i < 3; ++i) {
        const std::int64_t s = std::int64_t(in[0]) * m[i * 3] + std::int64_t(in[1]) * m[i * 3 + 1]
                               + std::int64_t(in[2]) * m[i * 3 + 2] + 0x8000;
        const std::int64_t r = s >> 16; // floor
        out[i] = std::int32_t(std::clamp<std::int64_t>(r, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
    }
}

std::int32_t EvalCurve16Int(const sTableDomain& d, std::uint16_t v, const std::uint16_t* table)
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

std::uint16_t EvalCurve16(const sTableDomain& d, std::uint16_t v, const std::uint16_t* table)
{
    return std::uint16_t(EvalCurve16Int(d, v, table));
}

std::uint16_t ReverseEvalCurve16(const sTableDomain& dom, std::uint16_t y, const std::uint16_t* table)
{
    if (dom.entries <= 0 || !table)
        return y;
    const std::int64_t d = dom.domain;
    if (d <= 0)
        return 0; // a constant has no inverse

    // Leading zeros and trailing full-scale entries.
    std::int64_t z = 0;
    while (z <= d && table[z] == 0)
        ++z;
    std::int64_t t = 0;
    while (t < d && table[d - t] == 0xFFFF)
        ++t;

    if (y == 0 && table[0] != 0)
        return 0;

    std::int64_t lo, hi;
    if (z <= 1 && t <= 1) {
        lo = 1;
        hi = 0x10000;
    } else {
        if (y == 0)
            return 0;
        lo = z >= 2 ? 65535 * (z - 1) / d - 1 : 1;
        hi = t >= 2 ? 65535 * (d - t) / d + 1 : 0x10000;
    }

    std::int64_t mid = 0;
    while (lo < hi) {
        mid = (lo + hi) / 2;
        const std::int64_t x = mid - 1;
        // x below 0 can only arise from an all-zero head; read it as position 0.
        const std::int32_t v = EvalCurve16Int(dom, std::uint16_t(std::clamp<std::int64_t>(x, 0, 0xFFFF)), table);
        if (v == y)
            return std::uint16_t(std::clamp<std::int64_t>(x, 0, 0xFFFF));
        if (v > y)
            hi = x;
        else
            lo = mid + 1;
    }

    // Refine linearly between the two entries around the bisection's end.
    const std::int64_t r = mid < 2 ? 1 : mid;
    const float pos = float(r - 1) * 1.5259022e-05f * float(d);
    const std::int64_t a = std::int64_t(std::floor(pos));
    const std::int64_t b = std::min<std::int64_t>(std::int64_t(std::ceil(pos)), d);
    if (a == b)
        return std::uint16_t(std::min<std::int64_t>(r, 0xFFFF));
    const float xa = float(a) * 65535.0f / float(d);
    const float xb = float(b) * 65535.0f / float(d);
    const float slope = (float(table[b]) - float(table[a])) / (xb - xa);
    if (std::fabs(slope) < 0.01f)
        return std::uint16_t(std::min<std::int64_t>(r, 0xFFFF));
    const float x = (float(y) - (float(table[a]) - xa * slope)) / slope;
    return RoundToWord(x);
}

// ---- grid record -----------------------------------------------------------------

bool CLutParams::Set(int points, int nIn, int nOut, bool tetra)
{
    *this = CLutParams();
    if (points == 0)
        return true;
    if (points < 2 || nIn < 1 || nIn > MaxInputs || nOut < 1 || nOut > MaxOutputs)
        return false;
    std::uint64_t values = std::uint64_t(nOut);
    for (int k = 0; k < nIn; ++k) {
        values *= std::uint64_t(points);
        if (values > MaxGridValues)
            return false;
    }
    gridPoints = points;
    inputs = nIn;
    outputs = nOut;
    domain = points - 1;
    std::uint64_t s = std::uint64_t(nOut);
    for (int k = 0; k < 8; ++k) {
        // Strides past the last input are never used for addressing; they
        // saturate instead of overflowing.
        strides[k] = std::int32_t(std::min<std::uint64_t>(s, std::numeric_limits<std::int32_t>::max()));
        s = std::min<std::uint64_t>(s * std::uint64_t(points), std::uint64_t(1) << 40);
    }
    tetrahedral = tetra ? 1 : 0;
    return true;
}

std::uint64_t CLutParams::GridValues() const
{
    if (gridPoints <= 0 || inputs <= 0)
        return 0;
    std::uint64_t v = std::uint64_t(outputs);
    for (int k = 0; k < inputs; ++k)
        v *= std::uint64_t(gridPoints);
    return v;
}

CLutInterpolator CLutParams::ChooseInterpolator() const
{
    switch (inputs) {
    case 1: return Interp1D16;
    case 2: return Interp2D16;
    case 3: return tetrahedral ? InterpTetrahedral16 : InterpTrilinear16;
    case 4: return Interp4D16;
    case 5: return Interp5D16;
    case 6: return Interp6D16;
    case 7: return Interp7D16;
    case 8: return Interp8D16;
    default: return nullptr;
    }
}

std::int64_t CLutParams::NodeOffset(const std::uint16_t* in, int channels) const
{
    if (channels != 1 && channels != 3 && channels != 4) {
        if (lcCMM().isCriticalEnabled())
            qCCritical(lcCMM, "(internal) %d Channels are not supported on PatchLUT\n", channels);
        return -1;
    }
    std::int64_t k[4] = {};
    const float scale = float(domain) * 1.5259022e-05f;
    for (int i = 0; i < channels; ++i) {
        const float pos = scale * float(in[i]);
        if (pos != std::trunc(pos))
            return -1;
        k[i] = std::int64_t(pos);
    }
    switch (channels) {
    case 1: return k[0] * strides[0];
    case 3: return k[0] * strides[2] + k[1] * strides[1] + k[2] * strides[0];
    default: return k[0] * strides[3] + k[1] * strides[2] + k[2] * strides[1] + k[3] * strides[0];
    }
}

void CLutParams::swap(CLutParams& other) noexcept
{
    std::swap(*this, other);
}

// ---- interpolators ---------------------------------------------------------------

void Interp1D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    const sPos x = Position(in[0], p.domain);
    const std::uint16_t* lo = grid + x.node * p.strides[0];
    const std::uint16_t* hi = grid + x.upper * p.strides[0];
    for (int k = 0; k < p.outputs; ++k)
        out[k] = Blend(lo[k], hi[k], x.frac);
}

void Interp2D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    const sPos x = Position(in[0], p.domain);
    const sPos y = Position(in[1], p.domain);
    const std::int64_t X0 = x.node * p.strides[1], X1 = x.upper * p.strides[1];
    const std::int64_t Y0 = y.node * p.strides[0], Y1 = y.upper * p.strides[0];
    for (int k = 0; k < p.outputs; ++k) {
        const std::uint16_t a = Blend(grid[X0 + Y0 + k], grid[X0 + Y1 + k], y.frac);
        const std::uint16_t b = Blend(grid[X1 + Y0 + k], grid[X1 + Y1 + k], y.frac);
        out[k] = Blend(a, b, x.frac);
    }
}

void InterpTrilinear16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    const sPos x = Position(in[0], p.domain);
    const sPos y = Position(in[1], p.domain);
    const sPos z = Position(in[2], p.domain);
    const std::int64_t X0 = x.node * p.strides[2], X1 = x.upper * p.strides[2];
    const std::int64_t Y0 = y.node * p.strides[1], Y1 = y.upper * p.strides[1];
    const std::int64_t Z0 = z.node * p.strides[0], Z1 = z.upper * p.strides[0];
    for (int k = 0; k < p.outputs; ++k) {
        const std::uint16_t d00 = Blend(grid[X0 + Y0 + Z0 + k], grid[X1 + Y0 + Z0 + k], x.frac);
        const std::uint16_t d01 = Blend(grid[X0 + Y0 + Z1 + k], grid[X1 + Y0 + Z1 + k], x.frac);
        const std::uint16_t d10 = Blend(grid[X0 + Y1 + Z0 + k], grid[X1 + Y1 + Z0 + k], x.frac);
        const std::uint16_t d11 = Blend(grid[X0 + Y1 + Z1 + k], grid[X1 + Y1 + Z1 + k], x.frac);
        const std::uint16_t e0 = Blend(d00, d10, y.frac);
        const std::uint16_t e1 = Blend(d01, d11, y.frac);
        out[k] = Blend(e0, e1, z.frac);
    }
}

namespace {

// The case analysis in 64 bits, for domains beyond the 32-bit positions.
void InterpTetrahedralWide16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out,
                             const std::uint16_t* grid)
{
    const sPos x = Position(in[0], p.domain);
    const sPos y = Position(in[1], p.domain);
    const sPos z = Position(in[2], p.domain);
    const std::int64_t X0 = x.node * p.strides[2], X1 = x.upper * p.strides[2];
    const std::int64_t Y0 = y.node * p.strides[1], Y1 = y.upper * p.strides[1];
    const std::int64_t Z0 = z.node * p.strides[0], Z1 = z.upper * p.strides[0];
    const std::int32_t rx = x.frac, ry = y.frac, rz = z.frac;

    // Corner offsets of the three differences, chosen once per pixel: the
    // cube is split along its main diagonal into six tetrahedra.
    std::int64_t a1, b1, a2, b2, a3, b3; // c_i = grid[a_i] - grid[b_i]
    const std::int64_t o000 = X0 + Y0 + Z0;
    if (rx >= ry && ry >= rz) {
        a1 = X1 + Y0 + Z0; b1 = o000;
        a2 = X1 + Y1 + Z0; b2 = X1 + Y0 + Z0;
        a3 = X1 + Y1 + Z1; b3 = X1 + Y1 + Z0;
    } else if (rx >= rz && rz >= ry) {
        a1 = X1 + Y0 + Z0; b1 = o000;
        a2 = X1 + Y1 + Z1; b2 = X1 + Y0 + Z1;
        a3 = X1 + Y0 + Z1; b3 = X1 + Y0 + Z0;
    } else if (rz >= rx && rx >= ry) {
        a1 = X1 + Y0 + Z1; b1 = X0 + Y0 + Z1;
        a2 = X1 + Y1 + Z1; b2 = X1 + Y0 + Z1;
        a3 = X0 + Y0 + Z1; b3 = o000;
    } else if (ry >= rx && rx >= rz) {
        a1 = X1 + Y1 + Z0; b1 = X0 + Y1 + Z0;
        a2 = X0 + Y1 + Z0; b2 = o000;
        a3 = X1 + Y1 + Z1; b3 = X1 + Y1 + Z0;
    } else if (ry >= rz && rz >= rx) {
        a1 = X1 + Y1 + Z1; b1 = X0 + Y1 + Z1;
        a2 = X0 + Y1 + Z0; b2 = o000;
        a3 = X0 + Y1 + Z1; b3 = X0 + Y1 + Z0;
    } else { // rz >= ry >= rx
        a1 = X1 + Y1 + Z1; b1 = X0 + Y1 + Z1;
        a2 = X0 + Y1 + Z1; b2 = X0 + Y0 + Z1;
        a3 = X0 + Y0 + Z1; b3 = o000;
    }
    for (int k = 0; k < p.outputs; ++k) {
        const std::int64_t c0 = grid[o000 + k];
        const std::int64_t c1 = std::int64_t(grid[a1 + k]) - grid[b1 + k];
        const std::int64_t c2 = std::int64_t(grid[a2 + k]) - grid[b2 + k];
        const std::int64_t c3 = std::int64_t(grid[a3 + k]) - grid[b3 + k];
        const std::int64_t s = c1 * rx + c2 * ry + c3 * rz + 0x7FFF;
        out[k] = std::uint16_t(c0 + s / 65535); // truncates towards zero
    }
}

} // namespace

namespace {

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

} // namespace

void InterpTetrahedral16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out,
                         const std::uint16_t* grid)
{
    if (p.domain > 0xFFFF) {
        InterpTetrahedralWide16(p, in, out, grid);
        return;
    }
    // The cube is split along its main diagonal into six tetrahedra; the one
    // holding the point is the walk from the low corner to the high corner
    // that steps along the axes in the order of falling fractions. Equal
    // fractions give the same sum whichever axis goes first, so the order of
    // ties does not matter.
    const std::uint32_t d = std::uint32_t(p.domain);
    sAxis a = Axis(in[0], d, p.strides[2]);
    sAxis b = Axis(in[1], d, p.strides[1]);
    sAxis c = Axis(in[2], d, p.strides[0]);
    const std::int64_t v0 = a.base + b.base + c.base;
    OrderAxes(a, b);
    OrderAxes(b, c);
    OrderAxes(a, b);
    const std::int64_t v1 = v0 + a.step;
    const std::int64_t v2 = v1 + b.step;
    const std::int64_t v3 = v2 + c.step;
    switch (p.outputs) {
    case 3:
        TetrahedralSum<3>(grid, v0, v1, v2, v3, a.frac, b.frac, c.frac, out, 3);
        break;
    case 4:
        TetrahedralSum<4>(grid, v0, v1, v2, v3, a.frac, b.frac, c.frac, out, 4);
        break;
    default:
        TetrahedralSum<0>(grid, v0, v1, v2, v3, a.frac, b.frac, c.frac, out, p.outputs);
        break;
    }
}

namespace {

// n inputs: the first selects two sub-grids of n - 1 inputs, each
// interpolated by the next lower interpolator; the results are blended.
template <int N>
void InterpND(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    const sPos x = Position(in[0], p.domain);
    std::uint16_t t0[CLutParams::MaxOutputs];
    std::uint16_t t1[CLutParams::MaxOutputs];
    const std::uint16_t* g0 = grid + x.node * p.strides[N - 1];
    const std::uint16_t* g1 = grid + x.upper * p.strides[N - 1];
    if constexpr (N == 4) {
        InterpTetrahedral16(p, in + 1, t0, g0);
        InterpTetrahedral16(p, in + 1, t1, g1);
    } else {
        InterpND<N - 1>(p, in + 1, t0, g0);
        InterpND<N - 1>(p, in + 1, t1, g1);
    }
    for (int k = 0; k < p.outputs; ++k)
        out[k] = Blend(t0[k], t1[k], x.frac);
}

} // namespace

void Interp4D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    InterpND<4>(p, in, out, grid);
}
void Interp5D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    InterpND<5>(p, in, out, grid);
}
void Interp6D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    InterpND<6>(p, in, out, grid);
}
void Interp7D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    InterpND<7>(p, in, out, grid);
}
void Interp8D16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    InterpND<8>(p, in, out, grid);
}

} // namespace Ilvex::CMM
