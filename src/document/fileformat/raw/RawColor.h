#pragma once

// The small matrix algebra of the RAW development on row-major double
// matrices, its error type, the two output colour spaces and the
// chromaticity functions: xy and XYZ, temperature and tint of a white, and
// the Bradford adaptation between two whites.

#include "datastorage/base/Matrix.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Ilvex {

using Detail::MatrixDynamic;

// "Matrix operator* error", "Matrix operator+ error", "Matrix Invert error",
// "Matrix Invert3by3 error" or "Matrix InvertNbyN error".
class MatrixError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~MatrixError() override;
};

} // namespace Ilvex

namespace Ilvex::DataStorage {

class raw_1d_function;

using RawMatrix = MatrixDynamic<double>;
using RawVector = std::vector<double>;
using Chromaticity = std::array<double, 2>;

// A matrix of the given rows filled row by row from values.
RawMatrix MakeMatrix(int rows, int columns, const double* values);
RawMatrix IdentityMatrix(int n);

RawMatrix MatrixMultiply(const RawMatrix& a, const RawMatrix& b);
RawVector MatrixTimesVector(const RawMatrix& m, const RawVector& v);
RawMatrix DiagonalMatrix(const RawVector& v);
// The inverse of a square matrix, or the least-squares inverse of another.
RawMatrix MatrixInvert(const RawMatrix& m);
RawMatrix MatrixAdd(const RawMatrix& a, const RawMatrix& b);
RawMatrix MatrixScale(double s, const RawMatrix& a);

Chromaticity XYZToChromaticity(const RawVector& xyz);
RawVector ChromaticityToXYZ(double x, double y);
inline RawVector ChromaticityToXYZ(const Chromaticity& c) { return ChromaticityToXYZ(c[0], c[1]); }
Chromaticity D50Chromaticity();
RawVector PCSWhiteXYZ();
// Robertson's method: temperature in kelvin and tint.
std::array<double, 2> TemperatureTintFromChromaticity(double x, double y);
inline std::array<double, 2> TemperatureTintFromChromaticity(const Chromaticity& c)
{
    return TemperatureTintFromChromaticity(c[0], c[1]);
}
// Maps colours seen under white1 to colours seen under white2.
RawMatrix BradfordAdaptation(const Chromaticity& white1, const Chromaticity& white2);

// An output colour space: its linear RGB to XYZ D50 and back, its encoding
// and its ICC profile.
class RawColorSpace {
public:
    virtual ~RawColorSpace();
    virtual const raw_1d_function& GammaFunction() const = 0;
    // The profile bytes are the program's own and are not copied.
    virtual bool EmbeddedProfile(std::uint32_t& size, const std::uint8_t*& data) const;

    const RawMatrix& ToPCS() const { return toPCS_; }
    const RawMatrix& FromPCS() const { return fromPCS_; }

protected:
    // Scales the rows so that the space's white lands exactly on the PCS white.
    void SetToPCSMatrix(const RawMatrix& m);

private:
    RawMatrix toPCS_;
    RawMatrix fromPCS_;
};

class ColorSpace_sRGB : public RawColorSpace {
public:
    static const ColorSpace_sRGB& Instance();
    const raw_1d_function& GammaFunction() const override;
    bool EmbeddedProfile(std::uint32_t& size, const std::uint8_t*& data) const override;

private:
    ColorSpace_sRGB();
};

class ColorSpace_ProPhoto : public RawColorSpace {
public:
    static const ColorSpace_ProPhoto& Instance();
    const raw_1d_function& GammaFunction() const override;
    bool EmbeddedProfile(std::uint32_t& size, const std::uint8_t*& data) const override;

private:
    ColorSpace_ProPhoto();
};

} // namespace Ilvex::DataStorage
