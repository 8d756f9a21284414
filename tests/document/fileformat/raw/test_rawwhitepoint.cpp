// The white point of a RAW development: calibration weights, the neutral's
// white, camera white and multipliers, the adapted camera-to-PCS matrix and
// the temperatures written into the sensor record's 16-bit fields.

#include "document/fileformat/raw/CameraSensor.h"
#include "document/fileformat/raw/RawWhitePoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document::FileFormat;

namespace {

RawMatrix M(int rows, int cols, std::vector<double> v) { return MakeMatrix(rows, cols, v.data()); }

// The chromaticity on an isotemperature line of the table: exactly that
// temperature, no tint.
Chromaticity FromUV(double u, double v)
{
    const double d = 2 * u - 8 * v + 4;
    return {3 * u / d, 2 * v / d};
}

// A plausible XYZ-to-camera matrix pair (daylight and tungsten).
const std::vector<double> kDaylight{0.6722, -0.0635, -0.0963, -0.4287, 1.2460, 0.2028, -0.0908, 0.2162, 0.5668};
const std::vector<double> kTungsten{0.8120, -0.2106, -0.0207, -0.4104, 1.1873, 0.2410, -0.0355, 0.1336, 0.7120};

void Calibrated(CameraSensor& s)
{
    s.colors = 3;
    s.temperature1 = 2850;
    s.temperature2 = 6500;
    s.colorMatrix1 = M(3, 3, kTungsten);
    s.colorMatrix2 = M(3, 3, kDaylight);
}

std::string MatrixErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const MatrixError& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(RawWhitePoint, CalibrationWeights)
{
    CameraSensor s;
    s.temperature1 = 2850;
    s.temperature2 = 7500;
    s.colorMatrix1 = RawMatrix(3, 3, 1.0);
    s.colorMatrix2 = RawMatrix(3, 3, 0.0);
    // 200 mired is a line of the table: 5000 K exactly.
    const Chromaticity w5000 = FromUV(0.21142, 0.32312);
    ASSERT_NEAR(TemperatureTintFromChromaticity(w5000)[0], 5000, 1e-6);
    const double g = (1 / 5000.0 - 1 / 7500.0) / (1 / 2850.0 - 1 / 7500.0);
    EXPECT_NEAR(g, 0.306, 1e-3);
    EXPECT_NEAR(InterpolateCameraMatrices(s, w5000).at(1, 2), g, 1e-9);

    // Warmer than the first calibration, colder than the second: the
    // matrices themselves, whatever the other's size.
    const Chromaticity w2000 = FromUV(0.32931, 0.36038); // 575 mired
    const Chromaticity w10000 = FromUV(0.19032, 0.29326); // 100 mired
    s.colorMatrix2 = RawMatrix(3, 4, 0.0);
    EXPECT_EQ(InterpolateCameraMatrices(s, w2000).at(0, 0), 1.0);
    s.colorMatrix1 = RawMatrix(3, 4, 0.5);
    s.colorMatrix2 = RawMatrix(3, 3, 2.0);
    EXPECT_EQ(InterpolateCameraMatrices(s, w10000).height(), 3);
    EXPECT_EQ(InterpolateCameraMatrices(s, w10000).at(2, 2), 2.0);
    EXPECT_EQ(MatrixErrorOf([&] { InterpolateCameraMatrices(s, w5000); }), "Matrix operator+ error");
}

TEST(RawWhitePoint, NeutralGivesBackItsWhite)
{
    CameraSensor s;
    Calibrated(s);
    const Chromaticity whites[] = {{0.3457, 0.3585}, {0.4476, 0.4074}, {0.3127, 0.3290}, {0.38, 0.37}, {0.29, 0.30}};
    for (const Chromaticity& w : whites) {
        const RawVector neutral = MatrixTimesVector(InterpolateCameraMatrices(s, w), ChromaticityToXYZ(w));
        const Chromaticity found = WhiteFromNeutral(s, neutral);
        EXPECT_NEAR(found[0], w[0], 1e-6) << w[0];
        EXPECT_NEAR(found[1], w[1], 1e-6) << w[1];
    }
    // One entry: D50 at once.
    EXPECT_EQ(WhiteFromNeutral(s, {0.5}), D50Chromaticity());
    // Neutral of the wrong length: the matrix product refuses it.
    EXPECT_EQ(MatrixErrorOf([&] { WhiteFromNeutral(s, {1, 1}); }), "Matrix operator* error");
}

TEST(RawWhitePoint, MultipliersFromCameraWhite)
{
    const struct {
        std::vector<double> white;
        std::vector<float> multipliers;
    } cases[] = {
        {{0.5, 1.0, 0.25}, {2, 1, 4}},
        {{2, 4, 0.0001}, {2, 1, 1000}},
        {{3, 3, 1.5}, {1, 1, 2}},
    };
    const Chromaticity w = D50Chromaticity();
    const RawVector xyz = ChromaticityToXYZ(w);
    for (const auto& c : cases) {
        CameraSensor s;
        s.colors = 3;
        // A camera that sees the white as the wanted camera white.
        s.colorMatrix1 = DiagonalMatrix({c.white[0] / xyz[0], c.white[1] / xyz[1], c.white[2] / xyz[2]});
        s.colorMatrix2 = s.colorMatrix1;
        SetCameraWhite(s, w);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(s.whiteBalance[j], c.multipliers[j], 1e-4 * c.multipliers[j]) << c.white[0] << " " << j;
        // Stored back scaled and clamped: the reciprocals of the multipliers.
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(s.cameraWhite[j], 1.0 / c.multipliers[j], 1e-6) << j;
        EXPECT_EQ(s.whiteBalance[3], 1.0f);
    }
}

TEST(RawWhitePoint, ZeroCameraWhiteClampsEveryEntry)
{
    CameraSensor s;
    s.colors = 3;
    s.colorMatrix1 = RawMatrix(3, 3, 0.0);
    s.colorMatrix2 = s.colorMatrix1;
    // The multipliers are set before the singular matrix is inverted.
    EXPECT_EQ(MatrixErrorOf([&] { SetCameraWhite(s, D50Chromaticity()); }), "Matrix Invert3by3 error");
    for (int j = 0; j < 3; ++j) {
        EXPECT_FLOAT_EQ(s.whiteBalance[j], 1000.0f);
        EXPECT_EQ(s.cameraWhite[j], 0.001);
    }
}

TEST(RawWhitePoint, IdentityMatrixAtD50)
{
    CameraSensor s;
    s.colors = 3;
    s.colorMatrix1 = IdentityMatrix(3);
    s.colorMatrix2 = s.colorMatrix1;
    SetCameraWhite(s, D50Chromaticity());
    const RawVector d50 = PCSWhiteXYZ();
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(s.cameraWhite[j], d50[j], 1e-12);
        EXPECT_NEAR(s.whiteBalance[j], 1 / d50[j], 1e-6);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s.cameraToPCS.at(k, j), j == k ? 1.0 : 0.0, 1e-12);
    }
}

// Whatever the white, the matrix takes the camera's response to that white
// to the PCS white, and the PCS white seen by the camera just reaches 1.
TEST(RawWhitePoint, CameraToPCSMapsCameraNeutralToD50)
{
    const Chromaticity whites[] = {{0.3457, 0.3585}, {0.4476, 0.4074}, {0.3127, 0.3290}, {0.3324, 0.3474}};
    for (const Chromaticity& w : whites) {
        CameraSensor s;
        Calibrated(s);
        SetCameraWhite(s, w);
        const RawVector neutral = MatrixTimesVector(InterpolateCameraMatrices(s, w), ChromaticityToXYZ(w));
        const Chromaticity pcs = XYZToChromaticity(MatrixTimesVector(s.cameraToPCS, neutral));
        EXPECT_NEAR(pcs[0], 0.3457, 1e-9);
        EXPECT_NEAR(pcs[1], 0.3585, 1e-9);
        const RawVector seen = MatrixTimesVector(MatrixInvert(s.cameraToPCS), PCSWhiteXYZ());
        EXPECT_NEAR(*std::max_element(seen.begin(), seen.end()), 1.0, 1e-12);
        // Balanced camera white: the multipliers undo it.
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(s.cameraWhite[j] * s.whiteBalance[j], 1.0, 1e-6);
    }
}

TEST(RawWhitePoint, FourColourCameraGetsLeastSquaresMatrix)
{
    CameraSensor s;
    s.colors = 4;
    s.isGMCY = true;
    s.colorMatrix1 = M(4, 3, {0.2, 0.7, 0.1, 0.1, 0.5, 0.6, 0.6, 0.2, 0.4, 0.5, 0.6, -0.1});
    s.colorMatrix2 = s.colorMatrix1;
    s.whiteBalance = {9, 9, 9, 9};
    SetCameraWhite(s, D50Chromaticity());
    ASSERT_EQ(s.cameraToPCS.height(), 3);
    ASSERT_EQ(s.cameraToPCS.width(), 4);
    ASSERT_EQ(s.cameraWhite.size(), 4u);
    for (int j = 0; j < 4; ++j)
        EXPECT_NE(s.whiteBalance[j], 9.0f);
    // A left inverse of the camera's (scaled) view of the PCS.
    const RawVector n = MatrixTimesVector(s.colorMatrix1, PCSWhiteXYZ());
    const Chromaticity pcs = XYZToChromaticity(MatrixTimesVector(s.cameraToPCS, n));
    EXPECT_NEAR(pcs[0], 0.3457, 1e-9);
    EXPECT_NEAR(pcs[1], 0.3585, 1e-9);
}

TEST(RawWhitePoint, MatrixWithFewerRowsThanColours)
{
    CameraSensor s;
    s.colors = 4;
    s.colorMatrix1 = IdentityMatrix(3);
    s.colorMatrix2 = s.colorMatrix1;
    s.whiteBalance = {5, 5, 5, 5};
    SetCameraWhite(s, D50Chromaticity());
    EXPECT_EQ(s.cameraWhite.size(), 3u);
    EXPECT_EQ(s.whiteBalance[3], 5.0f);
    EXPECT_NEAR(s.whiteBalance[1], 1.0f, 1e-6);
}

TEST(RawWhitePoint, TemperatureFieldsRoundAndSaturate)
{
    const struct {
        double v;
        std::uint16_t t;
        std::int16_t tint;
    } cases[] = {
        {5003.5, 5004, 5004},
        {5003.49, 5003, 5003},
        {-2.5, 0, -3},
        {-2.4, 0, -2},
        {0.5, 1, 1},
        {65535.4, 65535, 32767},
        {1e12, 65535, 32767},
        {-1e12, 0, -32768},
        {-32768.4, 0, -32768},
        {std::nan(""), 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 0},
        {-std::numeric_limits<double>::infinity(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TemperatureField(c.v), c.t) << c.v;
        EXPECT_EQ(TintField(c.v), c.tint) << c.v;
    }
}

TEST(RawWhitePoint, ComputeWithoutNeutralUsesTheDefaultWhite)
{
    CameraSensor s;
    Calibrated(s);
    s.whiteBalance = {2.5f, 1.0f, 1.5f, 7.0f};
    ComputeWhitePoint(s);
    const auto tt = TemperatureTintFromChromaticity(0.3324, 0.3474);
    EXPECT_EQ(s.colorTempAsShot, TemperatureField(tt[0]));
    EXPECT_NEAR(s.colorTempAsShot, 5502, 2);
    EXPECT_EQ(s.tintAsShot, TintField(tt[1]));
    EXPECT_EQ(s.colorTempAuto, 0);
    EXPECT_EQ(s.tintAuto, 0);
    // The camera's own multipliers are replaced by those of that white.
    CameraSensor ref;
    Calibrated(ref);
    SetCameraWhite(ref, {0.3324, 0.3474});
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(s.whiteBalance[j], ref.whiteBalance[j]);
    EXPECT_EQ(s.whiteBalance[3], 7.0f);
}

TEST(RawWhitePoint, ComputeWithNeutrals)
{
    CameraSensor s;
    Calibrated(s);
    const Chromaticity shot{0.4476, 0.4074};
    const Chromaticity automatic{0.3127, 0.3290};
    s.asShotNeutral = MatrixTimesVector(InterpolateCameraMatrices(s, shot), ChromaticityToXYZ(shot));
    s.autoNeutral = MatrixTimesVector(InterpolateCameraMatrices(s, automatic), ChromaticityToXYZ(automatic));
    ComputeWhitePoint(s);
    EXPECT_NEAR(s.colorTempAsShot, 2856, 3);
    EXPECT_NEAR(s.tintAsShot, 0, 1);
    EXPECT_NEAR(s.colorTempAuto, 6504, 3);
    EXPECT_EQ(s.colorTempAuto, TemperatureField(TemperatureTintFromChromaticity(automatic)[0]));
    // The auto white changes neither multipliers nor matrix.
    CameraSensor ref;
    Calibrated(ref);
    SetCameraWhite(ref, WhiteFromNeutral(ref, s.asShotNeutral));
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(s.whiteBalance[j], ref.whiteBalance[j]);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(s.cameraToPCS.data()[k], ref.cameraToPCS.data()[k]);
}
