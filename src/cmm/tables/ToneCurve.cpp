/*
 * Turns parametric formulas into tables of 16-bit samples, and inverts, resamples, joins and tests
 * such tables. Build computes the samples, then stamps the curve with a checksum over formula and
 * table. Reverse recomputes that checksum: a match lets it invert the formula, otherwise it works
 * from the table. Reverse, Resample and the joining and L* functions fill separate vectors and
 * swap them in last, so a destination may also be the source.
 */
#include "cmm/tables/ToneCurve.h"

#include "cmm/math/ColorMath.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ilvex::CMM {

namespace {

// Sample of a parametric function at x; single precision throughout.
float ParametricValue(int type, const float* p, float x)
{
    // All seven slots are read whatever the type, so p must hold at least seven floats; Build
    // passes its zero-padded array.
    const float g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
    switch (type) {
    case 1:
        return std::pow(x, g);
    case 2: {
        if (x < -b / a)
            return 0.0f;
        const float t = a * x + b;
        // A negative base with a fractional exponent would give NaN, so the power is taken for
        // positive t alone.
        return t > 0.0f ? std::pow(t, g) : 0.0f;
    }
    case 3:
        if (x < -b / a)
            return c;
        return std::pow(a * x + b, g) + c;
    case 4: {
        if (x < d)
            return c * x;
        const float t = a * x + b;
        return t > 0.0f ? std::pow(t, g) : 0.0f;
    }
    case 5:
        if (x < d)
            return c * x + f;
        return std::pow(a * x + b, g) + e;
    case -1:
        return std::pow(x, 1.0f / g);
    case -2: {
        const float v = (std::pow(x, 1.0f / g) - b) / a;
        return v < 0.0f ? 0.0f : v;
    }
    case -3: {
        // The forward curve does not go below its offset c, so smaller values map to -b / a, where
        // its flat part ends.
        if (x < c)
            return -b / a;
        const float v = (std::pow(x - c, 1.0f / g) - b) / a;
        return std::max(0.0f, v);
    }
    case -4: {
        // The split point d is an input, so the power part carries it over to the output side.
        // With g = 2.4, a = 1/1.055, b = 0.055/1.055, c = 1/12.92 and d = 0.04045, s is about
        // 0.00313, and x = 0.002 takes the linear part to 0.02584.
        const float s = std::pow(a * d + b, g);
        if (x < s)
            return x / c;
        return (std::pow(x, 1.0f / g) - b) / a;
    }
    case -5: {
        const float s = std::pow(a * d + b, g) + e;
        if (x < s)
            return (x - f) / c;
        return (std::pow(x - e, 1.0f / g) - b) / a;
    }
    default:
        return 0.0f;
    }
}

// i x 65535 / (n - 1) in single precision, rounded to a 16-bit position; a
// one-entry table's only position (0 / 0) is 0.
inline std::uint16_t SamplePosition(std::uint64_t i, std::uint64_t n)
{
    return RoundToWord(double(float(i) * 65535.0f / float(n - 1)));
}

} // namespace

int sToneCurve::ParameterCount(int t)
{
    switch (t < 0 ? -t : t) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 7;
    default: return 0;
    }
}

void sToneCurve::Build(std::uint64_t count, int t, const float* p)
{
    // A larger count is cut without notice: 65536 yields 65530 entries, so code that needs the
    // size must read table.size().
    const std::uint64_t n = std::min(count, MaxBuiltEntries);
    const int np = ParameterCount(t);
    crc = 0;
    type = 0;
    if (t != 0) {
        type = t;
        for (int i = 0; i < 10; ++i)
            params[i] = (i < np && p) ? p[i] : 0.0f;
    }
    table.assign(n, 0);
    if (n > 0) {
        if (np == 0 || t == 0)
            qFatal("Unsupported parametric curve type=%d\n", (t < 0 ? -t : t) - 1);
        for (std::uint64_t i = 0; i < n; ++i) {
            const float x = float(i) / float(n - 1);
            const float y = ParametricValue(t, params, x);
            // NaN (0/0, negative base) becomes 0; infinities are clamped.
            table[i] = RoundToWord(double(y * 65535.0f));
        }
    }
    // Must come last, because the checksum covers type, params and the finished table.
    crc = Checksum();
}

std::uint32_t Crc32Update(std::uint32_t crc, const void* bytes, std::size_t length)
{
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = b[i];
        for (int bit = 7; bit >= 0; --bit) {
            // The top bit is read before the shift drops it. From 0xFFFFFFFF, a 0 bit shifts to
            // 0xFFFFFFFE, and the xor gives 0xFB3EE249.
            const std::uint32_t top = crc >> 31;
            crc = (crc << 1) | ((byte >> bit) & 1u);
            if (top)
                crc ^= 0x04C11DB7u;
        }
    }
    return crc;
}

namespace {
// Writing bytes by shifts makes the checksum independent of the host's byte order: 0x12345678
// becomes 78 56 34 12.
inline void PutLE32(std::uint8_t* dst, std::uint32_t v)
{
    dst[0] = std::uint8_t(v);
    dst[1] = std::uint8_t(v >> 8);
    dst[2] = std::uint8_t(v >> 16);
    dst[3] = std::uint8_t(v >> 24);
}
} // namespace

std::uint32_t sToneCurve::Checksum() const
{
    std::uint8_t head[48];
    PutLE32(head, std::uint32_t(type));
    for (int i = 0; i < 10; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &params[i], 4);
        PutLE32(head + 4 + 4 * i, bits);
    }
    PutLE32(head + 44, std::uint32_t(table.size()));
    std::uint32_t r = Crc32Update(0xFFFFFFFFu, head, sizeof head);
    // The table as little-endian 16-bit values, in chunks.
    std::uint8_t buf[512];
    std::size_t i = 0;
    while (i < table.size()) {
        const std::size_t m = std::min<std::size_t>(table.size() - i, sizeof buf / 2);
        for (std::size_t k = 0; k < m; ++k) {
            buf[2 * k] = std::uint8_t(table[i + k]);
            buf[2 * k + 1] = std::uint8_t(table[i + k] >> 8);
        }
        // The CRC state carries over between calls, so the chunk size does not affect the result;
        // 4096 entries take 16 calls.
        r = Crc32Update(r, buf, 2 * m);
        i += m;
    }
    return ~r;
}

void sToneCurve::Reverse(sToneCurve& out, std::uint64_t count) const
{
    const std::uint64_t m = count == 0 ? table.size() : count;
    // An edited table fails the checksum test and is inverted from its samples, as is a curve that
    // is already an inverse (negative type).
    if (type >= 1 && type <= 5 && crc == Checksum()) {
        const float p[10] = {params[0], params[1], params[2], params[3], params[4],
                             params[5], params[6], params[7], params[8], params[9]};
        out.Build(m, -type, p);
        return;
    }
    std::vector<std::uint16_t> t(m);
    const ReverseCurve16 reverse(Domain(), table.data());
    for (std::uint64_t i = 0; i < m; ++i)
        t[i] = reverse(SamplePosition(i, m));
    out.crc = 0;
    out.type = 0;
    out.table.swap(t);
}

std::vector<float> sToneCurve::SampleFloat(std::uint64_t n) const
{
    std::vector<float> r(n);
    const sTableDomain d = Domain();
    for (std::uint64_t i = 0; i < n; ++i)
        r[i] = float(EvalCurve16(d, SamplePosition(i, n), table.data()));
    return r;
}

void sToneCurve::Resample(std::uint64_t n)
{
    // This early return also keeps crc and type, so a parametric curve stays invertible by
    // formula.
    if (table.size() == n)
        return;
    const std::vector<float> s = SampleFloat(n);
    std::vector<std::uint16_t> t(n);
    for (std::uint64_t i = 0; i < n; ++i)
        t[i] = RoundToWord(s[i]);
    table.swap(t);
    crc = 0;
    type = 0;
}

// Equal neighbours pass, and so do tables of 0 or 1 entries.
bool sToneCurve::IsAscending() const
{
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table[i] < table[i - 1])
            return false;
    return true;
}

bool sToneCurve::IsFullRange() const
{
    return !table.empty() && table.front() == 0 && table.back() == 0xFFFF;
}

void sToneCurve::LinearizeToe()
{
    const std::size_t n = table.size();
    if (n < 50)
        return;
    const std::size_t k = n / 50;
    // With 256 entries k is 5; if table[5] is 1000, the slope is 200 and entries 0 to 4 become 0,
    // 200, 400, 600 and 800. Below 50 entries k would be 0, a division by zero. Once an entry
    // changes, the kept crc normally stops matching, so Reverse works from the table.
    const float s = float(table[k]) / float(k);
    for (std::size_t i = 0; i < k; ++i)
        table[i] = RoundToWord(double(float(i) * s));
}

void JoinToneCurves(sToneCurve& out, const sToneCurve& first, const sToneCurve& second)
{
    std::vector<std::uint16_t> t(256);
    const sTableDomain df = first.Domain();
    const ReverseCurve16 reverse(second.Domain(), second.table.data());
    for (int i = 0; i < 256; ++i) {
        const std::uint16_t v = EvalCurve16(df, std::uint16_t(i * 257), first.table.data());
        // Finds the input at which second yields about v, so joining a strictly rising curve with
        // itself gives roughly the identity.
        t[i] = reverse(v);
    }
    out.crc = 0;
    out.type = 0;
    out.table.swap(t);
}

void LstarCurveToXYZ(const sToneCurve& lstar, sToneCurve& x, sToneCurve& y, sToneCurve& z)
{
    std::vector<std::uint16_t> tx(4096), ty(4096), tz(4096);
    const sTableDomain d = lstar.Domain();
    for (std::uint64_t i = 0; i < 4096; ++i) {
        const std::uint16_t v = SamplePosition(i, 4096);
        const float L = float(EvalCurve16(d, v, lstar.table.data())) * 100.0f * (1.0f / 65535.0f);
        // With a and b at 0 the colour is neutral, so X and Z differ from Y by the white's
        // factors, which the divisions below take out.
        const sCIEXYZ xyz = LabToXYZ({L, 0.0f, 0.0f});
        tx[i] = RoundToWord(double(xyz.X * 65535.0f / D50X));
        ty[i] = RoundToWord(double(xyz.Y * 65535.0f));
        tz[i] = RoundToWord(double(xyz.Z * 65535.0f / D50Z));
    }
    for (sToneCurve* c : {&x, &y, &z}) {
        c->crc = 0;
        c->type = 0;
    }
    x.table.swap(tx);
    y.table.swap(ty);
    z.table.swap(tz);
}

void MakeIdentityCurves(sToneCurve curves[3])
{
    sToneCurve ramp;
    ramp.table.resize(257);
    for (int i = 0; i < 256; ++i)
        ramp.table[i] = std::uint16_t(i * 257);
    ramp.table[256] = 0xFFFF;
    const float g = 1.0f;
    sToneCurve lin(257, 1, &g);
    curves[0] = std::move(ramp);
    // Copied before the next line moves from lin; in the other order curves[1] would receive a
    // moved-from curve.
    curves[1] = lin;
    curves[2] = std::move(lin);
}

} // namespace Ilvex::CMM
