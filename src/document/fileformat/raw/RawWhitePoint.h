#pragma once

// The white of a RAW development: its chromaticity from the camera's
// neutral, the camera's response to it (camera white and white-balance
// multipliers), the camera-to-PCS matrix adapted to it, and its temperature
// and tint, interpolated between the sensor's two calibrations.

#include "document/fileformat/raw/RawColor.h"

namespace Ilvex::Document::FileFormat {

struct CameraSensor;

// Fills cameraWhite, whiteBalance, cameraToPCS and the as-shot (and, with an
// auto neutral, the auto) temperature and tint. RawMatrix faults throw
// MatrixError.
void ComputeWhitePoint(CameraSensor& sensor);

DataStorage::Chromaticity WhiteFromNeutral(const CameraSensor& sensor, const DataStorage::RawVector& neutral);
DataStorage::RawMatrix InterpolateCameraMatrices(const CameraSensor& sensor, const DataStorage::Chromaticity& white);
void SetCameraWhite(CameraSensor& sensor, const DataStorage::Chromaticity& white);

// A temperature for an unsigned 16-bit field and a tint for a signed one:
// rounded half away from zero, saturated at the field's range, 0 when not
// finite.
std::uint16_t TemperatureField(double kelvin);
std::int16_t TintField(double tint);

} // namespace Ilvex::Document::FileFormat
