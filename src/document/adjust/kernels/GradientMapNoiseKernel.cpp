/*
 * Recolours a plane through a generated noise gradient of 1024 entries. ProcessGradientMapNoise
 * builds the gradient, convertGradient brings it into the plane's colour model, and
 * MapRegionStrips feeds the pixels to the function made by mapPixels, which turns each pixel into
 * a brightness key and looks up its entry. Colours and opacities stay in separate arrays that
 * share one index. A single random generator serves both the gradient and the dither, so the order
 * of these steps affects the result.
 */
#include "document/adjust/kernels/GradientMapNoiseKernel.h"

#include "document/adjust/kernels/GradientMapCommon.h"
#include "document/adjust/kinds/GradientMapNoise.h"

#include "cmm/converters/ConversionEntry.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace Ilvex::Document {

using namespace Ilvex::DataStorage;

namespace {

// Tied to the factor and limit 1023 in mapPixels: changing one without the other would misplace
// entries or read past the table.
constexpr int kEntries = 1024;
constexpr float kDitherAmplitude = 0.0031372549f;

// NaN fails the first comparison and becomes 0; limiting before rounding keeps the result in 0 ..
// 255.
int clampByte(float v)
{
    const float c = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
    return RoundToInt(c);
}

// Converts the entries (channels of `from` without its alpha, three or four
// floats each) through the working profiles; false when no conversion can
// be made.
bool convertEntries(std::uint32_t fromColors, int fromCount, const std::vector<float>& in, std::uint32_t toColors,
                    int toCount, std::vector<float>& out)
{
    // Both formats include alpha, so each entry is widened by an opaque alpha for the conversion,
    // and that sample is dropped again when out is filled.
    const std::uint32_t alpha = channelBit(ChannelId_Alpha);
    const PixelFormat from(fromColors | alpha, ChannelType_Float);
    const PixelFormat to(toColors | alpha, ChannelType_Float);
    const CMM::cProcessing::ptr_t processing =
        CreateCMMProcessing(from, CMM::cProfile::ptr_t(), to, CMM::cProfile::ptr_t(), sXFormOptions());
    if (!processing)
        return false;
    std::vector<float> src(std::size_t(kEntries) * std::size_t(fromCount + 1));
    std::vector<float> dst(std::size_t(kEntries) * std::size_t(toCount + 1), 0.0f);
    // Input entries are always three floats apart, whatever fromCount is.
    for (int i = 0; i < kEntries; ++i) {
        for (int c = 0; c < fromCount; ++c)
            src[std::size_t(i * (fromCount + 1) + c)] = in[std::size_t(i * 3 + c)];
        src[std::size_t(i * (fromCount + 1) + fromCount)] = 1.0f;
    }
    processing->Convert(src.data(), dst.data(), kEntries);
    out.assign(std::size_t(kEntries) * std::size_t(toCount), 0.0f);
    for (int i = 0; i < kEntries; ++i)
        for (int c = 0; c < toCount; ++c)
            out[std::size_t(i * toCount + c)] = dst[std::size_t(i * (toCount + 1) + c)];
    return true;
}

// The same colour masks that GetMapLayout matches.
constexpr std::uint32_t kGray = 0x2, kRGB = 0x1c, kCMYK = 0x1e0, kLab = 0xe00;

// The gradient in the document's model: table holds `width` values per
// entry (4 for CMYK, else 3). False when a conversion is missing.
bool convertGradient(MapModel model, int colorModel, std::vector<float>& colours, std::vector<float>& table,
                     int& width)
{
    width = model == MapModel::CMYK ? 4 : 3;
    if (colorModel < 0 || colorModel > 2) {
        // Nothing is converted: Gray, RGB and Lab take the values as they
        // are, CMYK an all-zero table.
        table = model == MapModel::CMYK ? std::vector<float>(std::size_t(kEntries) * 4, 0.0f) : colours;
        return true;
    }
    // Hue, saturation and brightness are turned into RGB in place, so the rest handles only RGB or
    // Lab. The trip through whole bytes limits each channel to steps of 1/255. For example (0.5,
    // 1, 1) is hue 180 and gives (0, 1, 1).
    if (colorModel == 1) {
        for (int i = 0; i < kEntries; ++i) {
            float* e = &colours[std::size_t(i) * 3];
            int r = 0, g = 0, b = 0;
            HSBToRGB255(e[0] * 360.0f, e[1] * 100.0f, e[2] * 100.0f, r, g, b);
            e[0] = float(r) / 255.0f;
            e[1] = float(g) / 255.0f;
            e[2] = float(b) / 255.0f;
        }
    }
    const std::uint32_t space = colorModel == 2 ? kLab : kRGB;
    std::vector<float> out;
    switch (model) {
    case MapModel::Gray: {
        // Lab reaches Gray in two conversions, by way of RGB.
        if (space == kLab) {
            if (!convertEntries(kLab, 3, colours, kRGB, 3, out))
                return false;
            colours = out;
        }
        if (!convertEntries(kRGB, 3, colours, kGray, 1, out))
            return false;
        // The single gray value is repeated three times to keep the width at 3; mapPixels averages
        // the three, which also suits the unconverted table, whose channels may differ.
        table.resize(std::size_t(kEntries) * 3);
        for (int i = 0; i < kEntries; ++i)
            std::fill_n(&table[std::size_t(i) * 3], 3, out[std::size_t(i)]);
        return true;
    }
    case MapModel::RGB:
        if (space == kRGB) {
            table = colours;
            return true;
        }
        if (!convertEntries(kLab, 3, colours, kRGB, 3, table))
            return false;
        return true;
    case MapModel::CMYK:
        return convertEntries(space, 3, colours, kCMYK, 4, table);
    case MapModel::Lab:
        if (space == kLab) {
            table = colours;
            return true;
        }
        return convertEntries(kRGB, 3, colours, kLab, 3, table);
    case MapModel::Indexed:
        break;
    }
    return false;
}

// The map of one colour model: key, entry, alpha per pixel (colour then
// alpha, as MapRegionStrips hands them).
template <MapModel Model>
std::function<void(float*, std::size_t)> mapPixels(const std::vector<float>& table,
                                                   const std::vector<float>& opacities, int width, bool dither,
                                                   bool useOpacity, NoiseRandom& random)
{
    // The table, the opacities and the generator are captured by reference, so they must outlive
    // the returned function. Sharing the generator also lets its sequence run on from strip to
    // strip instead of starting over.
    return [&table, &opacities, width, dither, useOpacity, &random](float* px, std::size_t count) {
        constexpr int colors = Model == MapModel::Gray ? 1 : Model == MapModel::CMYK ? 4 : 3;
        constexpr int stride = colors + 1;
        for (std::size_t p = 0; p < count; ++p, px += stride) {
            // Gray and Lab use their first channel as the key. CMYK is inverted first, so more ink
            // means a lower key: no C, M or Y and K = 0.25 give 1 * 0.75 = 0.75, position 767.25
            // and entry 767.
            float key;
            if constexpr (Model == MapModel::Gray || Model == MapModel::Lab)
                key = px[0];
            else if constexpr (Model == MapModel::RGB)
                key = Luminance(px[0], px[1], px[2]);
            else
                key = Clamp01(Luminance(1.0f - px[0], 1.0f - px[1], 1.0f - px[2]) * (1.0f - px[3]));
            // Draws one number for every pixel of the bounding rectangle, including those not
            // written back, so the pattern depends on the region's bounds. The offset moves the
            // position by at most about 3.2 entries.
            const float offset = dither ? DitherOffset(random, 5, kDitherAmplitude) : 0.0f;
            // Dither can push a key near 0 or 1 beyond the table's ends, so the limit below
            // matters for integer samples too. Without dither a key of 0.5 gives 511.5, which
            // rounds to entry 512.
            float position = (key + offset) * 1023.0f;
            // Float samples may lie outside 0 .. 1 or be NaN.
            position = position > 0.0f ? (position < 1023.0f ? position : 1023.0f) : 0.0f;
            const int i = RoundToInt(position);
            const float* e = &table[std::size_t(i) * std::size_t(width)];
            if constexpr (Model == MapModel::Gray) {
                px[0] = (e[0] + e[1] + e[2]) / 3.0f;
            } else {
                for (int c = 0; c < colors; ++c)
                    px[c] = e[c];
            }
            // Alpha is the sample right after the colours; it is scaled by the opacity of the same
            // entry, not replaced.
            if (useOpacity)
                px[colors] = px[colors] * opacities[std::size_t(i)];
        }
    };
}

} // namespace

// For a non-negative draw the result is one of 2n + 1 evenly spaced values from -amplitude to
// +amplitude. With n = 5, a draw of 13 gives 13 % 11 - 5 = -3, so -0.6 * amplitude.
float DitherOffset(NoiseRandom& random, int n, float amplitude)
{
    const int r = random.Next();
    return amplitude * (float(r % (2 * n + 1) - n) / float(n));
}

// Hue is in degrees, saturation and brightness in percent. Hue 30 at 100 and 100 falls in sector 0
// with f = 0.5, so t = 0.5 and the result is 255, 128, 0.
void HSBToRGB255(float hue, float saturation, float brightness, int& red, int& green, int& blue)
{
    const float v = brightness / 100.0f;
    if (saturation == 0.0f) {
        red = green = blue = clampByte(v * 255.0f);
        return;
    }
    const float s = saturation / 100.0f;
    float h = hue / 60.0f;
    // Hue 360 gives h = 6 and wraps to red like hue 0; the negated test catches NaN as well, which
    // must not reach the int conversion.
    if (!(h < 6.0f))
        h = 0.0f;
    const int k = int(h);
    const float f = h - float(k);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    float r = v, g = p, b = q;
    switch (k) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    red = clampByte(r * 255.0f);
    green = clampByte(g * 255.0f);
    blue = clampByte(b * 255.0f);
}

void ProcessGradientMapNoise(const PixelPlane& source, PixelPlane& destination, const RectRegion& region,
                             ProgressData* progress, const GradientMapNoiseParams& params)
{
    MapLayout layout;
    if (!GetMapLayout(source, layout))
        return;
    // The 57 steps are 7 + 50 for an indexed plane, otherwise 7 + 7 + 7 + 35 + 1; a change to one
    // step needs the total changed with it.
    if (!StartProgress(progress, 57))
        return;
    const IRect bounds = region.bounds().intersected(source.rect());
    if (bounds.isEmpty())
        return;
    if (!StepProgress(progress, 7))
        return;
    // Palette indices have no brightness to map, so the samples are only copied.
    if (layout.model == MapModel::Indexed) {
        MapRegionStrips(source, destination, region, layout, StoreRounding::HalfAwayFromZero, false, progress, 50,
                        nullptr);
        return;
    }

    NoiseRandom random;
    std::vector<float> colours(std::size_t(kEntries) * 3), opacities(kEntries);
    const float mins[3] = {params.Channel1Min, params.Channel2Min, params.Channel3Min};
    const float maxs[3] = {params.Channel1Max, params.Channel2Max, params.Channel3Max};
    // Must run before the walk: the dither later draws from the same generator object. Roughness
    // goes from percent to a fraction.
    MakeNoiseGradient(kEntries, params.Seed, mins, maxs, 3, params.UseTransparency, params.Roughness / 100.0f,
                      colours.data(), opacities.data(), random);
    if (!StepProgress(progress, 7))
        return;
    std::vector<float> table;
    int width = 3;
    // Without a conversion the function ends before anything is written to the destination.
    if (!convertGradient(layout.model, params.ColorModelType, colours, table, width))
        return;
    if (!StepProgress(progress, 7))
        return;

    const bool dither = params.Dithering;
    // Also passed as mapsAlpha, so alpha is written exactly as read unless the gradient's opacity
    // applies to it.
    const bool useOpacity = params.UseTransparency && layout.hasAlpha;
    std::function<void(float*, std::size_t)> map;
    // The model is fixed as a template argument, so the pixel loop does not test it for each
    // pixel.
    switch (layout.model) {
    case MapModel::Gray: map = mapPixels<MapModel::Gray>(table, opacities, width, dither, useOpacity, random); break;
    case MapModel::RGB: map = mapPixels<MapModel::RGB>(table, opacities, width, dither, useOpacity, random); break;
    case MapModel::CMYK: map = mapPixels<MapModel::CMYK>(table, opacities, width, dither, useOpacity, random); break;
    case MapModel::Lab: map = mapPixels<MapModel::Lab>(table, opacities, width, dither, useOpacity, random); break;
    case MapModel::Indexed: return;
    }
    // A cancel leaves the strips written so far in place and skips the last step, so the progress
    // does not reach its total.
    if (!MapRegionStrips(source, destination, region, layout, StoreRounding::HalfAwayFromZero, useOpacity, progress,
                         35, map))
        return;
    StepProgress(progress, 1);
}

} // namespace Ilvex::Document
