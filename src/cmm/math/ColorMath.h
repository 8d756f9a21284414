#pragma once

// Colour math of the engine: float XYZ, xyY and Lab (relative to D50), the
// 16-bit XYZ and Lab encodings the 16-bit pipelines carry, the colour
// difference, colour-space codes and end points, 3x3 matrices, Bradford
// adaptation, daylight white points and the ICC number types.
//
// All arithmetic is single precision unless noted; every float-to-integer
// conversion rounds half away from zero and sends NaN to 0 and infinities to
// the clamp limits first, so colorimetry read from files can never reach an
// undefined conversion.

#include <cstdint>

class QDateTime;

namespace Ilvex::CMM {

struct sCIEXYZ {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

struct sCIExyY {
    float x = 0.0f;
    float y = 0.0f;
    float Y = 0.0f;
};

struct sCIELab {
    float L = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
};

// Red, green and blue primaries.
struct sChromaticity {
    sCIExyY red;
    sCIExyY green;
    sCIExyY blue;
};

// 3x3 float matrix stored row by row; multiplies a column vector (out = M x v).
struct sMatrix3 {
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    float& at(int row, int col) { return m[row * 3 + col]; }
    float at(int row, int col) const { return m[row * 3 + col]; }
    static sMatrix3 Identity() { return sMatrix3(); }
};

// ICC dateTimeNumber.
struct sICCDateTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
};

// ICC XYZNumber: three s15Fixed16 values.
struct sICCXYZNumber {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Z = 0;
};

// The engine's D50 white; every float Lab value is relative to it.
inline constexpr float D50X = 0.9642f;
inline constexpr float D50Y = 1.0f;
inline constexpr float D50Z = 0.8249f;
inline constexpr sCIEXYZ D50XYZ{D50X, D50Y, D50Z};

// ICC signature from its four characters, e.g. SigOf("RGB ").
constexpr std::uint32_t SigOf(const char (&s)[5])
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
           | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// ---- rounding helpers shared by the engine ---------------------------------

// Round half away from zero to a 32-bit integer; NaN gives 0, values beyond
// the int32 range saturate.
std::int32_t RoundToInt(double v);
// Round half away from zero and clamp to [0, 0xFFFF]; NaN gives 0.
std::uint16_t RoundToWord(double v);

// ---- conversions -----------------------------------------------------------

sCIEXYZ LabToXYZ(const sCIELab& lab);
sCIELab XYZToLab(const sCIEXYZ& xyz);
// Refuses (returns false, out untouched) a chromaticity whose y is not
// positive (or NaN): it has no XYZ.
[[nodiscard]] bool xyYToXYZ(const sCIExyY& in, sCIEXYZ& out);
// X + Y + Z of 0 (or not finite) gives x = y = 0 with Y kept.
sCIExyY XYZToxyY(const sCIEXYZ& xyz);

// u1.15 XYZ: value / 32768.
sCIEXYZ XYZ16ToFloat(const std::uint16_t in[3]);
void FloatToXYZ16(const sCIEXYZ& xyz, std::uint16_t out[3]);
// Version-2 16-bit Lab: L 0xFF00 = 100, a and b 0x8000 = 0.
sCIELab Lab16ToFloat(const std::uint16_t in[3]);
void FloatToLab16(const sCIELab& lab, std::uint16_t out[3]);

// CIE 1976 difference; 65536 when either L is negative or any a or b lies
// outside [-200, 200] (NaN included).
float DeltaE(const sCIELab& a, const sCIELab& b);

// ---- colour spaces ---------------------------------------------------------

// ICC colour-space signature -> colour-space field of a CMMFormat
// (3 XYZ, 4 Lab, 5 gray, 6 RGB, 7 CMY, 8 CMYK, ... 15-24 six- to
// fifteen-channel spaces; 0 for any other).
int ColorSpaceCode(std::uint32_t iccSignature);

// 16-bit working-value white and black of 'GRAY', 'RGB ', 'Lab ', 'CMYK' and
// 'CMY '. Returns the channel count and points white/black (either may be
// null) at static tables; 0 (pointers untouched) for other spaces.
int ColorSpaceEndPoints(std::uint32_t iccSignature, const std::uint16_t** white, const std::uint16_t** black);

// Channel count used for grids and generated formats: '2CLR' 2; 'CMYK',
// '4CLR', 'LuvK' 4; 'MCH5'-'MCHF' and '5CLR'-'FCLR' 5 to 15; 'GRAY' 1; every
// other signature 3.
int ChannelsOfColorSpace(std::uint32_t iccSignature);

// ---- matrices and adaptation -----------------------------------------------

sMatrix3 MatrixMultiply(const sMatrix3& a, const sMatrix3& b); // a x b
sCIEXYZ MatrixApply(const sMatrix3& m, const sCIEXYZ& v);       // m x v

// Gauss-Jordan inverse; false when singular (|pivot| <= 1e-6), the output
// then holds a partial result and must not be used.
[[nodiscard]] bool InvertMatrix3(const sMatrix3& in, sMatrix3& out);

// RGB -> XYZ matrix of the primaries under the white (Y of both ignored);
// false (out untouched) when the primaries are singular or white y <= 0.
[[nodiscard]] bool PrimariesToXYZMatrix(sMatrix3& out, const sCIExyY& white, const sChromaticity& primaries);

// Bradford (cone == null) or the given cone matrix: destination XYZ =
// out x source XYZ. False (out untouched) when the cone matrix is singular or
// a white gives a zero cone response.
[[nodiscard]] bool AdaptationMatrix(sMatrix3& out, const sCIEXYZ& srcWhite, const sCIEXYZ& dstWhite,
                                    const sMatrix3* cone = nullptr);

// m := Bradford(white -> D50) x m; m unchanged on failure (also y <= 0).
void AdaptMatrixToD50(sMatrix3& m, const sCIExyY& white);

// out := Bradford(srcWhite -> dstWhite) x in.
[[nodiscard]] bool AdaptXYZ(sCIEXYZ& out, const sCIEXYZ& srcWhite, const sCIEXYZ& dstWhite, const sCIEXYZ& in);

// Daylight white point (x, y, 1) of 4000-25000 K; other temperatures log
// "WhitePointFromTemp: invalid temperature\n" and return false (out untouched).
[[nodiscard]] bool WhitePointFromTemp(sCIExyY& out, int kelvin);

// ---- ICC number types ------------------------------------------------------

QDateTime DateTimeFromICC(const sICCDateTime& dt);
sICCDateTime DateTimeToICC(const QDateTime& dt);
sCIEXYZ XYZNumberToFloat(const sICCXYZNumber& n);
sICCXYZNumber FloatToXYZNumber(const sCIEXYZ& xyz);

} // namespace Ilvex::CMM

namespace Ilvex {
using CMM::WhitePointFromTemp;
}
