/*
 * Evaluates 16-bit colour data in integer arithmetic: a matrix product, one-dimensional curves
 * forwards and backwards, and grids of one to eight inputs. A grid is described once by
 * CLutParams::Set, whose strides every interpolator then uses for addressing; ChooseInterpolator
 * picks the function that fits the input count. Grids of four or more inputs recurse, halving the
 * problem one input at a time until the three-input tetrahedral case is left. Curve inversion
 * bisects on the forward look-up, so both directions share one rounding. None of the interpolators
 * checks its record or its pointers, so Set must have succeeded first.
 */
#include "cmm/math/Interpolation.h"
#include "cmm/math/InterpolationKernels.h"

#include "cmm/math/ColorMath.h"
#include "cmm/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace Ilvex::CMM {

using Kernels::Blend;
using Kernels::Position;
using Kernels::sPos;

// ---- matrix and curves ---------------------------------------------------------

void MatrixApply16(const std::int32_t m[9], const std::int32_t in[3], std::int32_t out[3])
{
    for (int i = 0; i < 3; ++i) {
        // The 0x8000 is half a unit of the 16 bits shifted out, which turns the floor below into
        // rounding with halves going up: 1.5 gives 2 and -1.5 gives -1.
        const std::int64_t s = std::int64_t(in[0]) * m[i * 3] + std::int64_t(in[1]) * m[i * 3 + 1]
                               + std::int64_t(in[2]) * m[i * 3 + 2] + 0x8000;
        const std::int64_t r = s >> 16; // floor
        out[i] = std::int32_t(std::clamp<std::int64_t>(r, std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max()));
    }
}

std::int32_t EvalCurve16Int(const sTableDomain& d, std::uint16_t v, const std::uint16_t* table)
{
    return Kernels::Curve16Int(d, v, table);
}

// The narrowing loses nothing: the integer result is v itself, a table entry, or a value between
// two neighbouring entries.
std::uint16_t EvalCurve16(const sTableDomain& d, std::uint16_t v, const std::uint16_t* table)
{
    return std::uint16_t(EvalCurve16Int(d, v, table));
}

std::uint16_t ReverseEvalCurve16(const sTableDomain& dom, std::uint16_t y, const std::uint16_t* table)
{
    return ReverseCurve16(dom, table)(y);
}

// Both walks are bounded by domain and not by entries, so the table must hold domain + 1 values.
// On the early return the counts stay 0, and operator() answers such tables before it looks at
// them.
ReverseCurve16::ReverseCurve16(const sTableDomain& dom, const std::uint16_t* table) : dom_(dom), table_(table)
{
    if (dom.entries <= 0 || !table || dom.domain <= 0)
        return;
    const std::int64_t d = dom.domain;
    // Leading zeros and trailing full-scale entries.
    while (zeros_ <= d && table[zeros_] == 0)
        ++zeros_;
    // Stops short of entry 0, whereas the run of zeros may cover the whole table and reach d + 1.
    // For {0, 0, 0x8000, 0xFFFF, 0xFFFF} d is 4 and both counts are 2.
    while (fulls_ < d && table[d - fulls_] == 0xFFFF)
        ++fulls_;
}

// Bisects over the 65536 input positions with the forward look-up as the probe, which presumes a
// table that does not fall. An exact hit is returned at once; otherwise the end of the search
// picks a table segment, and the line through it is solved for y.
std::uint16_t ReverseCurve16::operator()(std::uint16_t y) const
{
    const sTableDomain& dom = dom_;
    const std::uint16_t* table = table_;
    if (dom.entries <= 0 || !table)
        return y;
    const std::int64_t d = dom.domain;
    if (d <= 0)
        return 0; // a constant has no inverse
    const std::int64_t z = zeros_, t = fulls_;

    // A table that starts above 0 never reaches 0 at its head, so the lowest position is the
    // answer.
    if (y == 0 && table[0] != 0)
        return 0;

    // The bounds run one above the position they stand for: 1 to 0x10000 means x from 0 to 0xFFFF,
    // with hi itself excluded.
    std::int64_t lo, hi;
    if (z <= 1 && t <= 1) {
        lo = 1;
        hi = 0x10000;
    } else {
        if (y == 0)
            return 0;
        // Moves the start to just below the last zero entry, so the flat head is not searched.
        // With d = 4 and two leading zeros this is 65535 * 1 / 4 - 1 = 16382.
        lo = z >= 2 ? 65535 * (z - 1) / d - 1 : 1;
        hi = t >= 2 ? 65535 * (d - t) / d + 1 : 0x10000;
    }

    std::int64_t mid = 0;
    while (lo < hi) {
        mid = (lo + hi) / 2;
        const std::int64_t x = mid - 1;
        // x below 0 can only arise from an all-zero head; read it as position 0.
        const std::int32_t v = EvalCurve16Int(dom, std::uint16_t(std::clamp<std::int64_t>(x, 0, 0xFFFF)), table);
        // On a flat stretch several positions give y; the one returned is whichever the halving
        // meets first.
        if (v == y)
            return std::uint16_t(std::clamp<std::int64_t>(x, 0, 0xFFFF));
        if (v > y)
            hi = x;
        else
            lo = mid + 1;
    }

    // Refine linearly between the two entries around the bisection's end.
    const std::int64_t r = mid < 2 ? 1 : mid;
    // The factor is 1/65535 in float precision, so pos is the place of r - 1 measured in table
    // entries, from 0 to d.
    const float pos = float(r - 1) * 1.5259022e-05f * float(d);
    const std::int64_t a = std::int64_t(std::floor(pos));
    const std::int64_t b = std::min<std::int64_t>(std::int64_t(std::ceil(pos)), d);
    // A position right on an entry has no segment around it; going on would divide by xb - xa = 0.
    if (a == b)
        return std::uint16_t(std::min<std::int64_t>(r, 0xFFFF));
    const float xa = float(a) * 65535.0f / float(d);
    const float xb = float(b) * 65535.0f / float(d);
    const float slope = (float(table[b]) - float(table[a])) / (xb - xa);
    // On a nearly flat segment the division by slope would throw x far away, so the bisection's
    // result stands.
    if (std::fabs(slope) < 0.01f)
        return std::uint16_t(std::min<std::int64_t>(r, 0xFFFF));
    // Solves y = slope * x + intercept for x. With d = 4, a = 1, b = 2 and entries 10000 and
    // 20000, xa is 16383.75 and the slope about 0.61, so y = 15000 gives x of about 24575.6,
    // midway between the two entries.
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
        // Testing after each factor keeps the product within 64 bits: before a multiplication it
        // is at most 2^27, and points is below 2^31. A grid of 33 points, 4 inputs and 3 outputs
        // has 3557763 values and passes.
        values *= std::uint64_t(points);
        if (values > MaxGridValues)
            return false;
    }
    gridPoints = points;
    inputs = nIn;
    outputs = nOut;
    domain = points - 1;
    // The last input varies fastest in the table and the first slowest, so input i of n uses
    // strides[n - 1 - i]. With 17 points and 3 outputs the first three strides are 3, 51 and 867.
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
    // A record from Set needs no overflow check here, since Set has already bounded this same
    // product.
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
    // The tetrahedral flag matters for three inputs only; grids with more inputs end in the
    // tetrahedral form whatever it says.
    case 3: return tetrahedral ? InterpTetrahedral16 : InterpTrilinear16;
    case 4: return Interp4D16;
    case 5: return Interp5D16;
    case 6: return Interp6D16;
    case 7: return Interp7D16;
    case 8: return Interp8D16;
    default: return nullptr;
    }
}

// The strides are picked by channels and not by the record's inputs, so the two must agree for the
// offset to name the right node.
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
        // Only positions that come out whole count as hits, with no tolerance. With domain 16 the
        // nodes lie 4095.9375 apart, so 0x8000 lands at about 8.0001 and gives -1, although it is
        // nearly node 8.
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
    // For 0xFFFF the upper node equals the lower one and the fraction is 0, so the last node comes
    // back unchanged and nothing past the grid is read.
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
        // Each Blend rounds to 16 bits, so blending the second input before the first is part of
        // the result; swapping the order can change the last bit. Between 100 and 201 at fraction
        // 0x8000 it gives 151.
        const std::uint16_t a = Blend(grid[X0 + Y0 + k], grid[X0 + Y1 + k], y.frac);
        const std::uint16_t b = Blend(grid[X1 + Y0 + k], grid[X1 + Y1 + k], y.frac);
        out[k] = Blend(a, b, x.frac);
    }
}

void InterpTrilinear16(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    // Up to this domain the 32-bit positions hold: 65535 * 65535 + 0x7FFF is still below 2^32.
    if (p.domain <= 0xFFFF) {
        switch (p.outputs) {
        case 3:
            Kernels::Trilinear<3>(p, in, out, grid);
            return;
        case 4:
            Kernels::Trilinear<4>(p, in, out, grid);
            return;
        default:
            // A template argument of 0 makes the kernel take the count from p.outputs at run time.
            Kernels::Trilinear<0>(p, in, out, grid);
            return;
        }
    }
    // Domains beyond 32-bit positions.
    const sPos x = Position(in[0], p.domain);
    const sPos y = Position(in[1], p.domain);
    const sPos z = Position(in[2], p.domain);
    const std::int64_t X0 = x.node * p.strides[2], X1 = x.upper * p.strides[2];
    const std::int64_t Y0 = y.node * p.strides[1], Y1 = y.upper * p.strides[1];
    const std::int64_t Z0 = z.node * p.strides[0], Z1 = z.upper * p.strides[0];
    for (int k = 0; k < p.outputs; ++k) {
        // Blends along x, then y, then z, the same order as the kernel, because every step rounds.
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
    // In each case c1 is a step along x, c2 along y and c3 along z, taken on the path from the low
    // to the high corner that follows the largest fraction first. Here that path is 000, 100, 110,
    // 111. On ties the first matching case wins, with the same sum.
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
        // Needs 64 bits, as three products of 16-bit factors can pass 2^32. The division must not
        // become a shift: at fraction 32768 a difference of 100 adds 50, but one of -100 takes off
        // 49. Because the fractions fall along the path, the sum is a weighted mean of four
        // corners and fits 16 bits.
        const std::int64_t s = c1 * rx + c2 * ry + c3 * rz + 0x7FFF;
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
    switch (p.outputs) {
    case 3:
        Kernels::Tetrahedral<3>(p, in, out, grid);
        break;
    case 4:
        Kernels::Tetrahedral<4>(p, in, out, grid);
        break;
    default:
        Kernels::Tetrahedral<0>(p, in, out, grid);
        break;
    }
}

namespace {

// n inputs: the first selects two sub-grids of n - 1 inputs, each
// interpolated by the next lower interpolator; the results are blended.
template <int N>
void InterpND(const CLutParams& p, const std::uint16_t* in, std::uint16_t* out, const std::uint16_t* grid)
{
    // The record must have exactly N inputs, or strides[N - 1] is not the stride of the first one.
    // The same record serves the sub-grids, since the lower levels read only its lower strides.
    const sPos x = Position(in[0], p.domain);
    std::uint16_t t0[CLutParams::MaxOutputs];
    std::uint16_t t1[CLutParams::MaxOutputs];
    const std::uint16_t* g0 = grid + x.node * p.strides[N - 1];
    const std::uint16_t* g1 = grid + x.upper * p.strides[N - 1];
    // The recursion ends here with three inputs left, so N inputs cost 2^(N - 3) tetrahedral
    // evaluations: 2 for four inputs, 32 for eight.
    if constexpr (N == 4) {
        InterpTetrahedral16(p, in + 1, t0, g0);
        InterpTetrahedral16(p, in + 1, t1, g1);
    } else {
        InterpND<N - 1>(p, in + 1, t0, g0);
        InterpND<N - 1>(p, in + 1, t1, g1);
    }
    // out is written only after both halves have read their inputs, so in and out may be the same
    // array.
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
