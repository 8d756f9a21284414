/*
 * Tints an image by multiplying each pixel's XYZ components with three factors made from the
 * filter colour and its density. The public entry points pick a path from the colour model and
 * hand over to processPath, which copies the extra channels, converts the colour channels into
 * working planes, filters those through runKernel and converts the finished parts back.
 * PhotoFilterPixel does the arithmetic for one pixel on samples of 0..max, so one set of formulas
 * serves every sample type. Luminosity is preserved either by restoring the original luma in YCbCr
 * or, for Lab, by keeping L.
 */
#include "document/adjust/kernels/PhotoFilterKernel.h"

#include "document/adjust/kernels/ColourKernelSupport.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Document {

using namespace DataStorage;

// The flag says how FilterColorToXYZ reads the three numbers: true for L, a, b, false for red,
// green, blue of 0..255. The row number is the index params.filterColor refers to, so reordering
// or inserting rows changes which colour an index picks. The names are only marked for translation
// here.
const PhotoFilterNamedColor PhotoFilterNamedColors[PhotoFilterNamedColorCount] = {
    {QT_TRANSLATE_NOOP("PhotoFilter", "Warming Filter (85)"), true, 67, 32, 120},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Warming Filter (LBA)"), true, 71, 32, 120},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Warming Filter(81)"), true, 76, 13, 76},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Cooling Filter (80)"), true, 45, 18, -123},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Cooling Filter (LBB)"), true, 48, 48, -122},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Cooling Filter (82)"), true, 61, -59, -119},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Red"), false, 234, 26, 26},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Orange"), false, 243, 132, 23},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Yellow"), false, 249, 227, 28},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Green"), false, 25, 201, 25},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Cyan"), false, 29, 203, 234},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Blue"), false, 29, 53, 234},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Violet"), false, 155, 29, 234},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Magenta"), false, 227, 24, 227},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Sepia"), false, 172, 122, 51},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Deep Red (85)"), true, 51, 115, 115},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Deep Blue (85)"), true, 14, 32, -110},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Deep Emerald (85)"), true, 46, -107, 106},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Deep Yellow (85)"), true, 87, 3, 120},
    {QT_TRANSLATE_NOOP("PhotoFilter", "Underwater"), true, 70, -47, -4},
};

namespace {

// sRGB curves with their knees; the powers in double precision from the
// widened single-precision constants.
inline float toLinear(float v)
{
    // Zero and negative values take the linear branch, so the power never gets a negative base.
    if (v > 0.03928f)
        return float(std::pow((double(v) + double(0.055f)) / double(1.055f), double(2.4f)));
    return v / 12.92f;
}

inline float fromLinear(float v)
{
    // XYZToRGB can hand in negative components for colours outside the RGB gamut. They pass
    // through the linear branch, stay negative and are cut to 0 by filterRGB.
    if (v > 0.00304f)
        return float(double(1.055f) * std::pow(double(v), 1.0 / double(2.4f)) - double(0.055f));
    return 12.92f * v;
}

inline float labF(float t)
{
    // The offset 0.13793103 is 16/116, so that t = 0 gives exactly the value XYZToLab turns into L
    // = 0.
    return t > 0.008856f ? std::pow(t, 0.33333334f) : 7.787f * t + 0.13793103f;
}

inline float labFInverse(float t)
{
    // The cube is tested, not t, so the switch happens at the same 0.008856 as in labF. For t =
    // 0.2 the cube is 0.008, so the linear branch answers with about 0.00797.
    const float t3 = t * t * t;
    return t3 > 0.008856f ? t3 : (t - 0.13793103f) / 7.787f;
}

// 0..max, NaN as 0.
inline float clampTo(float v, float max)
{
    // The negated comparison is what catches NaN. Written as v <= 0 it would let NaN through to
    // the integer casts in Sample, where the conversion is undefined.
    return !(v > 0.0f) ? 0.0f : (v > max ? max : v);
}

// Takes a colour of 0..max to XYZ, scales each component by its factor in k and returns to RGB,
// clamped to 0..max. With limitXYZ the components are first held to 0..100; for colours in range
// only Z can exceed that, as white has X = 95.05, Y = 100 and Z = 108.9.
void filterRGB(const float* k, float max, float s0, float s1, float s2, bool limitXYZ, float& r,
               float& g, float& b)
{
    float X, Y, Z;
    RGBToXYZ(s0, s1, s2, max, X, Y, Z);
    if (limitXYZ) {
        X = clampTo(X, 100.0f);
        Y = clampTo(Y, 100.0f);
        Z = clampTo(Z, 100.0f);
    }
    XYZToRGB(k[0] * X, k[1] * Y, k[2] * Z, max, r, g, b);
    r = clampTo(r, max);
    g = clampTo(g, max);
    b = clampTo(b, max);
}

// Keeps the chroma of the filtered colour but gives it the luma y0 of the unfiltered one. The
// chroma has to be fitted to y0 before converting back, since chroma that suited the filtered luma
// may push a component out of range at the original luma.
void preserveLuma(float& r, float& g, float& b, float y0, float max)
{
    float y, cb, cr;
    RGBToYCbCr(r, g, b, y, cb, cr);
    FitChromaToRange(cb, cr, y0, max);
    YCbCrToRGB(y0, cb, cr, r, g, b);
}

template <class T>
struct Sample;
template <>
struct Sample<unsigned char> {
    static constexpr float Max = 255.0f;
    // The fraction is dropped, not rounded: 127.9 becomes 127. Clamping first keeps the value
    // within what the cast can represent.
    static unsigned char out(float v) { return (unsigned char)(int)clampTo(v, Max); }
};
template <>
struct Sample<unsigned short> {
    static constexpr float Max = 65535.0f;
    static unsigned short out(float v) { return (unsigned short)(int)clampTo(v, Max); }
};
template <>
struct Sample<float> {
    static constexpr float Max = 1.0f;
    static float out(float v) { return clampTo(v, 1.0f); }
};

// False when cancelled; done holds the parts written.
template <class T>
bool runKernel(PhotoFilterPath path, const PixelPlane& in, PixelPlane& out, const RectRegion& region,
               ProgressData* progress, float d, const float* factors, bool preserve, std::vector<IRect>& done)
{
    ChannelId ids[4];
    // Only CMYKPreserve works on four channels. CMYKViaRGB sees the RGB working planes that
    // processPath made, hence the RGB channel ids.
    int n = 3;
    switch (path) {
    case PhotoFilterPath::RGB:
    case PhotoFilterPath::CMYKViaRGB: ids[0] = ChannelId_Red, ids[1] = ChannelId_Green, ids[2] = ChannelId_Blue; break;
    case PhotoFilterPath::Lab: ids[0] = ChannelId_L, ids[1] = ChannelId_A, ids[2] = ChannelId_B; break;
    case PhotoFilterPath::CMYKPreserve:
        ids[0] = ChannelId_Cyan, ids[1] = ChannelId_Magenta, ids[2] = ChannelId_Yellow, ids[3] = ChannelId_Black;
        n = 4;
        break;
    }
    AdjustKernels::TileCursors<T> cursors(in, out, ids, n, n);
    return AdjustKernels::WalkRegion(region, in.size(), progress, done, [&](const AdjustKernels::TileSpan& span) {
        cursors.switchTo(span.tile);
        const T* const* s = cursors.in;
        T* const* o = cursors.out;
        AdjustKernels::ForEachSample(span, [&](int i) {
            // PhotoFilterPixel gets the samples unnormalized, in the type's own range, and
            // Sample<T>::Max tells it the full scale.
            float vin[4], vout[4];
            for (int k = 0; k < n; ++k)
                vin[k] = float(s[k][i]);
            PhotoFilterPixel(path, d, factors, preserve, Sample<T>::Max, vin, vout);
            for (int k = 0; k < n; ++k)
                o[k][i] = Sample<T>::out(vout[k]);
        });
    });
}

void processPath(PhotoFilterPath path, const PixelPlane& source, PixelPlane& destination,
                 const PhotoFilterParams& params, const RectRegion& region, ProgressData* progress)
{
    // A run cancelled before it starts writes nothing, and colour samples
    // without a kernel (double, mixed types) leave the destination as it is.
    const ChannelType type = source.colorChannelType();
    if (isCancelled(progress) || (type != ChannelType_UInt8 && type != ChannelType_UInt16 && type != ChannelType_Float))
        return;
    // Extra channels are copied over the region, never filtered.
    if (!AdjustKernels::CopyExtraChannels(source, destination, region, progress, &source != &destination))
        return;
    if (region.isEmpty())
        return;
    // The working planes hold the colour channels the kernel filters (for
    // CMYK without preserve luminosity, the working RGB they convert to),
    // in the colour channels' own type, over the bounds of the region only:
    // the colour engine converts pixel by pixel, so the result is the same
    // as converting the whole plane. The extra channels were copied above.
    const std::uint32_t mask = path == PhotoFilterPath::CMYKViaRGB
                                   ? channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue)
                                   : source.channelMask(0x1ffeu);
    // Cutting the bounds to the plane keeps the conversions below inside it. The working planes
    // still have the full plane size, so region and tile coordinates apply to them without an
    // offset.
    const IRect bounds = region.bounds().intersected(source.rect());
    PixelPlane input(mask, type, source.size());
    input.convertFrom(source, bounds, bounds.topLeft());
    // The output starts as a copy of the input, so samples within the bounds that the kernel does
    // not write hold the unfiltered colour.
    PixelPlane output(mask, type, source.size());
    output.convertFrom(input, bounds, bounds.topLeft());

    float factors[3];
    FilterColorToXYZ(params, factors[0], factors[1], factors[2]);
    // Despite its name, coef_lightness is used as the filter's density in percent: 25 gives d =
    // 0.25.
    const float d = float(params.coef_lightness) / 100.0f;
    std::vector<IRect> done;
    const bool finished = AdjustKernels::ForSampleType(type, true, [&]<class T>() {
        return runKernel<T>(path, input, output, region, progress, d, factors, params.preserve_luminosity, done);
    });
    // After a cancel only what was filtered is written back: the rest of the
    // destination keeps its pixels (in place, the same thing).
    destination.convertRegionFrom(output, finished ? region : AdjustKernels::RegionOfParts(done), IPoint(0, 0));
}

} // namespace

// Gives XYZ on a scale of 0..100 from components of 0..scale. Full white comes out as 95.05, 100,
// 108.9, the white point FilterColorToXYZ divides by.
void RGBToXYZ(float r, float g, float b, float scale, float& X, float& Y, float& Z)
{
    const float R = toLinear(r / scale), G = toLinear(g / scale), B = toLinear(b / scale);
    X = 41.24f * R + 35.76f * G + 18.05f * B;
    Y = 21.26f * R + 71.52f * G + 7.22f * B;
    Z = 1.93f * R + 11.92f * G + 95.05f * B;
}

// Expects XYZ on the 0..100 scale of RGBToXYZ. The results are not limited, so a colour outside
// the gamut gives components below 0 or above scale, which the caller has to clamp.
void XYZToRGB(float X, float Y, float Z, float scale, float& r, float& g, float& b)
{
    X /= 100.0f;
    Y /= 100.0f;
    Z /= 100.0f;
    const float R = 3.241f * X - 1.5374f * Y - 0.4986f * Z;
    const float G = -0.9692f * X + 1.876f * Y + 0.0416f * Z;
    const float B = 0.0556f * X - 0.204f * Y + 1.057f * Z;
    r = fromLinear(R) * scale;
    g = fromLinear(G) * scale;
    b = fromLinear(B) * scale;
}

// X, Y and Z are relative to white here: L = 100 with a = b = 0 gives 100 for all three, not the
// 95.05, 100, 108.9 of RGBToXYZ. Pair this with XYZToLab, which assumes the same, and not with
// XYZToRGB.
void LabToXYZ(float L, float a, float b, float& X, float& Y, float& Z)
{
    const float fy = (L + 16.0f) / 116.0f;
    const float fx = fy + a / 500.0f;
    const float fz = fy - b / 200.0f;
    X = labFInverse(fx) * 100.0f;
    Y = labFInverse(fy) * 100.0f;
    Z = labFInverse(fz) * 100.0f;
}

void XYZToLab(float X, float Y, float Z, float& L, float& a, float& b)
{
    const float fx = labF(X / 100.0f), fy = labF(Y / 100.0f), fz = labF(Z / 100.0f);
    L = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
}

// The luma weights add up to 1 and each chroma row to 0, so a grey has Cb = Cr = 0. Chroma is
// signed and carries no offset.
void RGBToYCbCr(float R, float G, float B, float& Y, float& Cb, float& Cr)
{
    Y = 0.299f * R + 0.587f * G + 0.114f * B;
    Cb = -0.16874f * R - 0.33126f * G + 0.5f * B;
    Cr = 0.5f * R - 0.41869f * G - 0.08131f * B;
}

void YCbCrToRGB(float Y, float Cb, float Cr, float& R, float& G, float& B)
{
    R = Y + 1.402f * Cr;
    G = Y - 0.34414f * Cb - 0.71414f * Cr;
    B = Y + 1.772f * Cb;
}

// Shrinks Cb and Cr by a common factor, which keeps the hue, until G, then B, then R of YCbCrToRGB
// lie in 0..M. Y must be in 0..M: each factor is then within 0..1 and moves the colour towards the
// grey Y, so a later step cannot undo an earlier one. With Y = 100, Cb = 0, Cr = 200, M = 255, G
// is negative and Cr drops to about 140; R is then still too large, and Cr ends near 110.6, where
// R = 255 and G is about 21.
void FitChromaToRange(float& Cb, float& Cr, float Y, float M)
{
    const auto scale = [&](float s) {
        Cb *= s;
        Cr *= s;
    };
    float G = Y - 0.34414f * Cb - 0.71414f * Cr;
    if (G < 0.0f) {
        // The factor solves Y - s * (0.34414 Cb + 0.71414 Cr) = 0. G < 0 means the divisor is
        // larger than Y, so it cannot be zero. G is computed again because the next test needs the
        // reduced chroma.
        scale(Y / (0.34414f * Cb + 0.71414f * Cr));
        G = Y - 0.34414f * Cb - 0.71414f * Cr;
    }
    if (G > M)
        scale((Y - M) / (0.34414f * Cb + 0.71414f * Cr));
    if (Cb < Y / -1.772f)
        scale(-Y / (1.772f * Cb));
    if (Cb > (M - Y) / 1.772f)
        scale((M - Y) / (1.772f * Cb));
    if (Cr < Y / -1.402f)
        scale(-Y / (1.402f * Cr));
    if (Cr > (M - Y) / 1.402f)
        scale((M - Y) / (1.402f * Cr));
}

// Gives the filter's transmission per XYZ component relative to white, each 0..1, so a white
// filter colour yields 1, 1, 1 and changes nothing. If _IsFilter is unset or the index is outside
// the table, color1 is used.
void FilterColorToXYZ(const PhotoFilterParams& params, float& FX, float& FY, float& FZ)
{
    float x, y, z;
    if (params._IsFilter && params.filterColor >= 0 && params.filterColor < PhotoFilterNamedColorCount &&
        PhotoFilterNamedColors[params.filterColor].isLab) {
        const PhotoFilterNamedColor& c = PhotoFilterNamedColors[params.filterColor];
        // The Lab rows need no division by a white point, because labFInverse already returns
        // values relative to white.
        const float fy = (c.v0 + 16.0f) / 116.0f;
        x = labFInverse(fy + c.v1 / 500.0f);
        y = labFInverse(fy);
        z = labFInverse(fy - c.v2 / 200.0f);
    } else {
        float r, g, b;
        if (params._IsFilter && params.filterColor >= 0 && params.filterColor < PhotoFilterNamedColorCount) {
            const PhotoFilterNamedColor& c = PhotoFilterNamedColors[params.filterColor];
            r = c.v0, g = c.v1, b = c.v2;
        } else {
            r = float(params.color1.red());
            g = float(params.color1.green());
            b = float(params.color1.blue());
        }
        float X, Y, Z;
        RGBToXYZ(r, g, b, 255.0f, X, Y, Z);
        x = X / 95.05f;
        y = Y / 100.0f;
        z = Z / 108.9f;
    }
    // Strong Lab colours leave the range. The first table row (67, 32, 120) gives about -0.003 for
    // z, which becomes 0, while the strongly negative b of the cooling rows pushes z above 1.
    FX = clampTo(x, 1.0f);
    FY = clampTo(y, 1.0f);
    FZ = clampTo(z, 1.0f);
}

void PhotoFilterPixel(PhotoFilterPath path, float d, const float factors[3], bool preserve, float max,
                      const float* in, float* out)
{
    // Density blends each factor with 1, which means no filter: a factor of 0.4 at d = 0.25 gives
    // 0.1 + 0.75 = 0.85, and d = 0 leaves all three at 1.
    const float k[3] = {factors[0] * d + (1.0f - d), factors[1] * d + (1.0f - d), factors[2] * d + (1.0f - d)};
    switch (path) {
    case PhotoFilterPath::RGB: {
        float r, g, b;
        filterRGB(k, max, in[0], in[1], in[2], false, r, g, b);
        // The luma comes from the input samples, not from r, g, b, which are already filtered.
        if (preserve)
            preserveLuma(r, g, b, 0.299f * in[0] + 0.587f * in[1] + 0.114f * in[2], max);
        out[0] = r, out[1] = g, out[2] = b;
        break;
    }
    case PhotoFilterPath::CMYKViaRGB: {
        float r, g, b;
        // The input is working RGB here, not ink. preserve is not consulted, as
        // ProcessPhotoFilterCMYK takes this path only when it is off.
        filterRGB(k, max, in[0], in[1], in[2], true, r, g, b);
        out[0] = r, out[1] = g, out[2] = b;
        break;
    }
    case PhotoFilterPath::CMYKPreserve: {
        // Cyan, magenta and yellow are treated as the complements of red, green and blue: with
        // 8-bit samples, 55 of cyan is a red of 200. Black takes no part and is passed through
        // below.
        const float c0 = max - in[0], c1 = max - in[1], c2 = max - in[2];
        float r, g, b;
        filterRGB(k, max, c0, c1, c2, false, r, g, b);
        if (preserve)
            preserveLuma(r, g, b, 0.299f * c0 + 0.587f * c1 + 0.114f * c2, max);
        // preserveLuma does not clamp its result, so rounding could leave a component slightly
        // outside 0..max.
        out[0] = max - clampTo(r, max);
        out[1] = max - clampTo(g, max);
        out[2] = max - clampTo(b, max);
        out[3] = in[3];
        break;
    }
    case PhotoFilterPath::Lab: {
        // Samples map to L of 0..100 and to a and b of -120..120, so half of full scale is
        // neutral.
        const float L = in[0] / max * 100.0f;
        const float a = in[1] / max * 240.0f - 120.0f;
        const float b = in[2] / max * 240.0f - 120.0f;
        float X, Y, Z;
        LabToXYZ(L, a, b, X, Y, Z);
        float L2, a2, b2;
        XYZToLab(k[0] * X, k[1] * Y, k[2] * Z, L2, a2, b2);
        // Only the lightness is restored; a2 and b2 keep the tint. The values written below may
        // lie outside 0..max and rely on Sample<T>::out to clamp them.
        if (preserve)
            L2 = L;
        out[0] = L2 / 100.0f * max;
        out[1] = (a2 + 120.0f) / 240.0f * max;
        out[2] = (b2 + 120.0f) / 240.0f * max;
        break;
    }
    }
}

void ProcessPhotoFilterRGB(const PixelPlane& source, PixelPlane& destination, const PhotoFilterParams& params,
                           const RectRegion& region, ProgressData* progress)
{
    processPath(PhotoFilterPath::RGB, source, destination, params, region, progress);
}

void ProcessPhotoFilterCMYK(const PixelPlane& source, PixelPlane& destination, const PhotoFilterParams& params,
                            const RectRegion& region, ProgressData* progress)
{
    // Preserving luminosity filters the inks directly and keeps Black as it is. Otherwise the
    // colours go through working RGB, and converting back makes all four inks anew.
    processPath(params.preserve_luminosity ? PhotoFilterPath::CMYKPreserve : PhotoFilterPath::CMYKViaRGB, source,
                destination, params, region, progress);
}

void ProcessPhotoFilterLab(const PixelPlane& source, PixelPlane& destination, const PhotoFilterParams& params,
                           const RectRegion& region, ProgressData* progress)
{
    processPath(PhotoFilterPath::Lab, source, destination, params, region, progress);
}

void ProcessPhotoFilter(const PixelPlane& source, PixelPlane& destination, const PhotoFilterParams& params,
                        const RectRegion& region, ProgressData* progress)
{
    // The mask drops the bits outside the colour channels, so extra channels do not affect the
    // choice. The match must be exact: a plane with an incomplete or mixed set of colour channels
    // reaches the default and the destination is left untouched, extra channels included.
    switch (source.channelMask(0x7ffffffeu) & 0x1ffeu) {
    case 0x1cu: ProcessPhotoFilterRGB(source, destination, params, region, progress); break;
    case 0x1e0u: ProcessPhotoFilterCMYK(source, destination, params, region, progress); break;
    case 0xe00u: ProcessPhotoFilterLab(source, destination, params, region, progress); break;
    default: break;
    }
}

} // namespace Ilvex::Document
