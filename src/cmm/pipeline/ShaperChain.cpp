#include "cmm/pipeline/ShaperChain.h"

#include "cmm/pipeline/ShaperChainEval.h"

#include "cmm/pipeline/PCSLink.h"
#include "cmm/profile/Profile.h"
#include "cmm/tables/ToneCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ilvex::CMM {

namespace {

constexpr std::uint32_t SigGray = SigOf("GRAY");
constexpr std::uint32_t SigRGB = SigOf("RGB ");
constexpr std::uint32_t SigLab = SigOf("Lab ");
constexpr std::uint32_t TrcSigs[3] = {SigOf("rTRC"), SigOf("gTRC"), SigOf("bTRC")};
constexpr std::uint32_t ColorantSigs[3] = {SigOf("rXYZ"), SigOf("gXYZ"), SigOf("bXYZ")};

// CIE lightness and luminance (Y of the white = 1).
constexpr double Kappa = 24389.0 / 27.0;
constexpr double Epsilon = 216.0 / 24389.0;

double LstarToY(double l)
{
    return l > 8.0 ? std::pow((l + 16.0) / 116.0, 3.0) : l / Kappa;
}

double YToLstar(double y)
{
    return y > Epsilon ? 116.0 * std::cbrt(y) - 16.0 : y * Kappa;
}

// A profile's tone curve in double precision: the ICC formula the curve was
// read from, or its table with linear interpolation. A gray curve of a
// profile whose PCS is Lab holds L* / 100; Forward and Inverse then talk
// luminance.
class cCurveModel {
public:
    cCurveModel(const sToneCurve& c, bool lstar)
        : m_curve(c), m_lstar(lstar), m_formula(c.type >= 1 && c.type <= 5 && c.ChecksumMatches())
    {
    }

    // Non-decreasing from 0 to 1, rising somewhere, finite: the only curves
    // whose inverse the chain can sample.
    bool IsUsable() const
    {
        if (!m_formula) {
            const std::vector<std::uint16_t>& t = m_curve.table;
            if (t.empty())
                return true;
            return t.size() >= 2 && std::is_sorted(t.begin(), t.end()) && t.back() > t.front();
        }
        double previous = Raw(0.0);
        if (!std::isfinite(previous))
            return false;
        for (int i = 1; i <= 4096; ++i) {
            const double v = Raw(i / 4096.0);
            if (!std::isfinite(v) || v < previous)
                return false;
            previous = v;
        }
        return previous > Raw(0.0);
    }

    double Forward(double x) const { return m_lstar ? LstarToY(100.0 * Raw(x)) : Raw(x); }
    double Inverse(double y) const { return m_lstar ? RawInverse(YToLstar(y) / 100.0) : RawInverse(y); }

private:
    double Raw(double x) const
    {
        x = std::clamp(x, 0.0, 1.0);
        if (m_formula) {
            const float* p = m_curve.params;
            const double g = p[0], a = p[1], b = p[2], c = p[3], d = p[4], e = p[5], f = p[6];
            switch (m_curve.type) {
            case 1:
                return std::pow(x, g);
            case 2:
                return a * x + b >= 0.0 ? std::pow(a * x + b, g) : 0.0;
            case 3:
                return a * x + b >= 0.0 ? std::pow(a * x + b, g) + c : c;
            case 4:
                return x >= d ? std::pow(std::max(0.0, a * x + b), g) : c * x;
            default:
                return x >= d ? std::pow(std::max(0.0, a * x + b), g) + e : c * x + f;
            }
        }
        const std::vector<std::uint16_t>& t = m_curve.table;
        const std::size_t n = t.size();
        if (n < 2)
            return x;
        const double pos = x * double(n - 1);
        const std::size_t i = std::min(std::size_t(pos), n - 2);
        return (t[i] + (double(t[i + 1]) - double(t[i])) * (pos - double(i))) / 65535.0;
    }

    // The lowest x whose value reaches y (the curve is non-decreasing).
    double RawInverse(double y) const
    {
        if (m_formula && m_curve.type == 1 && m_curve.params[0] > 0.0f)
            return std::pow(std::clamp(y, 0.0, 1.0), 1.0 / double(m_curve.params[0]));
        const std::vector<std::uint16_t>& t = m_curve.table;
        if (!m_formula && t.size() >= 2) {
            const double v = y * 65535.0;
            if (v <= t.front())
                return 0.0;
            if (v >= t.back())
                return 1.0;
            const std::size_t hi = std::size_t(std::lower_bound(t.begin(), t.end(), v) - t.begin());
            const std::size_t lo = hi - 1;
            const double f = (v - t[lo]) / (double(t[hi]) - double(t[lo]));
            return (double(lo) + f) / double(t.size() - 1);
        }
        if (!m_formula)
            return std::clamp(y, 0.0, 1.0);
        if (y <= Raw(0.0))
            return 0.0;
        if (y >= Raw(1.0))
            return 1.0;
        double lo = 0.0, hi = 1.0;
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (lo + hi);
            (Raw(mid) < y ? lo : hi) = mid;
        }
        return hi;
    }

    const sToneCurve& m_curve;
    bool m_lstar;
    bool m_formula;
};

using Matrix = double[3][3];

bool Colorants(const cProfile& p, Matrix m)
{
    for (int c = 0; c < 3; ++c) {
        const sCIEXYZ* v = p.FindTagAs<sCIEXYZ>(ColorantSigs[c]);
        if (!v)
            return false;
        m[0][c] = v->X;
        m[1][c] = v->Y;
        m[2][c] = v->Z;
    }
    return true;
}

bool Invert(const Matrix a, Matrix r)
{
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
                       - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
                       + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det))
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
        }
    return true;
}

void Multiply(const Matrix a, const Matrix b, Matrix r)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

// The curves of one side (one for gray, three for RGB); false when a tag is
// missing.
bool SideCurves(const cProfile& p, const sToneCurve* curves[3])
{
    if (p.colorSpace == SigGray) {
        curves[0] = p.FindTagAs<sToneCurve>(SigOf("kTRC"));
        return curves[0] != nullptr;
    }
    for (int c = 0; c < 3; ++c) {
        curves[c] = p.FindTagAs<sToneCurve>(TrcSigs[c]);
        if (!curves[c])
            return false;
    }
    return true;
}

} // namespace

void sShaperChain::Eval(const std::uint16_t* in, std::uint16_t* out) const
{
    if (inputs == 3) {
        if (outputs == 3)
            EvalT<3, 3>(in, out);
        else
            EvalT<3, 1>(in, out);
    } else {
        if (outputs == 3)
            EvalT<1, 3>(in, out);
        else
            EvalT<1, 1>(in, out);
    }
}

bool BuildShaperChain(sShaperChain& chain, const cProfile& input, const cProfile& output, const sXYZStep& step)
{
    chain = sShaperChain();
    const bool grayIn = input.colorSpace == SigGray, grayOut = output.colorSpace == SigGray;
    if ((!grayIn && input.colorSpace != SigRGB) || (!grayOut && output.colorSpace != SigRGB))
        return false;

    const sToneCurve* inCurves[3] = {};
    const sToneCurve* outCurves[3] = {};
    if (!SideCurves(input, inCurves) || !SideCurves(output, outCurves))
        return false;

    // Device to PCS XYZ: the colorants as columns, or the illuminant for the
    // gray value.
    Matrix toXYZ = {};
    if (grayIn) {
        toXYZ[0][0] = input.illuminant.X;
        toXYZ[1][0] = input.illuminant.Y;
        toXYZ[2][0] = input.illuminant.Z;
    } else if (!Colorants(input, toXYZ)) {
        return false;
    }
    // PCS XYZ to the output's linear values: the inverse colorants, or the
    // luminance relative to the illuminant for gray.
    Matrix fromXYZ = {};
    if (grayOut) {
        double iy = output.illuminant.Y;
        if (!(iy > 1e-6) || !std::isfinite(iy))
            iy = 1.0;
        fromXYZ[0][1] = 1.0 / iy;
    } else {
        Matrix colorants;
        if (!Colorants(output, colorants) || !Invert(colorants, fromXYZ))
            return false;
    }
    Matrix link;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            link[i][j] = step.matrix.at(i, j);
    Matrix t, m;
    Multiply(link, toXYZ, t);
    Multiply(fromXYZ, t, m);

    const int ni = grayIn ? 1 : 3, no = grayOut ? 1 : 3;
    sShaperChain c;
    c.inputs = ni;
    c.outputs = no;
    for (int o = 0; o < 3; ++o) {
        for (int i = 0; i < 3; ++i)
            c.matrix[3 * o + i] = float(m[o][i]);
        c.offset[o] = float(fromXYZ[o][0] * step.offset[0] + fromXYZ[o][1] * step.offset[1]
                            + fromXYZ[o][2] * step.offset[2]);
    }
    for (const float v : c.matrix)
        if (!std::isfinite(v))
            return false;

    for (int k = 0; k < ni; ++k) {
        const cCurveModel curve(*inCurves[k], grayIn && input.pcs == SigLab);
        if (!curve.IsUsable())
            return false;
        std::vector<float>& table = c.inputCurves[k];
        table.resize(sShaperChain::InputIntervals + 1);
        for (int i = 0; i <= sShaperChain::InputIntervals; ++i)
            table[std::size_t(i)] = float(curve.Forward(std::min(1.0, 16.0 * i / 65535.0)));
    }
    for (int k = 0; k < no; ++k) {
        const cCurveModel curve(*outCurves[k], grayOut && output.pcs == SigLab);
        if (!curve.IsUsable())
            return false;
        std::vector<float>& table = c.outputCurves[k];
        table.resize(sShaperChain::OutputNodes);
        for (int i = 0; i < sShaperChain::OutputNodes; ++i) {
            double y = 0.0;
            if (i > 0) {
                const std::uint32_t bits = sShaperChain::OutputFloorBits + (std::uint32_t(i) << sShaperChain::OutputShift);
                float f;
                std::memcpy(&f, &bits, sizeof f);
                y = std::min(1.0, double(f));
            }
            const double v = curve.Inverse(y) * 65535.0;
            table[std::size_t(i)] = float(std::isfinite(v) ? std::clamp(v, 0.0, 65535.0) : 0.0);
        }
    }
    chain = std::move(c);
    return true;
}

} // namespace Ilvex::CMM
