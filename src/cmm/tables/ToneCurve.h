#pragma once

// The engine's one-dimensional curve: a table of 16-bit samples, optionally
// remembering the ICC parametric function it was computed from. Curves are
// evaluated only through the 16-bit look-ups of cmm/math/Interpolation.h.

#include "cmm/math/Interpolation.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ilvex::CMM {

struct sToneCurve {
    // Most entries a curve built from a formula gets.
    static constexpr std::uint64_t MaxBuiltEntries = 65530;

    // Checksum of type, params and table; 0 for plain tables made by the
    // operations below. A curve whose crc equals Checksum() still matches the
    // formula its type names.
    std::uint32_t crc = 0;
    // 0: table only; 1..5: ICC parametric function type 0..4 plus one;
    // -1..-5: the inverse of that function.
    std::int32_t type = 0;
    // g, a, b, c, d, e, f; only the first 1, 3, 4, 5 or 7 are set for
    // |type| 1, 2, 3, 4, 5; the rest are 0 in curves built here.
    float params[10] = {};
    // Entry i of n stands for the input i x 65535 / (n - 1).
    std::vector<std::uint16_t> table;

    sToneCurve() = default;
    // Builds the curve from a formula (see Build).
    sToneCurve(std::uint64_t count, int type, const float* params) { Build(count, type, params); }

    // Fills the curve in place: count (at most 65530) samples of the
    // parametric function `type` with `params` (1, 3, 4, 5 or 7 values by
    // |type|). Type 0 only sizes the table (with count 0 that is legal); a
    // type outside -5..5, or 0 with count > 0, is a broken invariant (fatal).
    // Infinite or NaN samples (zero divisors, negative bases) become 0
    // (NaN, -inf) or 0xFFFF (+inf).
    void Build(std::uint64_t count, int type, const float* params);

    static int ParameterCount(int type); // 1, 3, 4, 5, 7 by |type|; 0 otherwise

    std::uint32_t Checksum() const;
    bool ChecksumMatches() const { return crc == Checksum(); }

    sTableDomain Domain() const { return sTableDomain::Of(std::int64_t(table.size())); }
    std::uint16_t Eval(std::uint16_t v) const { return EvalCurve16(Domain(), v, table.data()); }
    std::uint16_t ReverseEval(std::uint16_t y) const { return ReverseEvalCurve16(Domain(), y, table.data()); }

    // out := the inverse of this curve with count entries (0: this curve's
    // count). Analytic (type -type) when this is a parametric curve whose
    // checksum still matches, else sampled with ReverseEvalCurve16. out may
    // be this curve.
    void Reverse(sToneCurve& out, std::uint64_t count = 0) const;

    // Resamples the table to n entries (nothing when it has n already); the
    // curve becomes a plain table (crc = type = 0, params kept).
    void Resample(std::uint64_t n);

    // n float samples: entry i = EvalCurve16(round(i x 65535 / (n - 1))).
    std::vector<float> SampleFloat(std::uint64_t n) const;

    bool IsAscending() const;
    bool IsFullRange() const;
    // Straightens the first n / 50 entries of a table of 50 or more entries
    // onto the line through 0 and entry n / 50; crc is left as it was.
    void LinearizeToe();
};

// Shift-in CRC over bytes (polynomial 0x04C11DB7, no augmentation); start
// with 0xFFFFFFFF and complement the final value.
std::uint32_t Crc32Update(std::uint32_t crc, const void* bytes, std::size_t length);

// out: 256 entries mapping an 8-bit input through first and then through the
// inverse of second.
void JoinToneCurves(sToneCurve& out, const sToneCurve& first, const sToneCurve& second);

// An L* curve (values L* x 655.35) into X, Y and Z curves of 4096 entries
// (X and Z relative to the D50 white's components).
void LstarCurveToXYZ(const sToneCurve& lstar, sToneCurve& x, sToneCurve& y, sToneCurve& z);

// Three 257-entry identity curves: [0] plain byte-replicated ramp, [1] and
// [2] the formula type 1 with g = 1.
void MakeIdentityCurves(sToneCurve curves[3]);

} // namespace Ilvex::CMM
