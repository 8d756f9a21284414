#include "document/fileformat/raw/CameraSensor.h"

#include "document/fileformat/framework/FileFormatLog.h"

#include <libraw/libraw.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Ilvex::Document::FileFormat {

namespace {

// LibRaw's fixed-size text fields are not always terminated.
template <std::size_t N>
QString FieldText(const char (&field)[N])
{
    return QString::fromUtf8(field, int(strnlen(field, N)));
}

template <std::size_t N>
bool FieldIs(const char (&field)[N], const char* text)
{
    return strnlen(field, N) == std::strlen(text) && std::strncmp(field, text, N) == 0;
}

bool EndsWithEXR(const QString& s) { return s.endsWith(QLatin1String("EXR"), Qt::CaseInsensitive); }

// Saturating float-to-int truncation: LibRaw's shooting data comes straight
// from the file.
int TruncatedInt(float v)
{
    if (!std::isfinite(v))
        return 0;
    if (v >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

// A double from the file as a float; values beyond the float range, which
// the conversion leaves undefined, saturate.
float SaturatedFloat(double v)
{
    if (std::isnan(v))
        return 0;
    return float(std::clamp(v, double(-std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())));
}

int SaturatedInt(unsigned v) { return int(std::min<unsigned>(v, unsigned(std::numeric_limits<int>::max()))); }

using CameraXyz = float[4][3];

bool AllZero(const CameraXyz& m)
{
    const float* v = &m[0][0];
    return std::all_of(v, v + 12, [](float x) { return x == 0; });
}

// rows x 3 from a LibRaw camera matrix; rows beyond its four stay 0.
MatrixDynamic<double> CameraXyzRows(const CameraXyz& xyz, int rows, int filled)
{
    MatrixDynamic<double> m(3, rows);
    filled = std::clamp(std::min(filled, rows), 0, 4);
    for (int i = 0; i < filled; ++i)
        for (int j = 0; j < 3; ++j)
            m.at(j, i) = xyz[i][j];
    return m;
}

// The XYZ-to-camera matrices of the two calibrations. LibRaw reports the
// matrix of its own camera table in cam_xyz; a DNG file's ColorMatrix1 and
// ColorMatrix2 stay in dng_color, and cam_xyz is then all zero. Those take
// its place, so that a DNG of a camera LibRaw does not know keeps its
// colours. A missing second matrix is the first one.
struct Calibrations {
    const CameraXyz* first;
    const CameraXyz* second;
};

Calibrations CameraMatrices(const LibRaw& raw)
{
    const libraw_colordata_t& c = raw.imgdata.color;
    if (!AllZero(c.cam_xyz) || raw.imgdata.idata.dng_version == 0 || AllZero(c.dng_color[0].colormatrix))
        return {&c.cam_xyz, &c.cam_xyz};
    const CameraXyz* second =
        AllZero(c.dng_color[1].colormatrix) ? &c.dng_color[0].colormatrix : &c.dng_color[1].colormatrix;
    return {&c.dng_color[0].colormatrix, second};
}

} // namespace

CameraSensor::CameraSensor() : toneFunction(&DataStorage::raw_tone_curve_acr3_default::Instance()), toneTable(4096) {}

void CameraSensor::ShiftCfaPattern()
{
    const QByteArray old = cfaPattern;
    QByteArray shifted(old.size(), '\0');
    const unsigned top = unsigned(topMargin);
    const unsigned left = unsigned(leftMargin);
    if (isXTrans && old.size() == 36) {
        for (unsigned r = 0; r < 6; ++r)
            for (unsigned c = 0; c < 6; ++c)
                shifted[int(6 * r + c)] = old[int(6 * ((r + top) % 6) + (c + left) % 6)];
    } else if (old.size() == 16) {
        for (unsigned r = 0; r < 8; ++r)
            for (unsigned c = 0; c < 2; ++c)
                shifted[int(2 * r + c)] = old[int(2 * ((r + top) % 8) + (c + left) % 2)];
    } else {
        return;
    }
    cfaPattern = shifted;
}

const std::vector<int>& DirectRafCameraIds()
{
    static const std::vector<int> ids{392001, 383501, 392201, 389701};
    return ids;
}

void FillCameraSensor(CameraSensor& sensor, const LibRaw& raw)
{
    const libraw_data_t& d = raw.imgdata;
    sensor.flip = std::uint16_t(d.sizes.flip);
    sensor.bitsPerSample = SaturatedInt(d.color.raw_bps);
    for (int i = 0; i < 4; ++i)
        sensor.whiteBalance[i] = d.color.cam_mul[i];
    sensor.exposureTime = d.other.shutter;
    sensor.iso = TruncatedInt(d.other.iso_speed);
    sensor.focalLength = d.other.focal_len;
    sensor.apertureValue = d.other.aperture;
    if (sensor.apertureValue > 0)
        sensor.fNumber = sensor.focalLength / sensor.apertureValue;
    sensor.rawCount = SaturatedInt(d.idata.raw_count);
    sensor.topMargin = d.sizes.top_margin;
    sensor.leftMargin = d.sizes.left_margin;
    sensor.model = FieldText(d.idata.model);
    sensor.make = FieldText(d.idata.make);
    sensor.camId = int(std::uint32_t(d.lens.makernotes.CamID & 0xFFFFFFFFu));
    sensor.colors = d.idata.colors;
    sensor.isGMCY = FieldIs(d.idata.cdesc, "GMCY") && sensor.colors == 4;
    sensor.isBayer = FieldIs(d.idata.cdesc, "RGBG");
    sensor.isXTrans = d.idata.filters == 9;
    sensor.isFullColor = d.idata.filters == 0;
    sensor.isEXR = EndsWithEXR(sensor.model) || EndsWithEXR(FieldText(d.idata.normalized_model));
    sensor.temperature1 = 2850;
    sensor.temperature2 = 7500;
    sensor.maximum = d.color.maximum;
    sensor.fujiWidth = d.rawdata.ioparams.fuji_width;
    sensor.dngVersion = SaturatedInt(d.idata.dng_version);
    sensor.isRaf = sensor.fujiWidth != 0 && sensor.dngVersion == 0;
    const auto& ids = DirectRafCameraIds();
    sensor.isDirectRaf = std::find(ids.begin(), ids.end(), sensor.camId) != ids.end();

    // Entries 6 onwards of the black pattern hold the per-colour levels
    // when the pattern is one cell; the copy starts at the first entry the
    // test looks at, one per colour in LibRaw's colour order.
    if (!sensor.isGMCY) {
        const unsigned* cblack = d.color.cblack;
        if (cblack[6] != 0 || cblack[7] != 0 || cblack[8] != 0 || cblack[9] != 0) {
            const int n = std::clamp(sensor.colors, 0, 4);
            for (int i = 0; i < n; ++i)
                sensor.blackLevels.push_back(std::uint16_t(cblack[6 + i]));
        }
    }

    sensor.isMonochrome = sensor.colors == 1;
    sensor.pixelAspect = SaturatedFloat(d.sizes.pixel_aspect);
    if (sensor.colors == 4 && sensor.isBayer)
        sensor.colors = 3;
}

void FillCameraSensorWithExtendedData(CameraSensor& sensor)
{
    const auto& m = sensor.colorMatrix1;
    const std::int64_t n = m.width() * m.height();
    const double* v = m.data();
    if (std::all_of(v, v + n, [](double x) { return x == 0; })) {
        // Many cameras' files carry no matrix; the default serves them.
        qCInfo(FileFormatLog) << "FillCameraSensorWithExtendedData: empty ColorMatrix, use default";
        sensor.colorMatrix1 = DataStorage::IdentityMatrix(3);
        sensor.colorMatrix2 = sensor.colorMatrix1;
    }
}

void FillCameraSensorMatrices(CameraSensor& sensor, const LibRaw& raw)
{
    if (sensor.isMonochrome) {
        sensor.colorMatrix1 = DataStorage::IdentityMatrix(3);
        sensor.colorMatrix2 = sensor.colorMatrix1;
        return;
    }
    for (unsigned v : raw.imgdata.color.dng_levels.default_crop)
        sensor.defaultCrop.push_back(SaturatedInt(v));
    // A colour count LibRaw cannot describe keeps three rows.
    const int rows = sensor.colors >= 1 && sensor.colors <= 4 ? sensor.colors : 3;
    const int filled = sensor.isGMCY ? 4 : 3;
    const Calibrations matrices = CameraMatrices(raw);
    sensor.colorMatrix1 = CameraXyzRows(*matrices.first, rows, filled);
    sensor.colorMatrix2 = CameraXyzRows(*matrices.second, rows, filled);
    FillCameraSensorWithExtendedData(sensor);
    sensor.cameraToPCS = CameraXyzRows(*matrices.second, filled, 4);
}

} // namespace Ilvex::Document::FileFormat
