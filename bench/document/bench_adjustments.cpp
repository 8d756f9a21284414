// The adjustment kinds' Process over a whole 4000 x 3000 RGB plane with
// alpha (8-bit, 16-bit and float), from one plane into another, each
// against the nearest OpenCV operation on the same samples interleaved in
// a three-channel Mat. One pinned thread on both sides (BenchThreads.h).
//
// A kind's benchmark is BM_Adjust_<Name>/type:N (N = 8, 16, 32), made by
// ADJUST_BENCH(Name, "settings"); its peers are BM_AdjustPeer_<what>/type:N.
// New kinds add their lines at the end of the file.

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/pyramid/ChannelRegions.h"
#include "document/adjust/AdjustmentKinds.h"
#include "document/adjust/Histogram.h"
#include "document/adjust/kernels/BrightnessContrastKernel.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <lcms2.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace Ilvex;
using namespace Ilvex::DataStorage;
using namespace Ilvex::Document;

constexpr int Width = 4000;
constexpr int Height = 3000;
constexpr std::uint32_t Rgb = channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue);
constexpr std::uint32_t Alpha = channelBit(ChannelId_Alpha);

ChannelType typeOfBits(int bits)
{
    return bits == 8 ? ChannelType_UInt8 : bits == 16 ? ChannelType_UInt16 : ChannelType_Float;
}

int cvDepthOfBits(int bits)
{
    return bits == 8 ? CV_8U : bits == 16 ? CV_16U : CV_32F;
}

// A photograph-like plane: smooth ramps with noise, opaque; the same
// samples interleaved for OpenCV.
struct Source {
    PixelPlane plane;
    cv::Mat mat;
};

const Source& source(int bits)
{
    static std::map<int, std::unique_ptr<Source>> cache;
    std::unique_ptr<Source>& slot = cache[bits];
    if (slot)
        return *slot;
    slot = std::make_unique<Source>();
    const ChannelType type = typeOfBits(bits);
    slot->plane = PixelPlane(Rgb | Alpha, type, ISize(Width, Height));
    std::mt19937 rng(20);
    std::vector<float> unit(size_t(Width) * Height * 3);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            for (int c = 0; c < 3; ++c) {
                const float ramp = float((x * (c + 1) + y * (3 - c)) % 4096) / 4096.0f;
                const float noise = float(int(rng() % 2001) - 1000) / 20000.0f;
                unit[(size_t(y) * Width + x) * 3 + c] = std::min(1.0f, std::max(0.0f, ramp + noise));
            }
    cv::Mat f(Height, Width, CV_32FC3, unit.data());
    const double scale = bits == 8 ? 255.0 : bits == 16 ? 65535.0 : 1.0;
    f.convertTo(slot->mat, CV_MAKETYPE(cvDepthOfBits(bits), 3), scale);
    std::vector<cv::Mat> planes;
    cv::split(slot->mat, planes);
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (int c = 0; c < 3; ++c)
        setData(*slot->plane.channelForWrite(ids[c]), slot->plane.rect(), planes[size_t(c)].data,
                unsigned(planes[size_t(c)].step[0]));
    const std::uint8_t opaque = 255;
    slot->plane.fillRect(slot->plane.rect(), &opaque, PixelFormat(Alpha, ChannelType_UInt8));
    return *slot;
}

// Process of the kind with the settings over the whole plane, into another
// plane.
void runKind(benchmark::State& state, const char* name, const char* settings)
{
    const int bits = int(state.range(0));
    const AdjustmentKind* kind = FindAdjustmentKind(QString::fromLatin1(name));
    if (!kind) {
        state.SkipWithError("kind not registered");
        return;
    }
    const Adjustment::ptr_t adj = MakeAdjustment(*kind, QString::fromLatin1(settings));
    const Source& src = source(bits);
    const BenchSupport::OneThread scope;
    PixelPlane out(Rgb | Alpha, typeOfBits(bits), ISize(Width, Height));
    RectRegion whole;
    whole.add(src.plane.rect());
    const ChannelRegions changed(Rgb | Alpha, whole);
    PrecalcCache cache;
    for (auto _ : state) {
        adj->Process(src.plane, out, changed, 0, nullptr, &cache);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}

// An OpenCV operation from the interleaved source into out.
template <class Op>
void runPeer(benchmark::State& state, Op op)
{
    const int bits = int(state.range(0));
    const Source& src = source(bits);
    const BenchSupport::OneThread scope;
    cv::Mat out;
    op(src.mat, out, bits); // allocates what the loop reuses
    for (auto _ : state) {
        op(src.mat, out, bits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
    BenchSupport::setThreads(state, BenchSupport::openCvThreads());
}

void allDepths(benchmark::internal::Benchmark* b)
{
    b->ArgName("type");
    for (int bits : {8, 16, 32})
        b->Arg(bits);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void eightBit(benchmark::internal::Benchmark* b)
{
    b->ArgName("type")->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

#define ADJUST_BENCH(Name, settings)                                                                             \
    void BM_Adjust_##Name(benchmark::State& state) { runKind(state, #Name, settings); }                          \
    BENCHMARK(BM_Adjust_##Name)->Apply(allDepths)

#define ADJUST_PEER(What, apply, body)                                                                           \
    void BM_AdjustPeer_##What(benchmark::State& state)                                                           \
    {                                                                                                            \
        runPeer(state, [](const cv::Mat& in, cv::Mat& out, int bits) { (void)bits; body; });                     \
    }                                                                                                            \
    BENCHMARK(BM_AdjustPeer_##What)->Apply(apply)

// Invert: cv::bitwise_not is the complement at 8 bits; at 16 bits and in
// float the complement is max - x, cv::subtract from a scalar.
ADJUST_BENCH(Invert, "");
ADJUST_PEER(BitwiseNot, eightBit, cv::bitwise_not(in, out));
ADJUST_PEER(SubtractFromMax, allDepths,
            cv::subtract(cv::Scalar::all(bits == 8 ? 255.0 : bits == 16 ? 65535.0 : 1.0), in, out));

// Brightness/Contrast: cv::Mat::convertTo with the same gain and offset
// (saturating, rounding to nearest where ours truncates in fixed point).
ADJUST_BENCH(BrightnessContrast, "Brightness=30,Contrast=45");
ADJUST_PEER(ConvertTo, allDepths, {
    const Ilvex::Document::BrightnessContrastFactors f = Ilvex::Document::MakeBrightnessContrastFactors(
        30, 45, bits == 8 ? ChannelType_UInt8 : bits == 16 ? ChannelType_UInt16 : ChannelType_Float, false);
    in.convertTo(out, -1, f.gain, f.offset);
});

// Threshold: the luminance and the comparison, cvtColor to grey then
// threshold THRESH_BINARY (one output channel where ours writes three).
ADJUST_BENCH(Threshold, "Threshold=45");
ADJUST_PEER(GrayThreshold, allDepths, {
    cv::Mat gray;
    cv::cvtColor(in, gray, cv::COLOR_RGB2GRAY);
    if (bits == 16)
        gray.convertTo(gray, CV_32F); // threshold takes 8-bit and float samples
    const double full = bits == 8 ? 255.0 : bits == 16 ? 65535.0 : 1.0;
    cv::threshold(gray, out, 0.45 * full, full, cv::THRESH_BINARY);
});

// Posterize: a 256-entry table through cv::LUT (8 bits only).
ADJUST_BENCH(Posterize, "Levels=5");
ADJUST_PEER(Lut, eightBit, {
    static const cv::Mat table = [] {
        cv::Mat t(1, 256, CV_8U);
        for (int x = 0; x < 256; ++x)
            t.at<std::uint8_t>(x) = std::uint8_t(std::lround(std::floor(x / 51.2) * 63.75));
        return t;
    }();
    cv::LUT(in, table, out);
});

// Tone curves and levels: a curve on each of red, green and blue. The
// peers apply the very tables ours reads (taken from a run of the kind over
// every level): at 8 bits cv::LUT with a three-channel table, at 16 bits a
// contiguous scalar loop over a full 65536-entry table per channel (ours
// interpolates 4096 or 2048 entries instead).
#define TONE_POINTS(C)                                                                                           \
    "Channels/" C "/Points/size=3,Channels/" C "/Points/1/Y=0.05,Channels/" C "/Points/2/X=0.4,Channels/" C     \
    "/Points/2/Y=0.6,Channels/" C "/Points/3/X=1,Channels/" C "/Points/3/Y=0.95"
#define TONE_LEVELS(C)                                                                                           \
    "Channels/" C "/SrcDark=0.05,Channels/" C "/SrcLight=0.9,Channels/" C "/Gamma=1.3,Channels/" C              \
    "/DstDark=0.02,Channels/" C "/DstLight=1"
#define TONE_CURVES_SETTINGS TONE_POINTS("Red") "," TONE_POINTS("Green") "," TONE_POINTS("Blue")
#define TONE_LEVELS_SETTINGS TONE_LEVELS("Red") "," TONE_LEVELS("Green") "," TONE_LEVELS("Blue")

namespace {

// Per channel (red, green, blue) the kind's output for every input level of
// the bit depth (256 or 65536 entries).
template <class T>
const std::vector<std::vector<T>>& toneTables(const char* name, const char* settings)
{
    static std::map<std::string, std::vector<std::vector<T>>> cache;
    std::vector<std::vector<T>>& tables = cache[name];
    if (!tables.empty())
        return tables;
    const int levels = sizeof(T) == 1 ? 256 : 65536;
    const ISize size(256, levels / 256);
    PixelPlane plane(Rgb, channelTypeOf<T>(), size);
    std::vector<T> ramp(static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i)
        ramp[std::size_t(i)] = T(i);
    const ChannelId ids[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    for (ChannelId id : ids)
        setData(*plane.channelForWrite(id), plane.rect(), ramp.data(), unsigned(256 * sizeof(T)));
    const Adjustment::ptr_t adj = MakeAdjustment(*FindAdjustmentKind(QString::fromLatin1(name)),
                                                 QString::fromLatin1(settings));
    RectRegion whole;
    whole.add(plane.rect());
    adj->Process(plane, plane, ChannelRegions(Rgb, whole), 0, nullptr, nullptr);
    for (ChannelId id : ids) {
        tables.emplace_back(std::size_t(levels));
        getData(*plane.channel(id), plane.rect(), tables.back().data(), unsigned(256 * sizeof(T)));
    }
    return tables;
}

cv::Mat toneLut8(const char* name, const char* settings)
{
    const auto& t = toneTables<std::uint8_t>(name, settings);
    cv::Mat lut(1, 256, CV_8UC3);
    for (int i = 0; i < 256; ++i)
        lut.at<cv::Vec3b>(0, i) = cv::Vec3b(t[0][std::size_t(i)], t[1][std::size_t(i)], t[2][std::size_t(i)]);
    return lut;
}

// The plainest 16-bit look-up a caller writes: one pass over the
// interleaved samples, each through its channel's full table.
void toneScalar16(const cv::Mat& in, cv::Mat& out, const char* name, const char* settings)
{
    const auto& t = toneTables<std::uint16_t>(name, settings);
    out.create(in.rows, in.cols, in.type());
    const std::uint16_t* r = t[0].data();
    const std::uint16_t* g = t[1].data();
    const std::uint16_t* b = t[2].data();
    for (int y = 0; y < in.rows; ++y) {
        const std::uint16_t* s = in.ptr<std::uint16_t>(y);
        std::uint16_t* d = out.ptr<std::uint16_t>(y);
        for (int x = 0; x < in.cols; ++x, s += 3, d += 3) {
            d[0] = r[s[0]];
            d[1] = g[s[1]];
            d[2] = b[s[2]];
        }
    }
}

void sixteenBit(benchmark::internal::Benchmark* b)
{
    b->ArgName("type")->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

ADJUST_BENCH(Curves, TONE_CURVES_SETTINGS);
ADJUST_PEER(CurvesLut, eightBit, {
    static const cv::Mat lut = toneLut8("Curves", TONE_CURVES_SETTINGS);
    cv::LUT(in, lut, out);
});
ADJUST_PEER(CurvesScalarLut, sixteenBit, toneScalar16(in, out, "Curves", TONE_CURVES_SETTINGS));
ADJUST_BENCH(Levels, TONE_LEVELS_SETTINGS);
ADJUST_PEER(LevelsLut, eightBit, {
    static const cv::Mat lut = toneLut8("Levels", TONE_LEVELS_SETTINGS);
    cv::LUT(in, lut, out);
});
ADJUST_PEER(LevelsScalarLut, sixteenBit, toneScalar16(in, out, "Levels", TONE_LEVELS_SETTINGS));

// Gradient maps: a table look-up by luminance per pixel. The peers turn the
// picture into a luminance image and look it up: cv::LUT over the
// luminance (three channels; 16-bit and float keys scaled to 8 bits first,
// since cv::LUT takes 8-bit keys), cv::applyColorMap at 8 bits.
namespace {

void luminanceLut(const cv::Mat& in, cv::Mat& out, int bits)
{
    static const cv::Mat lut = [] {
        cv::Mat t(1, 256, CV_8UC3);
        for (int i = 0; i < 256; ++i)
            t.at<cv::Vec3b>(0, i) = cv::Vec3b(std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2));
        return t;
    }();
    cv::Mat grey, key, grey3;
    cv::cvtColor(in, grey, cv::COLOR_RGB2GRAY);
    if (bits == 8)
        key = grey;
    else
        grey.convertTo(key, CV_8U, bits == 16 ? 1.0 / 257.0 : 255.0);
    cv::cvtColor(key, grey3, cv::COLOR_GRAY2RGB);
    cv::LUT(grey3, lut, out);
}

void luminanceColorMap(const cv::Mat& in, cv::Mat& out)
{
    cv::Mat grey;
    cv::cvtColor(in, grey, cv::COLOR_RGB2GRAY);
    cv::applyColorMap(grey, out, cv::COLORMAP_JET);
}

// The three channels' histograms and that of the luminance image.
void calcHistograms(const cv::Mat& in, cv::Mat& out)
{
    const int size = 256;
    const float range[] = {0.0f, 256.0f};
    const float* ranges[] = {range};
    for (int c = 0; c < 3; ++c)
        cv::calcHist(&in, 1, &c, cv::noArray(), out, 1, &size, ranges);
    cv::Mat grey;
    cv::cvtColor(in, grey, cv::COLOR_RGB2GRAY);
    const int first = 0;
    cv::calcHist(&grey, 1, &first, cv::noArray(), out, 1, &size, ranges);
}

} // namespace

ADJUST_BENCH(GradientMapNoise, "Seed=7,Roughness=70");
ADJUST_BENCH(GradientMapSolid, "Smoothness=60,gradientsPoints/size=3,"
                               "gradientsPoints/1/color=RGB(0.1/0.05/0.4),gradientsPoints/1/position=0,"
                               "gradientsPoints/1/colorEnabled=true,gradientsPoints/2/color=RGB(0.9/0.3/0.1),"
                               "gradientsPoints/2/position=0.55,gradientsPoints/2/colorEnabled=true,"
                               "gradientsPoints/3/color=RGB(1/0.95/0.6),gradientsPoints/3/position=1,"
                               "gradientsPoints/3/colorEnabled=true");
ADJUST_PEER(LuminanceLut, allDepths, luminanceLut(in, out, bits));
ADJUST_PEER(LuminanceColorMap, eightBit, luminanceColorMap(in, out));

// Histogram counting: red, green, blue and their luminosity counted in one
// sweep of the 8-bit plane (alpha opaque), against cv::calcHist of the
// three channels and of the luminance image.
void BM_Adjust_HistogramCount(benchmark::State& state)
{
    const Source& src = source(8);
    const BenchSupport::OneThread scope;
    for (auto _ : state) {
        HistogramData set;
        set.Reset(Rgb | channelBit(HistogramData::LuminosityChannel));
        set.Calculate(src.plane, nullptr);
        benchmark::DoNotOptimize(set.GetHistogram(3).bins.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Width * Height);
    BenchSupport::setThreads(state, BenchSupport::ourThreads());
}
BENCHMARK(BM_Adjust_HistogramCount)->Apply(eightBit);
ADJUST_PEER(CalcHist, eightBit, calcHistograms(in, out));

// Hue/Saturation, Color Balance and Photo Filter. Hue/Saturation races an
// RGB -> HLS -> RGB round trip (cvtColor has no 16-bit HLS, so 8-bit and
// float); Color Balance, whose 8-bit transfer is a table per channel, a
// per-channel cv::LUT; Photo Filter (float) an RGB -> Lab -> RGB round trip
// and lcms2's sRGB -> XYZ -> sRGB on float pixels.
namespace {

void eightAndFloat(benchmark::internal::Benchmark* b)
{
    b->ArgName("type")->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void floatOnly(benchmark::internal::Benchmark* b)
{
    b->ArgName("type")->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// A per-channel table (the shape of an 8-bit Color Balance transfer).
const cv::Mat& perChannelLut()
{
    static const cv::Mat lut = [] {
        cv::Mat t(1, 256, CV_8UC3);
        for (int v = 0; v < 256; ++v)
            t.at<cv::Vec3b>(0, v) = cv::Vec3b(std::uint8_t(255 - v), std::uint8_t(v / 2 + 64), std::uint8_t(v));
        return t;
    }();
    return lut;
}

// lcms2's float sRGB -> XYZ and XYZ -> sRGB transforms, made once.
struct LcmsXYZ {
    cmsHTRANSFORM toXYZ = nullptr, fromXYZ = nullptr;
    LcmsXYZ()
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE xyz = cmsCreateXYZProfile();
        toXYZ = cmsCreateTransform(srgb, TYPE_RGB_FLT, xyz, TYPE_XYZ_FLT, INTENT_RELATIVE_COLORIMETRIC, 0);
        fromXYZ = cmsCreateTransform(xyz, TYPE_XYZ_FLT, srgb, TYPE_RGB_FLT, INTENT_RELATIVE_COLORIMETRIC, 0);
        cmsCloseProfile(srgb);
        cmsCloseProfile(xyz);
    }
};

void lcmsRoundTrip(const cv::Mat& in, cv::Mat& out)
{
    static LcmsXYZ lcms;
    static cv::Mat xyz;
    xyz.create(in.rows, in.cols, CV_32FC3);
    out.create(in.rows, in.cols, CV_32FC3);
    for (int y = 0; y < in.rows; ++y) {
        cmsDoTransform(lcms.toXYZ, in.ptr<float>(y), xyz.ptr<float>(y), cmsUInt32Number(in.cols));
        cmsDoTransform(lcms.fromXYZ, xyz.ptr<float>(y), out.ptr<float>(y), cmsUInt32Number(in.cols));
    }
}

} // namespace

ADJUST_BENCH(HueSaturation, "Params/size=2,Params/1/Model=0,Params/1/Hue=0.4,Params/1/Saturation=0.2,"
                            "Params/2/Model=3,Params/2/Lightness=-0.3");
ADJUST_PEER(HlsRoundTrip, eightAndFloat, {
    static cv::Mat hls;
    cv::cvtColor(in, hls, cv::COLOR_RGB2HLS);
    cv::cvtColor(hls, out, cv::COLOR_HLS2RGB);
});
ADJUST_BENCH(ColorBalance, "Shadows_Magenta_Green=20,Midtones_Cyan_Red=40,Highlights_Yellow_Blue=-30");
ADJUST_PEER(PerChannelLut, eightBit, cv::LUT(in, perChannelLut(), out));
ADJUST_BENCH(PhotoFilter, "coef_lightness=70,filterColor=3");
ADJUST_PEER(LabRoundTrip, floatOnly, {
    static cv::Mat lab;
    cv::cvtColor(in, lab, cv::COLOR_RGB2Lab);
    cv::cvtColor(lab, out, cv::COLOR_Lab2RGB);
});
ADJUST_PEER(LcmsXYZRoundTrip, floatOnly, lcmsRoundTrip(in, out));

// Black & White: the gray of a pixel is a hue-dependent mix, the nearest
// OpenCV operation a fixed 1 x 3 weighting into one channel.
ADJUST_BENCH(BlackAndWhite, "MixerParams/size=6,MixerParams/1/V=0.9,MixerParams/3/V=0.2,MixerParams/6/V=0.7");
ADJUST_PEER(TransformGray, allDepths, cv::transform(in, out, cv::Matx13f(0.3f, 0.59f, 0.11f)));

// Exposure: one powf per float sample against cv::pow; 8-bit samples look
// their results up in a table, as cv::LUT does with a table made once.
ADJUST_BENCH(Exposure, "exposition=0.8,offset=0.05,gamma=1.3");
ADJUST_PEER(Pow, floatOnly, cv::pow(in, 1.0 / 1.3, out));
ADJUST_PEER(ExposureLut, eightBit, {
    static const cv::Mat table = [] {
        cv::Mat t(1, 256, CV_8U);
        for (int i = 0; i < 256; ++i)
            t.at<std::uint8_t>(i) = cv::saturate_cast<std::uint8_t>(255.0 * std::pow(i / 255.0, 1.0 / 1.3));
        return t;
    }();
    cv::LUT(in, table, out);
});

// Vibrance/Saturation works in float: against the HSV round trip it
// replaces (RGB to HSV and back, nothing changed in between).
ADJUST_BENCH(VibranceSaturation, "Vibrance=45,Saturation=-20");
ADJUST_PEER(HsvRoundTrip, floatOnly, {
    static cv::Mat hsv;
    cv::cvtColor(in, hsv, cv::COLOR_RGB2HSV_FULL);
    cv::cvtColor(hsv, out, cv::COLOR_HSV2RGB_FULL);
});
