/*
 * Provides small matrix algebra in doubles and the colour conversions built on it: white points,
 * temperature and tint, white adaptation, and RGB spaces linked to a D50 connection space. Vectors
 * are columns, so in a product the right-hand matrix acts first. Shape mismatches and singular
 * matrices throw MatrixError. Each colour space passes its primaries to SetToPCSMatrix once, in
 * its constructor, which derives both conversion directions from them.
 */
#include "document/fileformat/raw/RawColor.h"

#include "document/fileformat/raw/Raw1DFunction.h"
#include "document/fileformat/raw/RawProfiles.h"

#include <algorithm>
#include <cmath>

namespace Ilvex {

MatrixError::~MatrixError() = default;

} // namespace Ilvex

namespace Ilvex::DataStorage {

namespace {

// at() takes the column first: the element in row i, column j is m.at(j, i) all through this code.
int Rows(const RawMatrix& m) { return int(m.height()); }
int Cols(const RawMatrix& m) { return int(m.width()); }

RawMatrix Transpose(const RawMatrix& m)
{
    RawMatrix t(m.height(), m.width());
    for (int i = 0; i < Rows(m); ++i)
        for (int j = 0; j < Cols(m); ++j)
            t.at(i, j) = m.at(j, i);
    return t;
}

// Divides the matrix of cofactors by the determinant, reading the nine values row by row.
RawMatrix Invert3by3(const RawMatrix& m)
{
    const double* v = m.data();
    const double a = v[0], b = v[1], c = v[2];
    const double d = v[3], e = v[4], f = v[5];
    const double g = v[6], h = v[7], k = v[8];
    const double det = a * (e * k - f * h) + b * (f * g - d * k) + c * (d * h - e * g);
    // Written as a negation so that a NaN determinant throws too. The limit is absolute: a
    // diagonal of 1e-6 has determinant 1e-18 and is refused.
    if (!(std::abs(det) >= 1e-16))
        throw MatrixError("Matrix Invert3by3 error");
    const double r[9] = {(e * k - f * h) / det, (c * h - b * k) / det, (b * f - c * e) / det,
                         (f * g - d * k) / det, (a * k - c * g) / det, (c * d - a * f) / det,
                         (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    return MakeMatrix(3, 3, r);
}

// Gauss-Jordan on [M | I] with the diagonal as pivots, no row exchanges.
RawMatrix InvertNbyN(const RawMatrix& m)
{
    const int n = Rows(m);
    const int w = 2 * n;
    std::vector<double> t(std::size_t(n) * w, 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            t[std::size_t(i) * w + j] = m.at(j, i);
        t[std::size_t(i) * w + n + i] = 1;
    }
    for (int j = 0; j < n; ++j) {
        double* pivotRow = &t[std::size_t(j) * w];
        const double pivot = pivotRow[j];
        // Without row exchanges a zero on the diagonal ends the inversion, even for an invertible
        // matrix such as 0 1 / 1 0. The products MatrixInvert forms from tall matrices with
        // independent columns have positive pivots.
        if (!(std::abs(pivot) >= 1e-16))
            throw MatrixError("Matrix InvertNbyN error");
        for (int k = 0; k < w; ++k)
            pivotRow[k] /= pivot;
        for (int i = 0; i < n; ++i) {
            if (i == j)
                continue;
            double* row = &t[std::size_t(i) * w];
            // Copied first, as the loop below overwrites row[j] when k reaches j.
            const double factor = row[j];
            for (int k = 0; k < w; ++k)
                row[k] -= factor * pivotRow[k];
        }
    }
    // The left half is now the identity, and the right half holds the inverse.
    RawMatrix r(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            r.at(j, i) = t[std::size_t(i) * w + n + j];
    return r;
}

} // namespace

// The values are read row by row, and rows * columns of them must be present.
RawMatrix MakeMatrix(int rows, int columns, const double* values)
{
    RawMatrix m(columns, rows);
    std::copy(values, values + std::size_t(rows) * std::size_t(columns), m.data());
    return m;
}

RawMatrix IdentityMatrix(int n)
{
    // Only the diagonal is written, here and in DiagonalMatrix, so both rely on a new matrix being
    // filled with zeros.
    RawMatrix m(n, n);
    for (int i = 0; i < n; ++i)
        m.at(i, i) = 1;
    return m;
}

// Needs as many columns in a as rows in b; the result has a's rows and b's columns.
RawMatrix MatrixMultiply(const RawMatrix& a, const RawMatrix& b)
{
    if (a.width() != b.height())
        throw MatrixError("Matrix operator* error");
    RawMatrix r(b.width(), a.height());
    for (int i = 0; i < Rows(a); ++i)
        for (int j = 0; j < Cols(b); ++j) {
            double s = 0;
            for (int k = 0; k < Cols(a); ++k)
                s += a.at(k, i) * b.at(j, k);
            r.at(j, i) = s;
        }
    return r;
}

RawVector MatrixTimesVector(const RawMatrix& m, const RawVector& v)
{
    if (m.width() != std::int64_t(v.size()))
        throw MatrixError("Matrix operator* error");
    RawVector r(std::size_t(m.height()), 0.0);
    for (int i = 0; i < Rows(m); ++i) {
        double s = 0;
        for (int k = 0; k < Cols(m); ++k)
            s += m.at(k, i) * v[k];
        r[i] = s;
    }
    return r;
}

RawMatrix DiagonalMatrix(const RawVector& v)
{
    const int n = int(v.size());
    RawMatrix m(n, n);
    for (int i = 0; i < n; ++i)
        m.at(i, i) = v[i];
    return m;
}

RawMatrix MatrixInvert(const RawMatrix& m)
{
    if (m.height() < 2 || m.width() < 2)
        throw MatrixError("Matrix Invert error");
    if (m.width() == m.height())
        return m.width() == 3 ? Invert3by3(m) : InvertNbyN(m);
    // A non-square matrix gets its least-squares inverse, (t * m)^-1 * t. With 4 rows and 3
    // columns the product is 3 x 3 and the result has 3 rows and 4 columns. It needs more rows
    // than columns: in the opposite case the product is singular. The recursion ends after one
    // step, as the product is square.
    const RawMatrix t = Transpose(m);
    return MatrixMultiply(MatrixInvert(MatrixMultiply(t, m)), t);
}

RawMatrix MatrixAdd(const RawMatrix& a, const RawMatrix& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        throw MatrixError("Matrix operator+ error");
    RawMatrix r(a.width(), a.height());
    // Both matrices have the same shape, so one flat index reaches matching elements.
    const std::int64_t n = a.width() * a.height();
    for (std::int64_t i = 0; i < n; ++i)
        r.data()[i] = a.data()[i] + b.data()[i];
    return r;
}

RawMatrix MatrixScale(double s, const RawMatrix& a)
{
    RawMatrix r(a.width(), a.height());
    const std::int64_t n = a.width() * a.height();
    for (std::int64_t i = 0; i < n; ++i)
        r.data()[i] = s * a.data()[i];
    return r;
}

Chromaticity D50Chromaticity() { return {0.3457, 0.3585}; }

RawVector PCSWhiteXYZ() { return ChromaticityToXYZ(D50Chromaticity()); }

Chromaticity XYZToChromaticity(const RawVector& xyz)
{
    // A short vector or a total that is zero, negative or NaN has no chromaticity and yields D50.
    const double total = xyz.size() >= 3 ? xyz[0] + xyz[1] + xyz[2] : 0.0;
    if (total > 0)
        return {xyz[0] / total, xyz[1] / total};
    return D50Chromaticity();
}

RawVector ChromaticityToXYZ(double x, double y)
{
    // Keeps y away from zero, as it is the divisor below, and x + y below 1, so that Z stays
    // positive. The pair 0.8, 0.4 is scaled to about 0.667, 0.333, keeping its ratio.
    x = std::clamp(x, 0.000001, 0.999999);
    y = std::clamp(y, 0.000001, 0.999999);
    if (x + y > 0.999999) {
        const double scale = 0.999999 / (x + y);
        x *= scale;
        y *= scale;
    }
    // Scaled to Y = 1: D50 gives about 0.9643, 1, 0.8251.
    return {x / y, 1.0, (1 - x - y) / y};
}

namespace {

// One line of constant temperature: r is a million divided by the kelvins, u and v the point on
// the black-body curve, t the line's slope there.
struct IsoTemperatureLine {
    double r, u, v, t;
};

constexpr IsoTemperatureLine kRobertson[31] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.3047},   {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.1874, 0.28668, -0.40955},
    {90, 0.1888, 0.28997, -0.44278},   {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.2401, 0.34308, -2.0637},   {325, 0.24702, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.264, 0.352, -3.5814},      {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.3132, 0.35968, -15.628},   {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.77},
    {600, 0.33724, 0.36051, -116.45},
};

} // namespace

// Robertson's method: finds the two table lines on either side of the point and interpolates
// between them by distance. Tint is the offset from the black-body curve along those lines.
std::array<double, 2> TemperatureTintFromChromaticity(double x, double y)
{
    // Conversion to CIE 1960 u, v, the coordinates of the table.
    const double u = 2 * x / (1.5 - x + 6 * y);
    const double v = 3 * y / (1.5 - x + 6 * y);
    double lastDt = 0, lastDu = 0, lastDv = 0;
    for (int i = 1; i <= 30; ++i) {
        const IsoTemperatureLine& line = kRobertson[i];
        const IsoTemperatureLine& prev = kRobertson[i - 1];
        const double len = std::sqrt(1 + line.t * line.t);
        double du = 1 / len;
        double dv = line.t / len;
        // Signed distance from the line, with (du, dv) as its unit direction. It is positive until
        // the point has been passed, so the first value at or below zero ends the search.
        double dt = (v - line.v) * du - (u - line.u) * dv;
        if (dt <= 0 || i == 30) {
            // Becomes a positive distance. A point beyond the last line gets 0 and so that line's
            // temperature, 1000000 / 600 or about 1667 K.
            dt = -std::min(dt, 0.0);
            const double f = i == 1 ? 0.0 : dt / (lastDt + dt);
            const double temperature = 1000000 / (prev.r * f + line.r * (1 - f));
            const double uu = u - (prev.u * f + line.u * (1 - f));
            const double vv = v - (prev.v * f + line.v * (1 - f));
            du = du * (1 - f) + lastDu * f;
            dv = dv * (1 - f) + lastDv * f;
            // A blend of two unit vectors is shorter than 1, so it is normalised before it
            // measures a distance.
            const double n = std::sqrt(du * du + dv * dv);
            du /= n;
            dv /= n;
            // The direction points towards smaller v, so the negative factor makes tint positive
            // above the curve: an offset of 0.01 gives 30.
            return {temperature, (uu * du + vv * dv) * -3000};
        }
        lastDt = dt;
        lastDu = du;
        lastDv = dv;
    }
    // Not reached, since the loop returns at i == 30 at the latest.
    return {0, 0};
}

// Returns the matrix that takes XYZ colours seen under white1 to their match under white2, by
// scaling each of three cone-like responses by the ratio of the whites.
RawMatrix BradfordAdaptation(const Chromaticity& white1, const Chromaticity& white2)
{
    static const double kBradford[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    const RawMatrix mb = MakeMatrix(3, 3, kBradford);
    RawVector w1 = MatrixTimesVector(mb, ChromaticityToXYZ(white1));
    RawVector w2 = MatrixTimesVector(mb, ChromaticityToXYZ(white2));
    RawVector s(3);
    for (int k = 0; k < 3; ++k) {
        w1[k] = std::max(w1[k], 0.0);
        w2[k] = std::max(w2[k], 0.0);
        // Limits each gain to 0.1..10. A zero response in white1 takes the upper limit instead of
        // a division by zero, and white1 then no longer maps exactly to white2.
        s[k] = std::clamp(w1[k] > 0 ? w2[k] / w1[k] : 10.0, 0.1, 10.0);
    }
    return MatrixMultiply(MatrixMultiply(MatrixInvert(mb), DiagonalMatrix(s)), mb);
}

RawColorSpace::~RawColorSpace() = default;

// The default for a space without a profile; the outputs are cleared so that none keeps an earlier
// value.
bool RawColorSpace::EmbeddedProfile(std::uint32_t& size, const std::uint8_t*& data) const
{
    size = 0;
    data = nullptr;
    return false;
}

void RawColorSpace::SetToPCSMatrix(const RawMatrix& m)
{
    const RawVector w1 = MatrixTimesVector(m, {1, 1, 1});
    const RawVector w2 = PCSWhiteXYZ();
    // Scales each row so that RGB 1, 1, 1 lands exactly on the D50 white, removing the rounding of
    // four-digit primaries. Each row of m must have a non-zero sum.
    toPCS_ = MatrixMultiply(DiagonalMatrix({w2[0] / w1[0], w2[1] / w1[1], w2[2] / w1[2]}), m);
    // Inverted from the scaled matrix, not from m, so that the two directions cancel out.
    fromPCS_ = MatrixInvert(toPCS_);
}

ColorSpace_sRGB::ColorSpace_sRGB()
{
    // Rows are X, Y, Z and columns red, green, blue; the first row adds up to 0.9643, already
    // close to the white's X.
    static const double kToPCS[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141};
    SetToPCSMatrix(MakeMatrix(3, 3, kToPCS));
}

const ColorSpace_sRGB& ColorSpace_sRGB::Instance()
{
    // Built on the first call, once even when several threads ask together.
    static const ColorSpace_sRGB instance;
    return instance;
}

const raw_1d_function& ColorSpace_sRGB::GammaFunction() const { return raw_function_GammaEncode_sRGB::Instance(); }

bool ColorSpace_sRGB::EmbeddedProfile(std::uint32_t& size, const std::uint8_t*& data) const
{
    size = SRGBProfileSize();
    data = SRGBProfileData();
    return true;
}

ColorSpace_ProPhoto::ColorSpace_ProPhoto()
{
    // Only blue contributes to Z, so the scaling lifts that entry from 0.8249 to the white's
    // 0.8251.
    static const double kToPCS[9] = {0.7977, 0.1352, 0.0313, 0.2880, 0.7119, 0.0001, 0.0000, 0.0000, 0.8249};
    SetToPCSMatrix(MakeMatrix(3, 3, kToPCS));
}

const ColorSpace_ProPhoto& ColorSpace_ProPhoto::Instance()
{
    static const ColorSpace_ProPhoto instance;
    return instance;
}

// The encoding applied to linear values of this space; its inverse comes from the same object.
const raw_1d_function& ColorSpace_ProPhoto::GammaFunction() const
{
    return raw_function_GammaEncode_1_8::Instance();
}

bool ColorSpace_ProPhoto::EmbeddedProfile(std::uint32_t& size, const std::uint8_t*& data) const
{
    size = ProPhotoProfileSize();
    data = ProPhotoProfileData();
    return true;
}

} // namespace Ilvex::DataStorage
