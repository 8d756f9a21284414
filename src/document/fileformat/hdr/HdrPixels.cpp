// The pixel side of HdrFileStruct: RGBE conversion, the raster readers with
// their tone correction, the profile of the file's primaries and the writer.

#include "document/fileformat/hdr/HdrFileStruct.h"

#include "document/fileformat/codecs/RadianceCodecs.h"
#include "document/fileformat/framework/FileFormatError.h"
#include "document/fileformat/framework/ImageLimits.h"
#include "document/fileformat/framework/Progress.h"
#include "document/fileformat/metadata/ExifOrientation.h"
#include "document/fileformat/stream/BaseCodec.h"

#include "cmm/math/ColorMath.h"
#include "cmm/profile/BuiltinProfiles.h"
#include "cmm/registry/ProfileRegistry.h"
#include "cmm/tables/ToneCurve.h"
#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/ProcessingDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Ilvex::Document::FileFormat {

namespace {

using DataStorage::ChannelType_Float;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;

constexpr std::uint32_t kPlaneMask = 0x201C; // red, green, blue, alpha

const PixelFormat& RgbFloat()
{
    static const PixelFormat format({ChannelId_Red, ChannelId_Green, ChannelId_Blue}, ChannelType_Float);
    return format;
}

DataStorage::ProgressData* Stages(DataStorage::BaseProgressData* progress)
{
    return dynamic_cast<DataStorage::ProgressData*>(progress);
}

std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The raster plane of a reader: red, green, blue and alpha in float, after
// the size check against the image limit.
PixelPlane RasterPlane(std::uint32_t columns, std::uint32_t rows)
{
    CheckImageSize(columns, rows);
    return PixelPlane(kPlaneMask, ChannelType_Float, ISize{int(columns), int(rows)});
}

template <int Type>
class HdrCorrection;

// The power curve of the tone correction on float samples, in place.
template <>
class HdrCorrection<-3> : public DataStorage::BaseDataProcessing {
public:
    HdrCorrection(float black, float range, float power) : blackPoint(black), range(range), power(power) {}

    DataStorage::ChannelType getArgType(int) const override { return ChannelType_Float; }
    bool independentBlocks() const override { return true; }

    void process1(void* out, const void* in1, const ISize& size, int) override
    {
        auto* o = static_cast<float*>(out);
        const auto* in = static_cast<const float*>(in1);
        for (int y = 0; y < size.height; ++y, o += 64, in += 64)
            for (int x = 0; x < size.width; ++x) {
                float t = std::max(in[x] - blackPoint, 0.0f) / range;
                // A quotient that is no number counts as the top of the range.
                if (!(t <= 1.0f))
                    t = 1.0f;
                o[x] = std::pow(t, power);
            }
    }

    float blackPoint;
    float range;
    float power;
};

// XYZ to linear RGB of the engine's own sRGB profile: its primaries under
// its white point ('chrm' and 'wtpt'), inverted. XYZ is taken relative to
// that D65 white (Y = 1 is white), with no adaptation of Radiance's
// equal-energy white, as other readers of these files do. Identity should
// the profile ever give no matrix.
const CMM::sMatrix3& XyzToSrgb()
{
    static const CMM::sMatrix3 matrix = [] {
        const CMM::cProfile::ptr_t srgb = CMM::CreateSRGBProfile();
        const auto* primaries = srgb ? srgb->FindTagAs<CMM::sChromaticity>(CMM::SigOf("chrm")) : nullptr;
        const auto* white = srgb ? srgb->FindTagAs<CMM::sCIEXYZ>(CMM::SigOf("wtpt")) : nullptr;
        CMM::sMatrix3 forward, inverse;
        if (!primaries || !white || !CMM::PrimariesToXYZMatrix(forward, CMM::XYZToxyY(*white), *primaries)
            || !CMM::InvertMatrix3(forward, inverse))
            return CMM::sMatrix3::Identity();
        return inverse;
    }();
    return matrix;
}

// Colours outside the sRGB gamut lose their negative parts (the tone
// correction counts samples of 0 and above); the largest float bounds the rest.
RgbeColor XyzToRgb(const RgbeColor& xyz)
{
    const float* m = XyzToSrgb().m;
    auto component = [&](int row) {
        const double v = double(m[3 * row]) * xyz.red + double(m[3 * row + 1]) * xyz.green
            + double(m[3 * row + 2]) * xyz.blue;
        return v > 0.0 ? float(std::min(v, double(std::numeric_limits<float>::max()))) : 0.0f;
    };
    return {component(0), component(1), component(2)};
}

} // namespace

RgbeColor DecodeRgbe(const std::uint8_t* pixel)
{
    if (pixel[3] == 0)
        return {};
    const float scale = std::ldexp(1.0f, int(pixel[3]) - 136);
    return {(float(pixel[0]) + 0.5f) * scale, (float(pixel[1]) + 0.5f) * scale, (float(pixel[2]) + 0.5f) * scale};
}

void EncodeRgbe(const RgbeColor& color, std::uint8_t* pixel)
{
    // NaN is no colour: it counts as 0, here and as a mantissa.
    auto clean = [](float c) { return std::isnan(c) ? 0.0f : c; };
    const float c[3] = {clean(color.red), clean(color.green), clean(color.blue)};
    const double v = std::max(c[0], std::max(c[1], c[2]));
    if (!(v > 1e-32)) {
        std::memset(pixel, 0, 4);
        return;
    }
    // k = m x 255.9999 / v with v = m x 2^e. From 2^127 on (infinity
    // included) the exponent byte would wrap: such pixels keep the largest
    // exponent and saturate their mantissas.
    int e = 0;
    const double m = std::frexp(v, &e);
    double k = m * 255.9999 / v;
    if (std::isinf(v) || e > 127) {
        e = 127;
        k = std::ldexp(255.9999, -e);
    }
    for (int i = 0; i < 3; ++i) {
        const double scaled = double(c[i]) * k;
        pixel[i] = scaled > 0.0 ? std::uint8_t(std::min(scaled, 255.0)) : 0;
    }
    pixel[3] = std::uint8_t((e + 128) & 0xFF);
}

std::uint32_t HdrPreviewFactor(std::uint32_t width, std::uint32_t height, std::uint32_t limit)
{
    for (std::uint32_t f : {8u, 4u, 2u})
        if (width / f >= limit || height / f >= limit)
            return f;
    return 1;
}

void ApplyHdrCorrection(PixelPlane& plane, float black, float mean, float white)
{
    if (!(white > black))
        return;
    const float range = white - black;
    float power = 1.0f;
    if (mean - black > 0.0f)
        power = 0.6931472f / std::log(range / (mean - black));
    // A mean at the white point would give an infinite or negative power.
    if (!(std::isfinite(power) && power > 0.0f))
        power = 1.0f;
    // Reference counted: the drivers may hand it to worker threads.
    const DataStorage::BaseDataProcessing::ptr_t correction(new HdrCorrection<-3>(black, range, power));
    for (int id = 1; id <= 12; ++id) {
        if (!plane.hasChannel(ChannelId(id)))
            continue;
        DataStorage::DataChannel* channel = plane.channelForWrite(ChannelId(id));
        if (!channel || channel->type() != ChannelType_Float)
            continue;
        DataStorage::sProcessingTarget target;
        target.channel = channel;
        target.region.assign(IRect(0, 0, plane.width(), plane.height()));
        DataStorage::applyProcessing1(*correction, target, DataStorage::sProcessingSource{channel, IPoint(0, 0)});
    }
}

void HdrFileStruct::ReadRasterRow()
{
    const std::int32_t count = std::int32_t(RasterColumns() * 4);
    rowBytes_.resize(count);
    if (DecodeBytes(rowBytes_.data(), count) < count)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
}

RgbeColor HdrFileStruct::TakePixel(std::uint32_t x)
{
    const auto* pixel = reinterpret_cast<const std::uint8_t*>(rowBytes_.constData()) + std::size_t(x) * 4;
    const RgbeColor color = xyze ? XyzToRgb(DecodeRgbe(pixel)) : DecodeRgbe(pixel);
    ++pixelsDecoded_;
    if (pixel[3] == 0) {
        valueCounts_[0] += 3;
        return color;
    }
    for (float sample : {color.red, color.green, color.blue}) {
        ++valueCounts_[FloatBits(sample)];
        sum_ += sample;
    }
    return color;
}

bool HdrFileStruct::CorrectionParameters(float& black, float& mean, float& white) const
{
    if (!toneCorrection_ || valueCounts_.size() < 2)
        return false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> values(valueCounts_.begin(), valueCounts_.end());
    std::sort(values.begin(), values.end());
    const std::uint64_t samples = pixelsDecoded_ * 3;
    mean = sum_ / float(samples);
    // Each point clips at most a 128th of the samples and never passes the mean.
    std::uint64_t total = 0;
    for (const auto& [bits, count] : values) {
        black = BitsFloat(bits);
        if (black >= mean)
            break;
        total += count;
        if (128 * total >= samples)
            break;
    }
    total = 0;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        white = BitsFloat(it->first);
        if (white <= mean)
            break;
        total += it->second;
        if (128 * total >= samples)
            break;
    }
    // Black and white on one value: nothing to stretch.
    if (!(white > black))
        return false;
    float weighted = 0.0f;
    float counted = 0.0f;
    for (const auto& [bits, count] : values) {
        const float v = BitsFloat(bits);
        if (v >= black && v <= white) {
            weighted += v * float(count);
            counted += float(count);
        }
    }
    if (counted > 0.0f)
        mean = weighted / counted;
    return true;
}

void HdrFileStruct::FinishPlane(PixelPlane& plane) const
{
    ApplyExifOrientation(plane, orientation);
    const float one = 1.0f;
    if (DataStorage::DataChannel* alpha = plane.channelForOverwrite(ChannelId_Alpha))
        DataStorage::fillRect(*alpha, IRect(0, 0, plane.width(), plane.height()), &one);
}

void HdrFileStruct::ReadWithPreview(PixelPlane& plane, PixelPlane& preview, std::uint32_t limit,
                                    DataStorage::BaseProgressData* progress)
{
    ReadWithPreviewAt(plane, preview, HdrPreviewFactor(width, height, limit), progress);
}

void HdrFileStruct::ReadWithPreviewAt(PixelPlane& plane, PixelPlane& preview, std::uint32_t factor,
                                      DataStorage::BaseProgressData* progress)
{
    const std::uint32_t f = std::max<std::uint32_t>(factor, 1);
    const std::uint32_t rows = RasterRows();
    const std::uint32_t columns = RasterColumns();
    PixelPlane full = RasterPlane(columns, rows);
    PixelPlane reduced = RasterPlane((columns + f - 1) / f, (rows + f - 1) / f);
    valueCounts_.clear();
    sum_ = 0.0f;
    pixelsDecoded_ = 0;

    DataStorage::ProgressStage stage(Stages(progress));
    if (DataStorage::ProgressData* stages = Stages(progress))
        stages->setTotal(int(rows));
    std::vector<RgbeColor> row(columns);
    std::vector<RgbeColor> previewRow(reduced.width());
    for (std::uint32_t y = 0; y < rows; ++y) {
        ReadRasterRow();
        for (std::uint32_t x = 0; x < columns; ++x)
            row[x] = TakePixel(x);
        DataStorage::tSetData(full, IRect(0, int(y), int(columns), int(y) + 1), row.data(), 0, RgbFloat());
        if (y % f == 0) {
            for (std::size_t x = 0; x < previewRow.size(); ++x)
                previewRow[x] = row[x * f];
            DataStorage::tSetData(reduced, IRect(0, int(y / f), reduced.width(), int(y / f) + 1), previewRow.data(),
                                  0, RgbFloat());
        }
        StepProgress(progress);
    }
    float black = 0.0f, mean = 0.0f, white = 0.0f;
    if (CorrectionParameters(black, mean, white)) {
        ApplyHdrCorrection(full, black, mean, white);
        ApplyHdrCorrection(reduced, black, mean, white);
    }
    FinishPlane(full);
    FinishPlane(reduced);
    valueCounts_ = {};
    plane.swap(full);
    preview.swap(reduced);
}

void HdrFileStruct::ReadScaled(PixelPlane& plane, std::uint32_t factor, DataStorage::BaseProgressData* progress)
{
    const std::uint32_t a = std::max<std::uint32_t>(factor, 1);
    const std::uint32_t rows = RasterRows();
    const std::uint32_t columns = RasterColumns();
    CheckImageSize(columns, rows);
    PixelPlane out = RasterPlane((columns + a - 1) / a, (rows + a - 1) / a);
    valueCounts_.clear();
    sum_ = 0.0f;
    pixelsDecoded_ = 0;

    const auto outRows = std::uint32_t(out.height());
    DataStorage::ProgressStage stage(Stages(progress));
    if (DataStorage::ProgressData* stages = Stages(progress))
        stages->setTotal(int(outRows));
    std::vector<RgbeColor> row(out.width());
    for (std::uint32_t k = 0; k < outRows; ++k) {
        ReadRasterRow();
        for (std::size_t x = 0; x < row.size(); ++x)
            row[x] = TakePixel(std::uint32_t(x * a));
        DataStorage::tSetData(out, IRect(0, int(k), out.width(), int(k) + 1), row.data(), 0, RgbFloat());
        // The rows between are read past; their length is not checked.
        if (k + 1 < outRows)
            for (std::uint32_t skip = 1; skip < a; ++skip)
                DecodeBytes(rowBytes_.data(), std::int32_t(columns * 4));
        StepProgress(progress);
    }
    float black = 0.0f, mean = 0.0f, white = 0.0f;
    if (CorrectionParameters(black, mean, white))
        ApplyHdrCorrection(out, black, mean, white);
    FinishPlane(out);
    valueCounts_ = {};
    plane.swap(out);
}

void HdrFileStruct::CreateProfile(SharedPtr<CMM::cProfile>& profile) const
{
    if (xyze) {
        // The pixels were made sRGB, whatever the working space is.
        auto* registry = DataStorage::cManagerCMM_Profile::Instance();
        CMM::cProfile::ptr_t srgb;
        if (registry)
            srgb = registry->GetProfile(DataStorage::cManagerCMM_Profile::DefaultProfileName(ColorSpace_RGB));
        profile = srgb ? srgb : CMM::CreateSRGBProfile();
        return;
    }
    static constexpr float standard[4][2] = {{0.64f, 0.33f}, {0.29f, 0.60f}, {0.15f, 0.06f}, {0.333f, 0.333f}};
    bool same = true;
    for (int i = 0; i < 4 && same; ++i)
        for (int j = 0; j < 2 && same; ++j) {
            // Equal below a difference of 0.003; a NaN is never equal.
            const double difference = (double(primaries[i][j]) - double(standard[i][j])) * 1000.0;
            same = std::fabs(difference) < 3.0;
        }
    if (same)
        return;
    static constexpr float srgb[5] = {2.4f, float(1.0 / 1.055), float(0.055 / 1.055), float(1.0 / 12.92), 0.04045f};
    const CMM::sToneCurve curve(1024, 4, srgb);
    const CMM::sToneCurve curves[3] = {curve, curve, curve};
    const CMM::sCIExyY white{primaries[3][0], primaries[3][1], 1.0f};
    const CMM::sChromaticity chromaticity{{primaries[0][0], primaries[0][1], 1.0f},
                                          {primaries[1][0], primaries[1][1], 1.0f},
                                          {primaries[2][0], primaries[2][1], 1.0f}};
    if (CMM::cProfile::ptr_t made = CMM::CreateRGBProfile(&white, &chromaticity, curves))
        profile = made;
}

void HdrFileStruct::WriteImage(const PixelPlane& plane, DataStorage::BaseProgressData* progress)
{
    const int w = plane.width();
    // Other readers take rows of fewer than 8 pixels as flat data, and the
    // run-length form has no room for more than 32767.
    const bool flat = w < 8 || w > 32767;
    if (flat)
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
    else
        SetCodec(std::make_shared<Codecs::NewRleCodec>(this));
    DataStorage::ProgressStage stage(Stages(progress));
    if (DataStorage::ProgressData* stages = Stages(progress))
        stages->setTotal(plane.height());
    std::vector<RgbeColor> row(std::size_t(std::max(w, 0)));
    std::vector<std::uint8_t> bytes(row.size() * 4);
    for (int y = 0; y < plane.height(); ++y) {
        std::fill(row.begin(), row.end(), RgbeColor{});
        DataStorage::tGetData(plane, IRect(0, y, w, y + 1), row.data(), 0, RgbFloat());
        for (std::size_t x = 0; x < row.size(); ++x)
            EncodeRgbe(row[x], &bytes[x * 4]);
        EncodeBytes(bytes.data(), std::int32_t(bytes.size()));
        StepProgress(progress);
    }
}

} // namespace Ilvex::Document::FileFormat
