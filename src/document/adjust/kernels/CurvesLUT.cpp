/*
 * Renders curve records into per-channel lookup tables of 8-bit, 16-bit or float entries. Build
 * turns the record held in the base class into a table, either by evaluating its points or by
 * resampling its free-hand table, and leaves the table empty for a default curve. BuildCurvesLUTs
 * does this for a whole map and runs each later channel's entries through the table of id 0. That
 * composite reaches only the curves visited after it.
 */
#include "document/adjust/kernels/CurvesLUT.h"

#include "document/adjust/kernels/TableLookup.h"

#include <algorithm>
#include <cmath>

namespace Ilvex {

namespace Document {

namespace {
bool Near(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}
} // namespace

// A free-hand record is default only when its table is empty; a stored identity ramp still gets
// built. In spline mode fewer than two points also count as default, so Build can rely on at least
// two.
bool CurveRecord::IsDefault() const
{
    if (!splineMode)
        return table.empty();
    if (points.size() <= 1)
        return true;
    return points.size() == 2 && Near(points[0].x, 0) && Near(points[0].y, 0) && Near(points[1].x, 1)
        && Near(points[1].y, 1);
}

// Points and tables are both compared whatever the mode, so records that render alike can still
// differ here.
bool CurveRecord::Matches(const CurveRecord& o) const
{
    if (splineMode != o.splineMode || points.size() != o.points.size() || table.size() != o.table.size())
        return false;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!Near(points[i].x, o.points[i].x) || !Near(points[i].y, o.points[i].y))
            return false;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!Near(table[i], o.table[i]))
            return false;
    return true;
}

} // namespace Document

namespace DataStorage {

CurvesLUT_Base::CurvesLUT_Base(const Document::CurveRecord& curve) : m_curve(curve) {}

CurvesLUT_Base::~CurvesLUT_Base() = default;

template <class T>
CurvesLUT<T>::CurvesLUT(const Document::CurveRecord& curve) : CurvesLUT_Base(curve)
{
}

namespace {

// A count outside the limit falls back to the default size instead of being cut to the limit:
// 20000 entries for 16-bit give 4096, not 16384.
template <class T>
int SplineEntries(int n)
{
    const int limit = sizeof(T) == 1 ? 256 : 16384;
    return n >= 1 && n <= limit ? n : sizeof(T) == 1 ? 256 : 4096;
}

// The 16-bit read-out divides 65536 by the entry count.
template <class T>
int FreeHandEntries(int n, std::size_t m)
{
    const std::size_t wanted = n >= 1 ? std::size_t(n) : m;
    if constexpr (sizeof(T) == 2)
        return int(std::min<std::size_t>(wanted, 65536));
    return int(std::min<std::size_t>(wanted, std::size_t(1) << 30));
}

} // namespace

template <class T>
void CurvesLUT<T>::Build(int n)
{
    using Document::TableEntry;
    table.clear();
    const Document::CurveRecord& c = m_curve;
    if (c.IsDefault())
        return;

    if (c.splineMode) {
        const int N = SplineEntries<T>(n);
        table.assign(std::size_t(N), T{});
        const float s = float(N - 1);
        const Document::CurvePoint& head = c.points.front();
        const Document::CurvePoint& tail = c.points.back();
        // i1 is the first entry of the flat tail. A tail at x = 1 with N = 256 gives i1 = 255, so
        // the last entry is filled here and not by the segments.
        const int i0 = std::clamp(int(head.x * s), 0, N);
        const int i1 = std::clamp(int(tail.x * s), 0, N);
        std::fill(table.begin(), table.begin() + i0, TableEntry<T>(head.y));
        std::fill(table.begin() + i1, table.end(), TableEntry<T>(tail.y));
        if (c.points.size() == 2) {
            // Points closer than one entry can truncate to the same index, and the step would then
            // divide by zero. For (0.25, 0) and (0.75, 1) with N = 256 the step is 1 / 128 and
            // entry 127 holds 0.5.
            if (i0 < i1) {
                const float step = (tail.y - head.y) / float(i1 - i0);
                for (int i = i0; i < i1; ++i)
                    table[i] = TableEntry<T>(float(i - i0) * step + head.y);
            }
            return;
        }
        const auto records = Document::ComputeSplineRecords(c.points);
        for (std::size_t k = 0; k + 1 < records.size(); ++k) {
            const Document::SplineRecord& r = records[k + 1];
            const int from = std::clamp(int(records[k].x * s), 0, N);
            const int to = std::clamp(int(r.x * s), 0, N);
            for (int i = from; i < to; ++i) {
                const float t = float(i) / s - r.x;
                const float v = ((r.D / 6.0f * t + r.M * 0.5f) * t + r.slope) * t + r.y;
                // A cubic can overshoot its knots, so values are held to 0..1 before conversion.
                table[i] = TableEntry<T>(v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v);
            }
        }
        return;
    }

    const std::size_t m = c.table.size();
    const int N = FreeHandEntries<T>(n <= 0 ? 0 : n, m);
    table.resize(std::size_t(N));
    // A capped size differs from m and goes on to the resampling below.
    if (n <= 0 && std::size_t(N) == m) {
        for (int i = 0; i < N; ++i)
            table[i] = TableEntry<T>(c.table[i]);
        return;
    }
    for (int i = 0; i < N; ++i) {
        // One entry stands at position 0.
        const float p = N > 1 ? (float(i) / float(N - 1)) * float(m - 1) : 0.0f;
        // From m = 5 to N = 9, entry 3 stands at p = 1.5 and takes the mean of source entries 1
        // and 2. Entry j + 1 is read only while j is below m - 1.
        const std::size_t j = std::min(std::size_t(p), m - 1);
        if (j == 0 || j == m - 1) {
            table[i] = TableEntry<T>(c.table[j]);
        } else {
            const float f = p - float(j);
            table[i] = TableEntry<T>((1.0f - f) * c.table[j] + f * c.table[j + 1]);
        }
    }
}

template <class T>
T CurvesLUT<T>::Lookup(T x) const
{
    return Document::LookupTable(table.data(), table.size(), x);
}

// The member templates are defined in this source file, so other units can link only against the
// types instantiated here.
template class CurvesLUT<std::uint8_t>;
template class CurvesLUT<std::uint16_t>;
template class CurvesLUT<float>;

template <class T>
void BuildCurvesLUTs(CurvesTableMap<T>& out, const Document::CurvesMap& curves, int size)
{
    out.clear();
    SharedPtr<CurvesLUT<T>> composite;
    for (const auto& [id, curve] : curves) {
        if (curve.IsDefault()) {
            // Default channels share the composite's own object, so a change to its table shows in
            // all of them. Without a composite they get no entry.
            if (composite)
                out[id] = composite;
            continue;
        }
        SharedPtr<CurvesLUT<T>> made(new CurvesLUT<T>(curve));
        made->Build(size);
        if (id == 0) {
            composite = made;
        } else if (composite) {
            // The channel's curve acts first and the composite on its result: if the channel entry
            // is 40 and the composite turns 40 into 90, the entry becomes 90.
            for (T& e : made->table)
                e = composite->Lookup(e);
        }
        out[id] = made;
    }
}

template void BuildCurvesLUTs<std::uint8_t>(CurvesTableMap<std::uint8_t>&, const Document::CurvesMap&, int);
template void BuildCurvesLUTs<std::uint16_t>(CurvesTableMap<std::uint16_t>&, const Document::CurvesMap&, int);
template void BuildCurvesLUTs<float>(CurvesTableMap<float>&, const Document::CurvesMap&, int);

} // namespace DataStorage
} // namespace Ilvex
