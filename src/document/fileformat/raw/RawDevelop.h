#pragma once

// The plane-level steps of the RAW development, in the order the load calls
// them: linearisation of the 16-bit raw plane to floats in which the white
// level is 1, white balance on and off around the demosaicing, pixel-aspect
// resampling, highlight roll-off, camera colours to linear ProPhoto RGB,
// tone curve, ProPhoto to linear sRGB and the 16-bit sRGB encoding; and the
// load's own steps around them (orientation, the raw-data copy).
//
// Colour channel j is the j-th channel with an id from Gray to Indexed that
// the plane holds, ascending; it indexes the per-colour lists of the
// CameraSensor. A step that makes a new plane gives it every channel id of
// the old one and swaps it into the caller's plane object. Progress may be
// null everywhere; a cancel stops the processors at the next tile, and the
// load's check after the step reports it.

#include "document/fileformat/raw/RawColor.h"

#include "datastorage/plane/PixelPlane.h"

#include <QMetaType>
#include <QVariant>

#include <cstdint>

Q_DECLARE_METATYPE(Ilvex::DataStorage::PixelPlane)

namespace Ilvex::DataStorage {
class ProgressData;
class raw_1d_function;
class raw_1d_table;
} // namespace Ilvex::DataStorage

class LibRaw;

namespace Ilvex::Document::FileFormat {

struct CameraSensor;

// 65536 entries, entry i = i / maximum. False, with the table left empty,
// when the white level is 0 (the table would hold only infinities and NaN).
bool BuildLinearTable(CameraSensor& sensor);
void BuildToneTable(CameraSensor& sensor);

// The 16-bit raw plane to floats: colour channel j through the
// linearisation table, less blackLevels[j] / maximum (a channel without a
// black level counts 0), never below 0.
void Linearize(const CameraSensor& sensor, DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

// Colour channel j (at most four) times multipliers[j], or times the
// single-precision 1 / multipliers[j]; in place, no clamping.
void ApplyWhiteBalance(DataStorage::PixelPlane& plane, const float multipliers[4], DataStorage::ProgressData* progress);
void RemoveWhiteBalance(DataStorage::PixelPlane& plane, const float multipliers[4],
                        DataStorage::ProgressData* progress);

// Every channel of ids 1 to 17 resampled (bicubic) to
// trunc(width x scaleH + 0.5) by trunc(height x scaleV + 0.5); a cancel after
// a channel throws "Canceled by user". A size that would be empty leaves
// the plane as it is.
void RescalePlane(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, float scaleH, float scaleV);

// Highlight roll-off in the camera-to-linear-ProPhoto space; a four-colour
// plane stays unchanged.
void CompressHighlights(const CameraSensor& sensor, DataStorage::PixelPlane& plane,
                        DataStorage::ProgressData* progress);

// Camera colours to linear ProPhoto, no clamping. A four-colour plane
// becomes a new float Red, Green, Blue and Alpha plane (Alpha 0).
void CameraToProPhoto(DataStorage::PixelPlane& plane, const DataStorage::RawMatrix& cameraToPCS,
                      DataStorage::ProgressData* progress);

// The tone curve into a new float plane (inputs clamped to 0..1), Alpha
// 1.0.
void SetToneCurve(DataStorage::PixelPlane& plane, const DataStorage::raw_1d_table& table,
                  DataStorage::ProgressData* progress);

// Linear ProPhoto to linear sRGB, each result clamped to 0..1.
void FromProPhoto(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

// The encoding (sampled at 4096 intervals) into a new 16-bit plane, Alpha
// 65535.
void SetGamma(DataStorage::PixelPlane& plane, const DataStorage::raw_1d_function& encoding,
              DataStorage::ProgressData* progress);

// The sensor reader of the record's first set flag (full colour, SuperCCD
// direct or merged, four-colour, Bayer); false after "ReadImage: unknown
// colorspace type" when none is set.
bool ReadImage(CameraSensor& sensor, DataStorage::PixelPlane& plane, const LibRaw& raw);

// The demosaicing that fits the sensor: 0 none (full colour), 1 SuperCCD
// (with its resample, two halves of a nested stage), 2 X-Trans, 3 GMCY,
// 4 Bayer; -1 when none fits.
int RawDeMosaic(CameraSensor& sensor, DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

// Pixel-aspect correction: for 0 < pixelAspect < 1 the shorter direction is
// stretched by 1 / pixelAspect (defaultScaleH or defaultScaleV); an aspect
// of 1 or more changes nothing.
void ScaleRaw(CameraSensor& sensor, DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

// The plane turned by LibRaw's flip code, the orientation the thumbnails
// use for the same code.
void ApplyRawOrientation(DataStorage::PixelPlane& plane, std::uint16_t flip);

// A QVariant holding a copy of the plane (meta type
// "Ilvex::DataStorage::PixelPlane", registered on first use).
QVariant PixelPlaneToVariant(const DataStorage::PixelPlane& plane);

} // namespace Ilvex::Document::FileFormat
