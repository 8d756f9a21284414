#pragma once

// One-dimensional functions on 0..1 that shape normalised RAW samples (tone
// curves, output encodings and their combinators), and a table that samples
// one so that pixel loops look values up instead of evaluating it.

#include <cstddef>
#include <vector>

namespace Ilvex::DataStorage {

class raw_1d_function {
public:
    virtual ~raw_1d_function() = default;
    virtual bool IsIdentity() const { return false; }
    virtual double Apply(double x) const = 0;
    // Secant search on 0..1, up to 30 steps; the last estimate when it does
    // not settle.
    virtual double ApplyInverse(double y) const;
};

class raw_1d_identity : public raw_1d_function {
public:
    bool IsIdentity() const override { return true; }
    double Apply(double x) const override { return x; }
    double ApplyInverse(double y) const override { return y; }
};

// The inverse of a function that outlives it.
class raw_1d_inverse : public raw_1d_function {
public:
    explicit raw_1d_inverse(const raw_1d_function& f) : f_(f) {}
    bool IsIdentity() const override { return f_.IsIdentity(); }
    double Apply(double x) const override { return f_.ApplyInverse(x); }
    double ApplyInverse(double y) const override { return f_.Apply(y); }

private:
    const raw_1d_function& f_;
};

// f2 after f1, the intermediate clamped to 0..1; both outlive it.
class raw_1d_concatenate : public raw_1d_function {
public:
    raw_1d_concatenate(const raw_1d_function& f1, const raw_1d_function& f2) : f1_(f1), f2_(f2) {}
    bool IsIdentity() const override { return f1_.IsIdentity() && f2_.IsIdentity(); }
    double Apply(double x) const override;
    double ApplyInverse(double y) const override;

private:
    const raw_1d_function& f1_;
    const raw_1d_function& f2_;
};

// A cubic spline through points with ascending x, twice continuously
// differentiable with zero second derivative at both ends.
class raw_spline_solver : public raw_1d_function {
public:
    raw_spline_solver() = default;
    // Takes the points and solves for the slopes.
    raw_spline_solver(std::vector<double> x, std::vector<double> y);

    void Add(double x, double y);
    bool IsIdentity() const override;
    double Apply(double x) const override;
    virtual void Solve();

    const std::vector<double>& Slopes() const { return slopes_; }

private:
    std::vector<double> x_;
    std::vector<double> y_;
    std::vector<double> slopes_;
};

// Linear up to a quarter, then a parabola.
class raw_function_exposure_tone : public raw_1d_function {
public:
    raw_function_exposure_tone() = default;
    raw_function_exposure_tone(double slope, double a, double b, double c)
        : isNoOp_(false), slope_(slope), a_(a), b_(b), c_(c)
    {}
    double Apply(double x) const override;

private:
    bool isNoOp_ = true;
    double slope_ = 1;
    double a_ = 0;
    double b_ = 0;
    double c_ = 0;
};

// The default tone curve and its inverse, two 1025-entry tables.
class raw_tone_curve_acr3_default : public raw_1d_function {
public:
    static const raw_tone_curve_acr3_default& Instance();
    double Apply(double x) const override;
    double ApplyInverse(double y) const override;
};

class raw_function_GammaEncode_sRGB : public raw_1d_function {
public:
    static const raw_function_GammaEncode_sRGB& Instance();
    double Apply(double x) const override;
    double ApplyInverse(double y) const override;
};

// Gamma 1/1.8 with a cubic start from (0, 0).
class raw_function_GammaEncode_1_8 : public raw_1d_function {
public:
    static const raw_function_GammaEncode_1_8& Instance();
    double Apply(double x) const override;
    double ApplyInverse(double y) const override;
};

// The forward and inverse tables of the default tone curve, 1025 entries
// over x = i / 1024 each.
const float* ToneCurveAcr3Forward();
const float* ToneCurveAcr3Inverse();

// A function sampled at count + 1 points over 0..1, linearly interpolated.
class raw_1d_table {
public:
    explicit raw_1d_table(unsigned count = 4096);
    virtual ~raw_1d_table() = default;
    raw_1d_table(const raw_1d_table&) = delete;
    raw_1d_table& operator=(const raw_1d_table&) = delete;

    unsigned Count() const { return count_; }
    const float* Values() const { return values_.data(); }
    void Fill(const raw_1d_function& f);
    // Throws std::runtime_error outside 0..1. Inline: the pixel loops call
    // it once per sample.
    float Interpolate(float x) const
    {
        const float y = float(count_) * x;
        // Compared as floats first: a NaN or a value past the int range has
        // no index.
        if (!(y >= -1.0f && y < float(count_) + 1.0f))
            ThrowOutOfRange();
        const int index = int(y);
        if (index < 0 || unsigned(index) > count_)
            ThrowOutOfRange();
        const float fract = y - float(index);
        return values_[std::size_t(index)] * (1 - fract) + values_[std::size_t(index) + 1] * fract;
    }

private:
    [[noreturn]] static void ThrowOutOfRange();

    std::vector<float> values_;
    unsigned count_;
};

} // namespace Ilvex::DataStorage
