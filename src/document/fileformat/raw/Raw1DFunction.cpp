/*
 * Evaluates the curves that map a sample in 0..1 to another value, finds their inverses, and
 * samples a curve into a table for fast lookup. Curves with no closed inverse fall back on the
 * secant search in the base class. A spline goes through points, then Solve, then Apply: its
 * slopes are a cache that only Solve refreshes. The shared curve instances are built on first use
 * and hold no state that changes.
 */
#include "document/fileformat/raw/Raw1DFunction.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Ilvex::DataStorage {

// Starts from the line through both ends of the range. For Apply(x) = x * x and y = 0.25 the
// estimates run 1, 0.25, 0.4 and close in on 0.5.
double raw_1d_function::ApplyInverse(double y) const
{
    double x0 = 0;
    double y0 = Apply(0);
    double x1 = 1;
    double y1 = Apply(1);
    for (int i = 0; i < 30; ++i) {
        // Stops before dividing by a vanishing difference, which occurs once the search has
        // settled or where the curve is flat. A constant function therefore returns 1.
        if (std::abs(y1 - y0) < 1e-10)
            break;
        const double x2 = std::clamp(x1 + (y - y1) * (x1 - x0) / (y1 - y0), 0.0, 1.0);
        const double y2 = Apply(x2);
        x0 = x1;
        y0 = y1;
        x1 = x2;
        y1 = y2;
    }
    return x1;
}

double raw_1d_concatenate::Apply(double x) const { return f2_.Apply(std::clamp(f1_.Apply(x), 0.0, 1.0)); }

// Undoes f2 first, as it was applied last.
double raw_1d_concatenate::ApplyInverse(double y) const { return f1_.ApplyInverse(f2_.ApplyInverse(y)); }

raw_spline_solver::raw_spline_solver(std::vector<double> x, std::vector<double> y) : x_(std::move(x)), y_(std::move(y))
{
    // Missing y values become 0 and surplus ones are dropped, so both arrays can share one index.
    y_.resize(x_.size());
    Solve();
}

// Leaves the slopes as they were: call Solve after the last point. Points must arrive in ascending
// x, as Apply searches by halving.
void raw_spline_solver::Add(double x, double y)
{
    x_.push_back(x);
    y_.push_back(y);
}

bool raw_spline_solver::IsIdentity() const
{
    return x_.size() == 2 && x_[0] == 0 && y_[0] == 0 && x_[1] == 1 && y_[1] == 1;
}

void raw_spline_solver::Solve()
{
    const std::size_t n = x_.size();
    slopes_.assign(n, 0.0);
    if (n < 2)
        return;
    const auto& X = x_;
    const auto& Y = y_;
    auto& S = slopes_;
    // First estimates: an inner slope is the two neighbouring chord slopes, each weighted by the
    // other's interval. x must be strictly ascending, since every gap is a divisor.
    double h = X[1] - X[0];
    double m = (Y[1] - Y[0]) / h;
    S[0] = m;
    for (std::size_t j = 2; j < n; ++j) {
        const double h2 = X[j] - X[j - 1];
        const double m2 = (Y[j] - Y[j - 1]) / h2;
        S[j - 1] = (m * h2 + m2 * h) / (h + h2);
        h = h2;
        m = m2;
    }
    S[n - 1] = 2 * m - S[n - 2];
    S[0] = 2 * S[0] - S[1];
    // Two points give both slopes the chord's value, hence a straight line.
    if (n == 2)
        return;

    // Tridiagonal system with a diagonal of 1: E multiplies the slope before, F the one after, G
    // is the right side. The rows with 0.5 and 0.75 set the second derivative to zero at the ends.
    std::vector<double> E(n), F(n), G(n);
    E[n - 1] = 0.5;
    F[0] = 0.5;
    G[0] = 0.75 * (S[0] + S[1]);
    G[n - 1] = 0.75 * (S[n - 2] + S[n - 1]);
    for (std::size_t j = 1; j + 1 < n; ++j) {
        const double d = 2 * (X[j + 1] - X[j - 1]);
        E[j] = (X[j + 1] - X[j]) / d;
        F[j] = (X[j] - X[j - 1]) / d;
        G[j] = 1.5 * S[j];
    }
    // Forward elimination, then back substitution. E and F of an inner row add up to 0.5, so d
    // stays well above zero and no row exchange is needed.
    for (std::size_t j = 1; j < n; ++j) {
        const double d = 1 - F[j - 1] * E[j];
        if (j != n - 1)
            F[j] = F[j] / d;
        G[j] = (G[j] - G[j - 1] * E[j]) / d;
    }
    for (std::size_t j = n - 1; j-- > 0;)
        G[j] = G[j] - F[j] * G[j + 1];
    S = G;
}

double raw_spline_solver::Apply(double x) const
{
    const std::size_t n = x_.size();
    if (n == 0)
        return x;
    if (n == 1 || x <= x_[0])
        return y_[0];
    if (x >= x_[n - 1])
        return y_[n - 1];
    // Finds the first point beyond x. Starting at 1 keeps j - 1 valid; with x at 0, 0.5, 1, the
    // value 0.7 gives j = 2.
    std::size_t lower = 1;
    std::size_t upper = n - 1;
    while (lower < upper) {
        const std::size_t mid = (lower + upper) / 2;
        if (x == x_[mid])
            return y_[mid];
        if (x > x_[mid])
            lower = mid + 1;
        else
            upper = mid;
    }
    const std::size_t j = lower;
    const double h = x_[j] - x_[j - 1];
    const double u = (x - x_[j - 1]) / h;
    const double v = (x_[j] - x) / h;
    // Points added since the last Solve have no slope yet and count as flat.
    const double s0 = j - 1 < slopes_.size() ? slopes_[j - 1] : 0;
    const double s1 = j < slopes_.size() ? slopes_[j] : 0;
    // Cubic Hermite form with u + v = 1: at u = 0 it gives y_[j - 1], at u = 1 y_[j], with slopes
    // s0 and s1 there.
    return (y_[j - 1] * (2 - v + u) + s0 * h * u) * v * v + (y_[j] * (2 - u + v) - s1 * h * v) * u * u;
}

double raw_function_exposure_tone::Apply(double x) const
{
    if (isNoOp_)
        return x;
    // The pieces meet only if a / 16 + b / 4 + c equals slope / 4, which is up to the caller.
    if (x <= 0.25)
        return x * slope_;
    return (a_ * x + b_) * x + c_;
}

namespace {

double TableLookup(const float* t, double x)
{
    // Conversions of values outside the target type are undefined: the
    // product is limited to the float range before it becomes a float, and
    // the index is clamped before it becomes an int. Neither limit changes
    // a result inside the table.
    const double yd = x * 1024;
    const float y = std::isnan(yd) ? 0.0f : float(std::clamp(yd, -1e30, 1e30));
    // Stopping at 1023 keeps i + 1 on the last entry, 1024. The fraction comes from the unclamped
    // y, so x = 1 gives exactly t[1024] and values outside 0..1 continue the end segment's line.
    const float c = std::clamp(y, 0.0f, 1023.0f);
    const int i = int(c);
    const float fract = y - float(i);
    return t[i] * (1 - fract) + t[i + 1] * fract;
}

} // namespace

const raw_tone_curve_acr3_default& raw_tone_curve_acr3_default::Instance()
{
    // Never deleted, so the reference stays valid even while other static objects are destroyed.
    static const raw_tone_curve_acr3_default* instance = new raw_tone_curve_acr3_default;
    return *instance;
}

double raw_tone_curve_acr3_default::Apply(double x) const { return TableLookup(ToneCurveAcr3Forward(), x); }

double raw_tone_curve_acr3_default::ApplyInverse(double y) const { return TableLookup(ToneCurveAcr3Inverse(), y); }

const raw_function_GammaEncode_sRGB& raw_function_GammaEncode_sRGB::Instance()
{
    static const raw_function_GammaEncode_sRGB* instance = new raw_function_GammaEncode_sRGB;
    return *instance;
}

double raw_function_GammaEncode_sRGB::Apply(double x) const
{
    if (x <= 0.0031308)
        return 12.92 * x;
    return 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}

double raw_function_GammaEncode_sRGB::ApplyInverse(double y) const
{
    // The limit is 12.92 * 0.0031308, the encoded value where Apply changes branch; the two must
    // change together.
    if (y <= 0.040449936)
        return y / 12.92;
    return std::pow((y + 0.055) / 1.055, 2.4);
}

namespace {

// The join of cubic and power curve: Y1 is X1 to the power 1 / 1.8 and Slope1 the power curve's
// slope there, so value and slope both continue.
constexpr double kGamma18X1 = 0.00082118790552;
constexpr double kGamma18Y1 = 0.019310851;
constexpr double kGamma18Slope1 = 13.064306598;

} // namespace

const raw_function_GammaEncode_1_8& raw_function_GammaEncode_1_8::Instance()
{
    static const raw_function_GammaEncode_1_8* instance = new raw_function_GammaEncode_1_8;
    return *instance;
}

double raw_function_GammaEncode_1_8::Apply(double x) const
{
    if (x > kGamma18X1)
        return std::pow(x, 1.0 / 1.8);
    const double h = kGamma18X1;
    const double u = x / h;
    const double v = (h - x) / h;
    // Hermite cubic from (0, 0) with slope 32, in place of the power curve's infinite slope at
    // zero.
    return (32 * h * u) * v * v + (kGamma18Y1 * (2 - u + v) - kGamma18Slope1 * h * v) * u * u;
}

double raw_function_GammaEncode_1_8::ApplyInverse(double y) const
{
    // The cubic part is inverted by the secant search; zero goes to the power, which returns it
    // exactly.
    if (y > 0 && y < kGamma18Y1)
        return raw_1d_function::ApplyInverse(y);
    return std::pow(y, 1.8);
}

raw_1d_table::raw_1d_table(unsigned count) : values_(std::size_t(count) + 2, 0.0f), count_(count) {}

void raw_1d_table::Fill(const raw_1d_function& f)
{
    const double step = 1.0 / count_;
    for (unsigned i = 0; i <= count_; ++i)
        values_[i] = float(f.Apply(i * step));
    // At x = 1 Interpolate also reads the entry after the last sample, with weight 0; this copy
    // keeps that read inside the table.
    values_[count_ + 1] = values_[count_];
}

void raw_1d_table::ThrowOutOfRange()
{
    throw std::runtime_error("raw_1d_table::Interpolate parameter out of range");
}

} // namespace Ilvex::DataStorage
