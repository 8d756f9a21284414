/*
 * Turns the tone curves and colorants of a profile into a fixed-point stage that converts one
 * pixel at a time. The Build functions read the tags, invert curves and matrix where the stage
 * writes device values, and pass them to Setup or SetupJoined. These store 16-bit tables and an
 * s15.16 matrix, drop identity parts and note in the flag word what is left. ChooseEvaluator then
 * binds the EvalT instance compiled for that word, so flags, tables and evaluator belong together.
 * A reader that fails returns before set-up with a null evaluator, and Eval must not be called on
 * such a stage.
 */
#include "cmm/pipeline/ShaperMatrix.h"

#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Ilvex::CMM {

namespace {

constexpr std::int32_t ClampWord(std::int32_t v)
{
    return v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v;
}

// 16.16 device value (1.0 = 0x10000) back to 0..0xFFFF, 0x10000 -> 0xFFFF.
constexpr std::uint16_t Narrow(std::int32_t r)
{
    // Takes one off from 0x8001 up, which undoes Widen exactly: 0x8001 gives 0x8000 and 0x10000
    // gives 0xFFFF, while 0x7FFF stays. The sum is 64-bit because adding 0x7FFF to a matrix result
    // near the 32-bit limit would overflow. Negative values end at 0.
    return std::uint16_t(ClampWord(std::int32_t(std::int64_t(r) - ((std::int64_t(r) + 0x7FFF) >> 16))));
}

// Device value to 16.16: 0xFFFF -> 0x10000.
constexpr std::int32_t Widen(std::uint16_t v)
{
    // The top bit adds one in the upper half only: 0x7FFF stays, 0x8000 becomes 0x8001. Zero and
    // full scale are thus both exact in 16.16.
    return std::int32_t(v) + (v >> 15);
}

bool IsIdentityMatrix(const sMatrix3& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const float target = r == c ? 1.0f : 0.0f;
            // Written as a negated test so that a NaN element counts as not identity. The
            // tolerance is below one s15.16 step (about 1.5e-5).
            if (!(std::fabs(m.at(r, c) - target) <= 1e-5f))
                return false;
        }
    return true;
}

// Only adds its bit to the flag word, so the caller must have set the direction bits before.
void StoreMatrix(sShaperMatrix& s, const sMatrix3& m)
{
    if (IsIdentityMatrix(m)) {
        // Indices 0, 4 and 8 are the diagonal. The exact identity is stored although no evaluator
        // reads it while the matrix flag is clear.
        for (int i = 0; i < 9; ++i)
            s.matrix[i] = i % 4 == 0 ? 0x10000 : 0;
        return;
    }
    for (int i = 0; i < 9; ++i)
        s.matrix[i] = RoundToInt(double(m.m[i]) * 65536.0);
    s.flags |= ShaperFlag_Matrix;
}

// True when the table can be left out: empty, or within 3 codes of a straight ramp. With three
// entries the ramp is 0, 32768, 65535, so a middle entry from 32765 to 32771 still passes.
bool IsIdentityTable(const std::vector<std::uint16_t>& t)
{
    const std::size_t n = t.size();
    if (n == 0)
        return true;
    // Leaving here also keeps the divisor n - 1 below from being zero.
    if (n == 1)
        return false; // a constant
    for (std::size_t i = 0; i < n; ++i) {
        const float ramp = float(i) * 65535.0f / float(n - 1);
        const int expected = int(ramp + 0.5f);
        if (std::abs(int(t[i]) - expected) > 3)
            return false;
    }
    return true;
}

// Copies three curves into tables of one common length (the longest);
// an empty table (the identity) becomes the two-entry ramp first.
void CopyCurveSet(const sToneCurve* curves, std::vector<std::uint16_t> out[3])
{
    // Works on copies, since the padding and resampling below change the tables and the caller's
    // curves are const.
    sToneCurve c[3] = {curves[0], curves[1], curves[2]};
    std::size_t n = 0;
    for (auto& k : c) {
        if (k.table.empty())
            k.table = {0, 0xFFFF};
        n = std::max(n, k.table.size());
    }
    for (int i = 0; i < 3; ++i) {
        // One domain serves all three channels during evaluation, so the lengths must agree.
        // Tables of 0, 256 and 1024 entries first become 2, 256 and 1024, then all 1024.
        if (c[i].table.size() != n)
            c[i].Resample(n);
        out[i] = std::move(c[i].table);
    }
}

// Stores the set, or nothing (flag clear) when all three tables are the identity.
bool StoreCurveSet(const sToneCurve* curves, std::vector<std::uint16_t> tables[3], sTableDomain& domain)
{
    // Clearing first means that a stage set up a second time keeps no tables from the first.
    for (int i = 0; i < 3; ++i)
        tables[i].clear();
    domain = sTableDomain();
    if (!curves)
        return false;
    // One flag covers the whole set, so a single curve that is not the identity keeps all three.
    if (IsIdentityTable(curves[0].table) && IsIdentityTable(curves[1].table) && IsIdentityTable(curves[2].table))
        return false;
    CopyCurveSet(curves, tables);
    domain = sTableDomain::Of(std::int64_t(tables[0].size()));
    return true;
}

// Columns are the colorants.
bool ColorantMatrix(const cProfile& p, sMatrix3& m)
{
    // Fills m only when all three tags are present. Rows are X, Y and Z, so m times linear (r, g,
    // b) gives XYZ.
    const sCIEXYZ* r = p.FindTagAs<sCIEXYZ>(SigOf("rXYZ"));
    const sCIEXYZ* g = p.FindTagAs<sCIEXYZ>(SigOf("gXYZ"));
    const sCIEXYZ* b = p.FindTagAs<sCIEXYZ>(SigOf("bXYZ"));
    if (!r || !g || !b)
        return false;
    const sCIEXYZ cols[3] = {*r, *g, *b};
    for (int c = 0; c < 3; ++c) {
        m.at(0, c) = cols[c].X;
        m.at(1, c) = cols[c].Y;
        m.at(2, c) = cols[c].Z;
    }
    return true;
}

// On failure the curves before the missing one have already been written, so the caller must
// discard the set.
bool RgbCurves(const cProfile& p, sToneCurve out[3])
{
    const std::uint32_t sigs[3] = {SigOf("rTRC"), SigOf("gTRC"), SigOf("bTRC")};
    for (int i = 0; i < 3; ++i) {
        const sToneCurve* c = p.FindTagAs<sToneCurve>(sigs[i]);
        if (!c)
            return false;
        out[i] = *c;
    }
    return true;
}

} // namespace

// ---- set-up ------------------------------------------------------------------------

void sShaperMatrix::Setup(const sMatrix3& m, const sToneCurve* curves, std::uint32_t side)
{
    // Starts the word afresh with the direction bits alone; the steps below add theirs. A
    // device-to-PCS stage with a real matrix and real curves ends as 0x08 | 0x01 | 0x02 = 0x0B.
    flags = side & (ShaperFlag_FromDevice | ShaperFlag_ToDevice);
    StoreMatrix(*this, m);
    if (StoreCurveSet(curves, deviceCurves, deviceDomain))
        flags |= ShaperFlag_DeviceCurves;
    for (auto& t : inputCurves)
        t.clear();
    inputDomain = sTableDomain();
    // Has to come last, because the choice depends on the finished flag word.
    ChooseEvaluator();
}

void sShaperMatrix::SetupJoined(const sMatrix3& m, const sToneCurve* inCurves, const sToneCurve* devCurves,
                                std::uint32_t side)
{
    // With both directions the word runs from 0x18 (everything dropped; Widen and Narrow then
    // cancel and values pass unchanged) to 0x1F (both curve sets and the matrix).
    flags = side & (ShaperFlag_FromDevice | ShaperFlag_ToDevice);
    StoreMatrix(*this, m);
    if (StoreCurveSet(devCurves, deviceCurves, deviceDomain))
        flags |= ShaperFlag_DeviceCurves;
    if (StoreCurveSet(inCurves, inputCurves, inputDomain))
        flags |= ShaperFlag_InputCurves;
    ChooseEvaluator();
}

void sShaperMatrix::ChooseEvaluator()
{
    // The accepted words are four for each single direction and eight for both. Input curves with
    // only one direction, such as 0x0C, have no evaluator and end in the default branch.
    switch (flags) {
#define ILVEX_SHAPER_CASE(f)                                                                                          \
    case f:                                                                                                           \
        evaluator = &sShaperMatrix::EvalT<f>;                                                                         \
        break;
        ILVEX_SHAPER_CASE(0x08)
        ILVEX_SHAPER_CASE(0x09)
        ILVEX_SHAPER_CASE(0x0A)
        ILVEX_SHAPER_CASE(0x0B)
        ILVEX_SHAPER_CASE(0x10)
        ILVEX_SHAPER_CASE(0x11)
        ILVEX_SHAPER_CASE(0x12)
        ILVEX_SHAPER_CASE(0x13)
        ILVEX_SHAPER_CASE(0x18)
        ILVEX_SHAPER_CASE(0x19)
        ILVEX_SHAPER_CASE(0x1A)
        ILVEX_SHAPER_CASE(0x1B)
        ILVEX_SHAPER_CASE(0x1C)
        ILVEX_SHAPER_CASE(0x1D)
        ILVEX_SHAPER_CASE(0x1E)
        ILVEX_SHAPER_CASE(0x1F)
#undef ILVEX_SHAPER_CASE
    default:
        qFatal("Unexpected flag combination: %x\n", unsigned(flags));
    }
}

void sShaperMatrix::swap(sShaperMatrix& other) noexcept
{
    std::swap(flags, other.flags);
    std::swap(matrix, other.matrix);
    std::swap(deviceDomain, other.deviceDomain);
    std::swap(inputDomain, other.inputDomain);
    for (int i = 0; i < 3; ++i) {
        deviceCurves[i].swap(other.deviceCurves[i]);
        inputCurves[i].swap(other.inputCurves[i]);
    }
    // The evaluator is a pointer to a member function and refers to no object, so it can be
    // exchanged as it is. It must move with the tables, because it reads them without checking
    // that they exist.
    std::swap(evaluator, other.evaluator);
}

// ---- evaluation --------------------------------------------------------------------

template <std::uint32_t F>
void sShaperMatrix::EvalT(const std::uint16_t in[3], std::uint16_t out[3]) const
{
    // The flags are compile-time constants, so each instance holds only its own steps and tests no
    // flags per pixel.
    constexpr bool applyMatrix = (F & ShaperFlag_Matrix) != 0;
    constexpr bool applyDevice = (F & ShaperFlag_DeviceCurves) != 0;
    constexpr bool applyInput = (F & ShaperFlag_InputCurves) != 0;
    constexpr bool fromDevice = (F & ShaperFlag_FromDevice) != 0;
    constexpr bool toDevice = (F & ShaperFlag_ToDevice) != 0;

    std::int32_t x[3];
    std::int32_t y[3];
    if constexpr (fromDevice && !toDevice) {
        // Device values to PCS XYZ u1.15. Curve outputs enter as they are.
        for (int c = 0; c < 3; ++c) {
            if constexpr (applyDevice)
                x[c] = EvalCurve16(deviceDomain, in[c], deviceCurves[c].data());
            else
                x[c] = Widen(in[c]);
        }
        if constexpr (applyMatrix) {
            MatrixApply16(matrix, x, y);
            // Halving takes 16.16 to u1.15. The clamp is needed because negative colorants can
            // give values below 0 and large ones can pass 0xFFFF, just under 2.0.
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint16_t(ClampWord(y[c] >> 1));
        } else {
            // Without the matrix no clamp is needed: Widen ends at 0x10000, which halves to
            // 0x8000, or 1.0.
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint16_t(x[c] >> 1);
        }
    } else if constexpr (toDevice && !fromDevice) {
        // PCS XYZ u1.15 to device values: 2v puts 1.0 at 0x10000.
        for (int c = 0; c < 3; ++c)
            x[c] = std::int32_t(in[c]) * 2;
        if constexpr (applyMatrix)
            MatrixApply16(matrix, x, y);
        else
            std::copy(x, x + 3, y);
        for (int c = 0; c < 3; ++c) {
            // Narrowing clips each channel to the device range before the curve lookup, which
            // takes a 16-bit value.
            const std::uint16_t n = Narrow(y[c]);
            if constexpr (applyDevice)
                out[c] = EvalCurve16(deviceDomain, n, deviceCurves[c].data());
            else
                out[c] = n;
        }
    } else {
        static_assert(fromDevice && toDevice, "a stage has a direction");
        // Input-curve outputs are not widened before the matrix or narrowing.
        for (int c = 0; c < 3; ++c) {
            if constexpr (applyInput)
                x[c] = EvalCurve16(inputDomain, in[c], inputCurves[c].data());
            else
                x[c] = Widen(in[c]);
        }
        if constexpr (applyMatrix)
            MatrixApply16(matrix, x, y);
        else
            std::copy(x, x + 3, y);
        // The matrix can leave the device range when the output gamut is smaller; clipping happens
        // here, per channel, ahead of the output curves.
        for (int c = 0; c < 3; ++c) {
            const std::uint16_t n = Narrow(y[c]);
            if constexpr (applyDevice)
                out[c] = EvalCurve16(deviceDomain, n, deviceCurves[c].data());
            else
                out[c] = n;
        }
    }
}

// ---- readers -----------------------------------------------------------------------

sShaperMatrix BuildGrayInputShaper(const cProfile& p)
{
    sShaperMatrix s;
    const sToneCurve* k = p.FindTagAs<sToneCurve>(SigOf("kTRC"));
    if (!k)
        return s;
    sToneCurve curves[3];
    // The stage speaks XYZ, so a gray curve that leads to Lab lightness is first turned into
    // curves for XYZ.
    if (p.pcs == SigOf("Lab ")) {
        LstarCurveToXYZ(*k, curves[0], curves[1], curves[2]);
    } else {
        curves[0] = curves[1] = curves[2] = *k;
    }
    // Three equal channel values g give g times the illuminant.
    sMatrix3 m;
    // The matrix sums three equal shares, so the caller must put the gray value in all three
    // channels. With illuminant Y = 1, a linear gray of 0.5 gives 3 * 0.5 / 3 = 0.5.
    const float rows[3] = {p.illuminant.X / 3.0f, p.illuminant.Y / 3.0f, p.illuminant.Z / 3.0f};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.at(r, c) = rows[r];
    s.Setup(m, curves, ShaperFlag_FromDevice);
    return s;
}

sShaperMatrix BuildGrayOutputShaper(const cProfile& p)
{
    sShaperMatrix s;
    const sToneCurve* k = p.FindTagAs<sToneCurve>(SigOf("kTRC"));
    if (!k)
        return s;
    sToneCurve curves[3];
    if (p.pcs == SigOf("Lab ")) {
        sToneCurve xyz[3];
        LstarCurveToXYZ(*k, xyz[0], xyz[1], xyz[2]);
        for (int i = 0; i < 3; ++i)
            xyz[i].Reverse(curves[i], 0);
    } else {
        sToneCurve reversed;
        k->Reverse(reversed, 0);
        curves[0] = curves[1] = curves[2] = reversed;
    }
    // Every row picks the luminance relative to the illuminant: for a neutral
    // that is what each reversed curve expects (X/Xd50 and Z/Zd50 of a
    // neutral equal its Y), and the gray value travels in the first channel.
    float iy = p.illuminant.Y;
    // The negated test also catches NaN, besides zero and negative values; infinity needs its own
    // test. The fallback of 1 leaves Y unscaled.
    if (!(iy > 1e-6f) || !std::isfinite(iy))
        iy = 1.0f;
    sMatrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.at(r, c) = c == 1 ? 1.0f / iy : 0.0f;
    s.Setup(m, curves, ShaperFlag_ToDevice);
    return s;
}

sShaperMatrix BuildInputShaper(const cProfile& p)
{
    if (p.colorSpace == SigOf("GRAY"))
        return BuildGrayInputShaper(p);
    sShaperMatrix s;
    sToneCurve curves[3];
    if (!RgbCurves(p, curves))
        return s;
    sMatrix3 m;
    if (!ColorantMatrix(p, m))
        return s;
    s.Setup(m, curves, ShaperFlag_FromDevice);
    return s;
}

sShaperMatrix BuildOutputShaper(const cProfile& p)
{
    if (p.colorSpace == SigOf("GRAY"))
        return BuildGrayOutputShaper(p);
    sShaperMatrix s;
    sToneCurve curves[3];
    if (!RgbCurves(p, curves))
        return s;
    sToneCurve reversed[3];
    // This direction runs matrix first and curves second, so both parts are inverted: XYZ to
    // linear RGB, then linear light to device codes.
    for (int i = 0; i < 3; ++i)
        curves[i].Reverse(reversed[i], 0);
    sMatrix3 m;
    sMatrix3 inverse;
    if (!ColorantMatrix(p, m) || !InvertMatrix3(m, inverse))
        return s;
    s.Setup(inverse, reversed, ShaperFlag_ToDevice);
    return s;
}

sShaperMatrix BuildJoinedShaper(const cProfile& input, const cProfile& output)
{
    sShaperMatrix s;
    sMatrix3 in;
    sMatrix3 out;
    if (!ColorantMatrix(input, in) || output.TagCount() == 0 || !ColorantMatrix(output, out))
        return s;
    sMatrix3 outInverse;
    if (!InvertMatrix3(out, outInverse))
        return s;
    // The input matrix acts first, then the inverse of the output one. When both profiles have the
    // same colorants the product is close to the identity, and StoreMatrix can drop it.
    const sMatrix3 m = MatrixMultiply(outInverse, in);
    sToneCurve inCurves[3];
    sToneCurve outCurves[3];
    if (!RgbCurves(input, inCurves) || !RgbCurves(output, outCurves))
        return s;
    sToneCurve reversed[3];
    // Only the output curves are reversed; the input curves are used in their own direction, from
    // device codes to linear light.
    for (int i = 0; i < 3; ++i)
        outCurves[i].Reverse(reversed[i], 0);
    s.SetupJoined(m, inCurves, reversed, ShaperFlag_FromDevice | ShaperFlag_ToDevice);
    return s;
}

} // namespace Ilvex::CMM
