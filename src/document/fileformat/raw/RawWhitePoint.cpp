/*
 * Settles the white of a shot and derives the channel gains and the camera-to-PCS matrix from it.
 * ComputeWhitePoint takes the white from the stored chromaticity or, when there is one, from the
 * as-shot neutral, passes it to SetCameraWhite and then records its temperature and tint. Solving
 * and setting both blend the sensor's two calibration matrices by the temperature of the white,
 * and the results are written back into the CameraSensor.
 */
#include "document/fileformat/raw/RawWhitePoint.h"

#include "document/fileformat/raw/CameraSensor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ilvex::Document::FileFormat {

using namespace DataStorage;

namespace {

// Weight of the first calibration for a white.
double FirstCalibrationWeight(const CameraSensor& sensor, const Chromaticity& white)
{
    const double t = TemperatureTintFromChromaticity(white)[0];
    // These two exits also catch equal calibration temperatures, which would otherwise divide by
    // zero below.
    if (t <= sensor.temperature1)
        return 1;
    if (t >= sensor.temperature2)
        return 0;
    // Linear in 1/t: for calibrations at 2850 and 6500, a white at 4000 gives about 0.49.
    return (1 / t - 1 / sensor.temperature2) / (1 / sensor.temperature1 - 1 / sensor.temperature2);
}

// Rounds halves away from zero and saturates: 5503.5 gives 5504, -12.5 gives -13, and 70000 gives
// 65535 in 16 unsigned bits. Clamping comes before the cast, which is undefined for values out of
// range.
template <typename T>
T RoundedField(double v)
{
    if (!std::isfinite(v))
        return 0;
    constexpr double lo = std::numeric_limits<T>::min();
    constexpr double hi = std::numeric_limits<T>::max();
    const double r = std::trunc(v < 0 ? v - 0.5 : v + 0.5);
    return T(std::clamp(r, lo, hi));
}

} // namespace

std::uint16_t TemperatureField(double kelvin) { return RoundedField<std::uint16_t>(kelvin); }

std::int16_t TintField(double tint) { return RoundedField<std::int16_t>(tint); }

RawMatrix InterpolateCameraMatrices(const CameraSensor& sensor, const Chromaticity& white)
{
    const double g = FirstCalibrationWeight(sensor, white);
    if (g >= 1)
        return sensor.colorMatrix1;
    if (g <= 0)
        return sensor.colorMatrix2;
    return MatrixAdd(MatrixScale(g, sensor.colorMatrix1), MatrixScale(1 - g, sensor.colorMatrix2));
}

// The matrix depends on the white and the white on the matrix, so the loop starts at D50 and
// repeats until x and y together move by less than 1e-7. A single-channel neutral holds no colour
// ratio and gives D50.
Chromaticity WhiteFromNeutral(const CameraSensor& sensor, const RawVector& neutral)
{
    Chromaticity last = D50Chromaticity();
    if (neutral.size() == 1)
        return last;
    for (int pass = 1; pass <= 30; ++pass) {
        const RawMatrix m = InterpolateCameraMatrices(sensor, last);
        Chromaticity next = XYZToChromaticity(MatrixTimesVector(MatrixInvert(m), neutral));
        if (std::abs(next[0] - last[0]) + std::abs(next[1] - last[1]) < 1e-7)
            return next;
        // Should the passes swing between two whites, the midpoint is taken: x of 0.34 and 0.36
        // gives 0.35.
        if (pass == 30)
            next = {(last[0] + next[0]) / 2, (last[1] + next[1]) / 2};
        last = next;
    }
    return last;
}

void SetCameraWhite(CameraSensor& sensor, const Chromaticity& white)
{
    const RawMatrix cm = InterpolateCameraMatrices(sensor, white);
    sensor.cameraWhite = MatrixTimesVector(cm, ChromaticityToXYZ(white));
    auto& cw = sensor.cameraWhite;
    const double m = cw.empty() ? 0.0 : *std::max_element(cw.begin(), cw.end());
    // Scales the largest entry to 1, so a white of (0.5, 1, 0.8) gives gains 2, 1 and 1.25. The
    // floor of 0.001 below limits a gain to 1000.
    const double s = m == 0 ? 1.0 : 1 / m;
    const int n = std::min({sensor.colors, int(cw.size()), int(sensor.whiteBalance.size())});
    for (int j = 0; j < n; ++j) {
        // A NaN entry takes the lower bound, as a zero one does.
        const double scaled = cw[j] * s;
        const double v = scaled >= 0.001 ? std::min(scaled, 1.0) : 0.001;
        cw[j] = v;
        sensor.whiteBalance[j] = float(1 / v);
    }

    // p leads from PCS to camera values. It is scaled so that the largest camera value of the PCS
    // white is 1, which has to happen before the inversion.
    RawMatrix p = MatrixMultiply(cm, BradfordAdaptation(D50Chromaticity(), white));
    const RawVector v = MatrixTimesVector(p, PCSWhiteXYZ());
    const double vm = v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    if (vm != 0)
        p = MatrixScale(1 / vm, p);
    sensor.cameraToPCS = MatrixInvert(p);
}

void ComputeWhitePoint(CameraSensor& sensor)
{
    Chromaticity w{sensor.whiteXY[0], sensor.whiteXY[1]};
    if (!sensor.asShotNeutral.empty())
        w = WhiteFromNeutral(sensor, sensor.asShotNeutral);
    SetCameraWhite(sensor, w);
    const auto asShot = TemperatureTintFromChromaticity(w);
    sensor.colorTempAsShot = TemperatureField(asShot[0]);
    sensor.tintAsShot = TintField(asShot[1]);
    // The automatic neutral only fills these two fields; gains and matrix stay those of the
    // as-shot white.
    if (!sensor.autoNeutral.empty()) {
        const auto automatic = TemperatureTintFromChromaticity(WhiteFromNeutral(sensor, sensor.autoNeutral));
        sensor.colorTempAuto = TemperatureField(automatic[0]);
        sensor.tintAuto = TintField(automatic[1]);
    }
}

} // namespace Ilvex::Document::FileFormat
