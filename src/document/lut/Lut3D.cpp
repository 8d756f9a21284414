#include "document/lut/Lut3D.h"

#include "kernel/Settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Ilvex::Document {

void ComputeGridStrides(LutGridView& view, std::int32_t size, std::int32_t axes, std::int32_t components)
{
    view.size = size;
    view.components = components;
    std::int32_t stride = components;
    for (std::int32_t a = 0; a < axes && a < 9; ++a) {
        view.strides[a] = stride;
        stride *= size;
    }
}

LutGrid::LutGrid(std::int32_t size, std::int32_t axes, std::int32_t components)
    : axes(std::uint32_t(axes))
{
    ComputeGridStrides(view, size, axes, components);
    std::size_t count = std::size_t(std::max(components, 0));
    for (std::int32_t a = 0; a < axes; ++a)
        count *= std::size_t(std::max(size, 0));
    data.assign(count, 0.0f);
}

void LutGrid::swap(LutGrid& other) noexcept
{
    std::swap(axes, other.axes);
    std::swap(view, other.view);
    data.swap(other.data);
}

cLUT_1D3_3D::cLUT_1D3_3D() = default;

void cLUT_1D3_3D::Reset1D(int n)
{
    size1D = n;
    apply1D = false;
    if (n < 1) {
        for (auto& c : curves)
            c.clear();
        return;
    }
    curves[0].resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        curves[0][std::size_t(i)] = n > 1 ? float(i) / float(n - 1) : 0.0f;
    curves[1] = curves[0];
    curves[2] = curves[0];
}

void cLUT_1D3_3D::Reset3D(int n)
{
    if (n != grid.size()) {
        LutGrid fresh(std::max(n, 0), 3, 3);
        grid.swap(fresh);
    }
    apply3D = false;
    if (n < 1)
        return;
    const float d = n > 1 ? float(n - 1) : 1.0f;
    float* p = grid.data.data();
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) {
                *p++ = n > 1 ? float(r) / d : 0.0f;
                *p++ = n > 1 ? float(g) / d : 0.0f;
                *p++ = n > 1 ? float(b) / d : 0.0f;
            }
}

namespace {

// One axis of the grid position: the lower and upper node index and the
// fraction. The fraction is taken before the indices are limited, so at
// and above the last node both indices are the last one and the fraction
// has no effect. Non-finite and negative positions are kept inside the
// grid (a cast of such a value to int is undefined).
struct AxisPosition {
    std::int32_t lower;
    std::int32_t upper;
    float fraction;
};

inline AxisPosition axisPosition(float value, std::int32_t n)
{
    const std::int32_t last = n > 0 ? n - 1 : 0;
    const float p = value * float(last);
    AxisPosition a;
    if (p >= 0.0f && p < float(last)) {
        // The common case: a conversion to int is the truncation here (and
        // cheaper than a call of trunc on targets without SSE4.1).
        a.lower = std::int32_t(p);
        a.upper = a.lower + 1;
        a.fraction = p - float(a.lower);
    } else if (p >= float(last)) {
        // Both corners are the last node, so the fraction multiplies a zero
        // difference; 0 gives the same sums and keeps an infinite input
        // (whose fraction would be NaN) on the node.
        a.lower = last;
        a.upper = last;
        a.fraction = 0.0f;
    } else {
        // Negative or NaN (only from direct callers: MapInput limits its
        // inputs at 0): the first cell, never an index outside the grid.
        a.lower = 0;
        a.upper = last > 0 ? 1 : 0;
        a.fraction = std::isnan(p) ? 0.0f : p - std::trunc(p);
    }
    return a;
}

struct Corners {
    std::size_t c000, c001, c010, c011, c100, c101, c110, c111;
    float fx, fy, fz;
};

inline Corners corners(const LutGridView& grid, const float input[3])
{
    const AxisPosition x = axisPosition(input[0], grid.size);
    const AxisPosition y = axisPosition(input[1], grid.size);
    const AxisPosition z = axisPosition(input[2], grid.size);
    const std::size_t sr = std::size_t(grid.strides[2]);
    const std::size_t sg = std::size_t(grid.strides[1]);
    const std::size_t sb = std::size_t(grid.strides[0]);
    const std::size_t r0 = std::size_t(x.lower) * sr, r1 = std::size_t(x.upper) * sr;
    const std::size_t g0 = std::size_t(y.lower) * sg, g1 = std::size_t(y.upper) * sg;
    const std::size_t b0 = std::size_t(z.lower) * sb, b1 = std::size_t(z.upper) * sb;
    return {r0 + g0 + b0, r0 + g0 + b1, r0 + g1 + b0, r0 + g1 + b1,
            r1 + g0 + b0, r1 + g0 + b1, r1 + g1 + b0, r1 + g1 + b1,
            x.fraction, y.fraction, z.fraction};
}

} // namespace

void cLUT_1D3_3D::Lookup3D(const LutGridView& grid, const float input[3], float* output, const float* nodes)
{
    const Corners c = corners(grid, input);
    const float fx = c.fx, fy = c.fy, fz = c.fz;
    // Each tetrahedron's three differences as pairs of corners (minuend,
    // subtrahend), so that a component reads only the corners it uses; the
    // sums are the same operations in the same order for every case.
    std::size_t x1, x0, y1, y0, z1, z0;
    if (fx >= fy && fy >= fz) {
        x1 = c.c100, x0 = c.c000, y1 = c.c110, y0 = c.c100, z1 = c.c111, z0 = c.c110;
    } else if (fx >= fz && fz >= fy) {
        x1 = c.c100, x0 = c.c000, y1 = c.c111, y0 = c.c101, z1 = c.c101, z0 = c.c100;
    } else if (fz >= fx && fx >= fy) {
        x1 = c.c101, x0 = c.c001, y1 = c.c111, y0 = c.c101, z1 = c.c001, z0 = c.c000;
    } else if (fy >= fx && fx >= fz) {
        x1 = c.c110, x0 = c.c010, y1 = c.c010, y0 = c.c000, z1 = c.c111, z0 = c.c110;
    } else if (fy >= fz && fz >= fx) {
        x1 = c.c111, x0 = c.c011, y1 = c.c010, y0 = c.c000, z1 = c.c011, z0 = c.c010;
    } else if (fz >= fy && fy >= fx) {
        x1 = c.c111, x0 = c.c011, y1 = c.c011, y0 = c.c001, z1 = c.c001, z0 = c.c000;
    } else {
        // Only with a NaN fraction.
        for (std::int32_t k = 0; k < grid.components; ++k)
            output[k] = nodes[c.c000 + std::size_t(k)];
        return;
    }
    for (std::int32_t k = 0; k < grid.components; ++k) {
        const std::size_t o = std::size_t(k);
        const float C000 = nodes[c.c000 + o];
        const float dx = nodes[x1 + o] - nodes[x0 + o];
        const float dy = nodes[y1 + o] - nodes[y0 + o];
        const float dz = nodes[z1 + o] - nodes[z0 + o];
        float v = C000 + dx * fx;
        v = v + dy * fy;
        output[k] = v + dz * fz;
    }
}

void cLUT_1D3_3D::Lookup3DTrilinear(const LutGridView& grid, const float input[3], float* output,
                                    const float* nodes)
{
    const Corners c = corners(grid, input);
    for (std::int32_t k = 0; k < grid.components; ++k) {
        const float C000 = nodes[c.c000 + k], C001 = nodes[c.c001 + k], C010 = nodes[c.c010 + k],
                    C011 = nodes[c.c011 + k], C100 = nodes[c.c100 + k], C101 = nodes[c.c101 + k],
                    C110 = nodes[c.c110 + k], C111 = nodes[c.c111 + k];
        const float A00 = C000 + (C100 - C000) * c.fx;
        const float A10 = C010 + (C110 - C010) * c.fx;
        const float A01 = C001 + (C101 - C001) * c.fx;
        const float A11 = C011 + (C111 - C011) * c.fx;
        const float B0 = A00 + (A10 - A00) * c.fy;
        const float B1 = A01 + (A11 - A01) * c.fy;
        output[k] = B0 + (B1 - B0) * c.fz;
    }
}

void cLUT_1D3_3D::MapInput(const float input[3], float output[3], bool trilinear) const
{
    float v[3] = {input[0], input[1], input[2]};
    if (stageFlags & 1) {
        if (domain1D)
            for (int c = 0; c < 3; ++c)
                v[c] = v[c] * scale1D[c] + offset1D[c];
        if (apply1D) {
            const std::int32_t last = size1D > 0 ? size1D - 1 : 0;
            for (int c = 0; c < 3; ++c) {
                const std::vector<float>& curve = curves[c];
                // The curves may be shorter than size1D only in a LUT built
                // by hand; never read past them.
                if (curve.empty())
                    continue;
                const std::int32_t end = std::min<std::int32_t>(last, std::int32_t(curve.size()) - 1);
                const float f = std::max(0.0f, v[c]) * float(last);
                if (f < float(end)) {
                    const std::int32_t i = std::int32_t(f);
                    v[c] = curve[std::size_t(i)] + (curve[std::size_t(i) + 1] - curve[std::size_t(i)]) * (f - float(i));
                } else {
                    v[c] = curve[std::size_t(end)];
                }
            }
        }
    }
    if (stageFlags & 2) {
        if (domain3D)
            for (int c = 0; c < 3; ++c)
                v[c] = v[c] * scale3D[c] + offset3D[c];
        if (apply3D && !grid.data.empty()) {
            for (float& x : v)
                if (!(x >= 0.0f))
                    x = 0.0f;
            if (trilinear)
                Lookup3DTrilinear(grid.view, v, v, grid.data.data());
            else
                Lookup3D(grid.view, v, v, grid.data.data());
        }
    }
    output[0] = v[0];
    output[1] = v[1];
    output[2] = v[2];
}

void Lut3DParams::WriteName(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("Name"), name);
}

void Lut3DParams::ReadName(const SettingsGroupRO& group)
{
    name = group.value(QStringLiteral("Name"), QString()).toString();
    editCount = 0;
}

namespace {

bool nearFloats(const float* a, const float* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!(std::fabs(a[i] - b[i]) <= 1e-6f))
            return false;
    return true;
}

} // namespace

bool cLUT_1D3_3D::IsEqual(const cLUT_1D3_3D& o) const
{
    if (curves[0].empty() && o.curves[0].empty() && grid.data.empty() && o.grid.data.empty())
        return true;
    if ((stageFlags & 3) != (o.stageFlags & 3))
        return false;
    const bool use1D = (stageFlags & 1) != 0;
    const bool use3D = (stageFlags & 2) != 0;
    if (use1D) {
        if (domain1D != o.domain1D || apply1D != o.apply1D)
            return false;
        if (apply1D)
            for (int c = 0; c < 3; ++c)
                if (curves[c].size() != o.curves[c].size())
                    return false;
    }
    if (use3D) {
        if (domain3D != o.domain3D || apply3D != o.apply3D)
            return false;
        if (apply3D && grid.data.size() != o.grid.data.size())
            return false;
    }
    if (use1D) {
        if (domain1D && (!nearFloats(scale1D, o.scale1D, 3) || !nearFloats(offset1D, o.offset1D, 3)))
            return false;
        if (!curves[0].empty() && apply1D)
            for (int c = 0; c < 3; ++c)
                if (!nearFloats(curves[c].data(), o.curves[c].data(), curves[c].size()))
                    return false;
    }
    if (use3D) {
        if (domain3D && (!nearFloats(scale3D, o.scale3D, 3) || !nearFloats(offset3D, o.offset3D, 3)))
            return false;
        if (!grid.data.empty() && apply3D && !nearFloats(grid.data.data(), o.grid.data.data(), grid.data.size()))
            return false;
    }
    return true;
}

} // namespace Ilvex::Document
