/*
 * Evaluates the levels curve for a single value and tabulates it, so that pixel loops read a table
 * instead of computing a power per sample. Constructing a LevelsLUT runs Build at once, which
 * samples LevelsTransfer at evenly spaced inputs, and Lookup then reads the filled table.
 */
#include "document/adjust/kernels/LevelsLUT.h"

#include "document/adjust/kernels/TableLookup.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Ilvex {

namespace Document {

namespace {
constexpr float kTolerance = 1e-6f;

bool Near(float a, float b)
{
    return std::fabs(a - b) <= kTolerance;
}
} // namespace

bool LevelsParams::IsIdentity() const
{
    return Matches(LevelsParams{});
}

bool LevelsParams::Matches(const LevelsParams& o) const
{
    return Near(SrcDark, o.SrcDark) && Near(SrcLight, o.SrcLight) && Near(Gamma, o.Gamma)
        && Near(DstDark, o.DstDark) && Near(DstLight, o.DstLight);
}

float LevelsTransfer(const LevelsParams& p, float x)
{
    // The two end tests come before the division: a value that passes both lies strictly between
    // SrcDark and SrcLight, so the divisor is positive and t stays inside 0..1. Equal source
    // points therefore act as a step and never divide by zero.
    if (x <= p.SrcDark)
        return p.DstDark;
    if (x >= p.SrcLight)
        return p.DstLight;
    float t = (x - p.SrcDark) / (p.SrcLight - p.SrcDark);
    if (std::fabs(p.Gamma - 1.0f) > kTolerance)
        t = std::pow(t, 1.0f / p.Gamma);
    return std::clamp((p.DstLight - p.DstDark) * t + p.DstDark, 0.0f, 1.0f);
}

} // namespace Document

namespace DataStorage {

LevelsLUT_Base::LevelsLUT_Base(const Document::LevelsParams& params, bool cmyk) : m_params(params), m_cmyk(cmyk) {}

LevelsLUT_Base::~LevelsLUT_Base() = default;

template <class T>
LevelsLUT<T>::LevelsLUT(const Document::LevelsParams& params, bool cmyk) : LevelsLUT_Base(params, cmyk)
{
    Build();
}


template <class T>
void LevelsLUT<T>::Build()
{
    table.assign(Entries, T{});
    const float last = float(Entries - 1);
    for (int i = 0; i < Entries; ++i) {
        const float x = float(i) / last;
        // For ink the curve runs on the inverted value: entry 0 (no ink) evaluates the curve at x
        // = 1, and a result of 0.9 there is stored as 0.1 of ink.
        if (m_cmyk)
            table[i] = Document::TableEntry<T>(1.0f - Document::LevelsTransfer(m_params, 1.0f - x));
        else
            table[i] = Document::TableEntry<T>(Document::LevelsTransfer(m_params, x));
    }
}

template <class T>
T LevelsLUT<T>::Lookup(T x) const
{
    return Document::LookupTable(table.data(), table.size(), x);
}

template class LevelsLUT<std::uint8_t>;
template class LevelsLUT<std::uint16_t>;
template class LevelsLUT<float>;

} // namespace DataStorage
} // namespace Ilvex
