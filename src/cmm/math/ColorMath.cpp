/*
 * Converts colours between float XYZ, xyY and Lab and their 16-bit and ICC encodings, and builds
 * the matrices that adapt one white to another. The functions keep no changing state and share
 * small helpers: LabF and LabFInv are the curve pair behind XYZToLab and LabToXYZ, and the 16-bit
 * writers replace NaN, clamp and finish in RoundToWord. Matrix work is layered: InvertMatrix3
 * serves PrimariesToXYZMatrix and AdaptationMatrix, and the latter serves AdaptMatrixToD50 and
 * AdaptXYZ.
 */
#include "cmm/math/ColorMath.h"

#include "cmm/Logging.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace Ilvex::CMM {

// ---- rounding ----------------------------------------------------------------

std::int32_t RoundToInt(double v)
{
    // NaN fails both range tests below and would reach the cast, where converting it to an integer
    // is undefined; hence the separate test.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    // The cast truncates toward zero, so the half is added away from zero: 2.5 becomes 3.0 and
    // gives 3, -2.5 becomes -3.0 and gives -3.
    return std::int32_t(v < 0.0 ? v - 0.5 : v + 0.5);
}

std::uint16_t RoundToWord(double v)
{
    if (!(v > 0.0)) // NaN and everything at or below 0
        return 0;
    if (v >= 65535.0)
        return 0xFFFF;
    // v is below 65535 here, so the sum stays below 65535.5 and truncates to 65535 at most.
    return std::uint16_t(v + 0.5);
}

namespace {

// Single-precision value with NaN replaced by 0; infinities stay (the callers
// clamp them by comparisons before converting).
inline float NoNaN(float v) { return std::isnan(v) ? 0.0f : v; }

// Cube root after Turkowski: split into mantissa and exponent, bring the
// exponent to a multiple of 3, evaluate a rational approximation on the
// mantissa in double precision and scale back.
float CubeRoot(float t)
{
    int e = 0;
    // Example: 8 splits into m = 0.5 and e = 4, so s becomes -2 and eq 2; m is rescaled to 0.125,
    // its cube root is 0.5, and 0.5 x 2^2 = 2.
    double m = std::frexp(double(t), &e);
    int s = e % 3;
    // The remainder has the sign of e, so s starts in -2..2. Moving positive values down by 3
    // leaves -2..0, which makes e - s divisible by 3 and keeps the rescaled m in [0.125, 1), the
    // range the approximation is evaluated on.
    if (s > 0)
        s -= 3;
    const int eq = (e - s) / 3;
    m = std::ldexp(m, s);
    m = ((((45.2548339756803022511987494 * m + 192.2798368355061050458134625) * m + 119.1654824285581628956914143) * m
          + 13.43250139086239872172837314)
             * m
         + 0.1636161226585754240958355063)
        / ((((14.80884093219134573786480845 * m + 151.9714051044435648658557668) * m + 168.5254414101568283957668343)
                * m
            + 33.9905941350215598754191872)
               * m
           + 1.0);
    return float(std::ldexp(m, eq));
}

inline float LabF(float t)
{
    // Straight segment for dark values; it also keeps zero and negative input away from CubeRoot.
    // Both branches give about 0.206897 at the threshold, so the curve has no step there.
    if (t <= 0.008856452f)
        return t * 7.787037f + 0.13793103f;
    return CubeRoot(t);
}

inline float LabFInv(float f)
{
    // The threshold is LabF's value at its own breakpoint, and 0.12841855 is 1 / 7.787037; change
    // these constants only together with those in LabF. An f below 0.13793103 would give a
    // negative result and is cut to 0.
    if (f <= 0.20689656f) {
        const float v = (f - 0.13793103f) * 0.12841855f;
        return v <= 0.0f ? 0.0f : v;
    }
    return f * f * f;
}

} // namespace

// ---- conversions -------------------------------------------------------------

sCIEXYZ LabToXYZ(const sCIELab& lab)
{
    if (lab.L < 0.0f)
        return {0.0f, 0.0f, 0.0f};
    // Undoes XYZToLab: 0.002 is 1/500 and 0.005 is 1/200. For L = 50 and a = b = 0, all three
    // values are 66/116 = 0.569, whose cube gives Y = 0.184.
    const float fy = (lab.L + 16.0f) / 116.0f;
    const float fx = lab.a * 0.002f + fy;
    const float fz = lab.b * (-0.005f) + fy;
    return {LabFInv(fx) * D50X, LabFInv(fy), LabFInv(fz) * D50Z};
}

sCIELab XYZToLab(const sCIEXYZ& xyz)
{
    // Black returns exact zeros; the rounded constants in LabF could otherwise leave a tiny
    // residue in L.
    if (std::fabs(xyz.X) <= 1e-6f && std::fabs(xyz.Y) <= 1e-6f && std::fabs(xyz.Z) <= 1e-6f)
        return {0.0f, 0.0f, 0.0f};
    // Dividing by the white makes D50 itself give 1 for all three, hence L = 100 and a = b = 0. Y
    // needs no division because D50Y is 1.
    const float fx = LabF(xyz.X / D50X);
    const float fy = LabF(xyz.Y);
    const float fz = LabF(xyz.Z / D50Z);
    return {116.0f * fy - 16.0f, (fx - fy) * 500.0f, (fy - fz) * 200.0f};
}

bool xyYToXYZ(const sCIExyY& in, sCIEXYZ& out)
{
    if (!(in.y > 0.0f))
        return false;
    out.X = in.x / in.y * in.Y;
    out.Y = in.Y;
    out.Z = (1.0f - in.x - in.y) / in.y * in.Y;
    return true;
}

sCIExyY XYZToxyY(const sCIEXYZ& xyz)
{
    const float sum = xyz.X + xyz.Y + xyz.Z;
    if (sum == 0.0f || !std::isfinite(sum))
        return {0.0f, 0.0f, xyz.Y};
    const float s = 1.0f / sum;
    return {xyz.X * s, xyz.Y * s, xyz.Y};
}

sCIEXYZ XYZ16ToFloat(const std::uint16_t in[3])
{
    // k is 1/32768, so 0x8000 reads as 1.0 and 0xFFFF as about 1.99997.
    const float k = 2.0f * (1.0f / 65536.0f);
    return {float(in[0]) * k, float(in[1]) * k, float(in[2]) * k};
}

namespace {
inline std::uint16_t XYZComponent16(float v)
{
    v = NoNaN(v);
    float s;
    // The limit is where v x 32768 reaches about 65534.69, which rounds to 0xFFFF; larger values,
    // infinity included, get that same product.
    if (v > 1.99996f)
        s = 65534.6875f;
    else if (v < 0.0f)
        s = 0.0f;
    else
        s = v * 32768.0f;
    return RoundToWord(s);
}
} // namespace

void FloatToXYZ16(const sCIEXYZ& xyz, std::uint16_t out[3])
{
    // A negative Y turns the whole colour black, so X and Z are not stored beside a clamped Y. A
    // NaN Y counts as 0 and does not take this path.
    if (NoNaN(xyz.Y) < 0.0f) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    out[0] = XYZComponent16(xyz.X);
    out[1] = XYZComponent16(xyz.Y);
    out[2] = XYZComponent16(xyz.Z);
}

sCIELab Lab16ToFloat(const std::uint16_t in[3])
{
    // The L factor is 100 / 65280, so 0xFF00 reads as 100 and 0xFFFF as about 100.39. For a and b,
    // 0x8000 / 256 - 128 = 0.
    return {float(in[0]) * 0.0015318628f, float(in[1]) * (1.0f / 256.0f) - 128.0f,
            float(in[2]) * (1.0f / 256.0f) - 128.0f};
}

namespace {
inline std::uint16_t LabAB16(float v)
{
    v = NoNaN(v);
    // 127.9961 is just above 65535 / 256 - 128, the largest value the word can hold; -128 maps to
    // 0 and 0 to 0x8000.
    if (v > 127.9961f)
        return 0xFFFF;
    if (v < -128.0f)
        return 0;
    return RoundToWord((v + 128.0f) * 256.0f);
}
} // namespace

void FloatToLab16(const sCIELab& lab, std::uint16_t out[3])
{
    const float L = NoNaN(lab.L);
    // L stops at 65280, not 0xFFFF, so a word above 0xFF00 read by Lab16ToFloat comes back as
    // 0xFF00.
    if (L > 100.0f)
        out[0] = 65280;
    else if (L < 0.0f)
        out[0] = 0;
    else
        out[0] = RoundToWord(L * 652.8f);
    out[1] = LabAB16(lab.a);
    out[2] = LabAB16(lab.b);
}

float DeltaE(const sCIELab& p, const sCIELab& q)
{
    auto inRange = [](float v) { return v >= -200.0f && v <= 200.0f; };
    // The L tests are negated so that NaN, which fails every ordered comparison, is refused too;
    // inRange returns false for NaN by itself.
    if (!(p.L >= 0.0f) || !(q.L >= 0.0f) || !inRange(p.a) || !inRange(p.b) || !inRange(q.a) || !inRange(q.b))
        return 65536.0f;
    const float da = p.a - q.a;
    const float dL = p.L - q.L;
    const float db = p.b - q.b;
    return std::sqrt(da * da + dL * dL + db * db);
}

// ---- colour spaces -------------------------------------------------------------

int ColorSpaceCode(std::uint32_t sig)
{
    switch (sig) {
    case SigOf("XYZ "): return 3;
    case SigOf("Lab "): return 4;
    case SigOf("GRAY"): return 5;
    case SigOf("RGB "): return 6;
    case SigOf("CMY "): return 7;
    case SigOf("CMYK"): return 8;
    case SigOf("YCbr"): return 9;
    case SigOf("Luv "): return 10;
    case SigOf("LuvK"): return 11;
    case SigOf("HSV "): return 12;
    case SigOf("HLS "): return 13;
    case SigOf("Yxy "): return 14;
    // From here on the code is the channel count plus 9, with the signature's digit read as
    // hexadecimal: 'ACLR' has 10 channels and gives 19. Signatures for five or fewer generic
    // channels fall to 0.
    case SigOf("6CLR"): case SigOf("MCH6"): return 15;
    case SigOf("7CLR"): case SigOf("MCH7"): return 16;
    case SigOf("8CLR"): case SigOf("MCH8"): return 17;
    case SigOf("9CLR"): case SigOf("MCH9"): return 18;
    case SigOf("ACLR"): case SigOf("MCHA"): return 19;
    case SigOf("BCLR"): case SigOf("MCHB"): return 20;
    case SigOf("CCLR"): case SigOf("MCHC"): return 21;
    case SigOf("DCLR"): case SigOf("MCHD"): return 22;
    case SigOf("ECLR"): case SigOf("MCHE"): return 23;
    case SigOf("FCLR"): case SigOf("MCHF"): return 24;
    default: return 0;
    }
}

int ColorSpaceEndPoints(std::uint32_t sig, const std::uint16_t** white, const std::uint16_t** black)
{
    static const std::uint16_t grayW[] = {0xFFFF}, grayB[] = {0};
    static const std::uint16_t rgbW[] = {0xFFFF, 0xFFFF, 0xFFFF}, rgbB[] = {0, 0, 0};
    // Lab white and black differ only in L; a and b stay at 0x8000, the neutral value.
    static const std::uint16_t labW[] = {0xFF00, 0x8000, 0x8000}, labB[] = {0, 0x8000, 0x8000};
    // For inks the ends are reversed: white is no ink, and black is full ink in all channels.
    static const std::uint16_t cmykW[] = {0, 0, 0, 0}, cmykB[] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    static const std::uint16_t cmyW[] = {0, 0, 0}, cmyB[] = {0xFFFF, 0xFFFF, 0xFFFF};
    const std::uint16_t* w = nullptr;
    const std::uint16_t* b = nullptr;
    int n = 0;
    switch (sig) {
    case SigOf("GRAY"): w = grayW; b = grayB; n = 1; break;
    case SigOf("RGB "): w = rgbW; b = rgbB; n = 3; break;
    case SigOf("Lab "): w = labW; b = labB; n = 3; break;
    case SigOf("CMYK"): w = cmykW; b = cmykB; n = 4; break;
    case SigOf("CMY "): w = cmyW; b = cmyB; n = 3; break;
    default: return 0;
    }
    if (white)
        *white = w;
    if (black)
        *black = b;
    return n;
}

int ChannelsOfColorSpace(std::uint32_t sig)
{
    switch (sig) {
    case SigOf("GRAY"): return 1;
    case SigOf("2CLR"): return 2;
    case SigOf("CMYK"): case SigOf("4CLR"): case SigOf("LuvK"): return 4;
    case SigOf("MCH5"): case SigOf("5CLR"): return 5;
    case SigOf("MCH6"): case SigOf("6CLR"): return 6;
    case SigOf("MCH7"): case SigOf("7CLR"): return 7;
    case SigOf("MCH8"): case SigOf("8CLR"): return 8;
    case SigOf("MCH9"): case SigOf("9CLR"): return 9;
    case SigOf("MCHA"): case SigOf("ACLR"): return 10;
    case SigOf("MCHB"): case SigOf("BCLR"): return 11;
    case SigOf("MCHC"): case SigOf("CCLR"): return 12;
    case SigOf("MCHD"): case SigOf("DCLR"): return 13;
    case SigOf("MCHE"): case SigOf("ECLR"): return 14;
    case SigOf("MCHF"): case SigOf("FCLR"): return 15;
    // Covers the ordinary three-channel spaces but also unknown signatures, so a result of 3 does
    // not show that the signature was recognised.
    default: return 3;
    }
}

// ---- matrices ------------------------------------------------------------------

sMatrix3 MatrixMultiply(const sMatrix3& a, const sMatrix3& b)
{
    sMatrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.at(i, j) = a.at(i, 0) * b.at(0, j) + a.at(i, 1) * b.at(1, j) + a.at(i, 2) * b.at(2, j);
    return r;
}

sCIEXYZ MatrixApply(const sMatrix3& m, const sCIEXYZ& v)
{
    return {m.m[0] * v.X + m.m[1] * v.Y + m.m[2] * v.Z, m.m[3] * v.X + m.m[4] * v.Y + m.m[5] * v.Z,
            m.m[6] * v.X + m.m[7] * v.Y + m.m[8] * v.Z};
}

bool InvertMatrix3(const sMatrix3& in, sMatrix3& out)
{
    // Works on a copy, so in and out may be the same matrix. Each row operation is applied to both
    // a and r; once a has become the identity, r holds the inverse.
    sMatrix3 a = in;
    sMatrix3 r; // identity
    for (int k = 0; k < 3; ++k) {
        // Takes the row with the largest entry in column k as pivot. Without the swap, an
        // invertible matrix whose first entry is 0 would be reported as singular.
        int p = k;
        for (int i = k + 1; i < 3; ++i)
            if (std::fabs(a.at(i, k)) > std::fabs(a.at(p, k)))
                p = i;
        if (p != k)
            for (int j = 0; j < 3; ++j) {
                std::swap(a.at(k, j), a.at(p, j));
                std::swap(r.at(k, j), r.at(p, j));
            }
        const float pivot = a.at(k, k);
        // Written as a negated test so that a NaN pivot counts as singular.
        if (!(std::fabs(pivot) > 1e-6f)) {
            out = r;
            return false;
        }
        const float inv = 1.0f / pivot;
        for (int j = 0; j < 3; ++j) {
            a.at(k, j) *= inv;
            r.at(k, j) *= inv;
        }
        // Clears column k in the rows above as well as below the pivot, so no back substitution is
        // needed afterwards.
        for (int i = 0; i < 3; ++i) {
            if (i == k)
                continue;
            // Saved first, because the step j = k sets a.at(i, k) to about zero while the
            // remaining columns still need the factor.
            const float f = a.at(i, k);
            for (int j = 0; j < 3; ++j) {
                a.at(i, j) -= f * a.at(k, j);
                r.at(i, j) -= f * r.at(k, j);
            }
        }
    }
    out = r;
    return true;
}

bool PrimariesToXYZMatrix(sMatrix3& out, const sCIExyY& white, const sChromaticity& pr)
{
    if (!(white.y > 0.0f))
        return false;
    const sCIExyY* c[3] = {&pr.red, &pr.green, &pr.blue};
    sMatrix3 P;
    for (int i = 0; i < 3; ++i) {
        // Each primary fills one column with x, y and z = 1 - x - y, which fixes its direction but
        // not yet its strength.
        P.at(0, i) = c[i]->x;
        P.at(1, i) = c[i]->y;
        P.at(2, i) = 1.0f - c[i]->x - c[i]->y;
    }
    sMatrix3 Pi;
    if (!InvertMatrix3(P, Pi))
        return false;
    // Solves P x S = W for the strengths of the primaries, W being the white scaled to Y = 1.
    // Multiplying each column by its strength then makes RGB (1, 1, 1) give that white.
    const sCIEXYZ W{white.x / white.y, 1.0f, (1.0f - white.x - white.y) / white.y};
    const sCIEXYZ S = MatrixApply(Pi, W);
    const float s[3] = {S.X, S.Y, S.Z};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            out.at(r, col) = P.at(r, col) * s[col];
    return true;
}

bool AdaptationMatrix(sMatrix3& out, const sCIEXYZ& src, const sCIEXYZ& dst, const sMatrix3* cone)
{
    static const sMatrix3 bradford{{0.8951f, 0.2664f, -0.1614f, -0.7502f, 1.7135f, 0.0367f, 0.0389f, -0.0685f, 1.0296f}};
    const sMatrix3& mc = cone ? *cone : bradford;
    sMatrix3 mci;
    if (!InvertMatrix3(mc, mci))
        return false;
    const sCIEXYZ d = MatrixApply(mc, dst);
    const sCIEXYZ s = MatrixApply(mc, src);
    // A zero source response gives infinity or NaN here, which the check below catches before out
    // is written.
    const float ratio[3] = {d.X / s.X, d.Y / s.Y, d.Z / s.Z};
    for (float r : ratio)
        if (!std::isfinite(r)) // a white with no cone response cannot be adapted
            return false;
    sMatrix3 scaled = mc;
    // Scaling row i of the cone matrix by ratio[i] applies the gain after the step into cone
    // space; the inverse on the left of the product below then leads back to XYZ.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            scaled.at(i, j) = ratio[i] * mc.at(i, j);
    out = MatrixMultiply(mci, scaled);
    return true;
}

void AdaptMatrixToD50(sMatrix3& m, const sCIExyY& white)
{
    sCIEXYZ w;
    if (!xyYToXYZ(white, w))
        return;
    sMatrix3 a;
    if (!AdaptationMatrix(a, w, D50XYZ))
        return;
    // Vectors are columns, so the adaptation stands on the left to act on the XYZ that m produces.
    m = MatrixMultiply(a, m);
}

bool AdaptXYZ(sCIEXYZ& out, const sCIEXYZ& srcWhite, const sCIEXYZ& dstWhite, const sCIEXYZ& in)
{
    sMatrix3 a;
    if (!AdaptationMatrix(a, srcWhite, dstWhite))
        return false;
    out = MatrixApply(a, in);
    return true;
}

bool WhitePointFromTemp(sCIExyY& out, int kelvin)
{
    const double T = kelvin;
    const double T2 = T * T;
    const double T3 = T2 * T;
    double x;
    // The CIE daylight formula, in two ranges. kelvin is an integer, so nothing falls between 7000
    // and 7001. At 6500 x is about 0.3128 and y about 0.3292.
    if (kelvin >= 4000 && kelvin <= 7000)
        x = 0.244063 + 0.09911e3 / T + 2.9678e6 / T2 - 4.607e9 / T3;
    else if (kelvin >= 7001 && kelvin <= 25000)
        x = 0.23704 + 0.24748e3 / T + 1.9018e6 / T2 - 2.0064e9 / T3;
    else {
        if (lcCMM().isCriticalEnabled())
            qCCritical(lcCMM, "WhitePointFromTemp: invalid temperature\n");
        return false;
    }
    const float xf = float(x);
    // y is computed from x as rounded to float, so it belongs to the value actually stored.
    const double xd = xf;
    out.x = xf;
    out.y = float(-3.0 * (xd * xd) + 2.87 * xd - 0.275);
    out.Y = 1.0f;
    return true;
}

// ---- ICC numbers -----------------------------------------------------------------

QDateTime DateTimeFromICC(const sICCDateTime& dt)
{
    // The fields are taken as local time, matching DateTimeToICC; changing one side alone would
    // shift dates that pass through both.
    return QDateTime(QDate(dt.year, dt.month, dt.day), QTime(dt.hour, dt.minute, dt.second, 0), Qt::LocalTime);
}

sICCDateTime DateTimeToICC(const QDateTime& dt)
{
    const QDateTime local = dt.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    sICCDateTime r;
    r.year = std::uint16_t(d.year());
    r.month = std::uint16_t(d.month());
    r.day = std::uint16_t(d.day());
    r.hour = std::uint16_t(t.hour());
    r.minute = std::uint16_t(t.minute());
    r.second = std::uint16_t(t.second());
    return r;
}

sCIEXYZ XYZNumberToFloat(const sICCXYZNumber& n)
{
    const float k = 1.0f / 65536.0f;
    sCIEXYZ r{float(n.X) * k, float(n.Y) * k, float(n.Z) * k};
    // Some writers stored the white point scaled by 100 (or more): bring it
    // back into range a decade at a time.
    while (r.X > 2.0f && r.Y > 2.0f && r.Z > 2.0f) {
        // 96.42, 100, 82.49 takes two rounds to reach 0.9642, 1, 0.8249. All three components must
        // exceed 2, so a value with a single large component is left alone.
        r.X *= 0.1f;
        r.Y *= 0.1f;
        r.Z *= 0.1f;
    }
    return r;
}

sICCXYZNumber FloatToXYZNumber(const sCIEXYZ& xyz)
{
    // 1.0 becomes 65536 and 0.9642 becomes 63190; values beyond the s15Fixed16 range saturate in
    // RoundToInt instead of wrapping.
    return {RoundToInt(double(xyz.X) * 65536.0), RoundToInt(double(xyz.Y) * 65536.0), RoundToInt(double(xyz.Z) * 65536.0)};
}

} // namespace Ilvex::CMM
