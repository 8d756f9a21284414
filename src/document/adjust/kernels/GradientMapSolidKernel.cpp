/*
 * Recolours pixels by looking up their brightness in a table of gradient stops.
 * ProcessGradientMapSolid builds one table from the colour-enabled stops and another from the
 * opacity-enabled ones, and merges stops that nearly coincide. It converts the colour table into
 * the plane's model, then hands MapRegionStrips a callback that evaluates both tables with the
 * same key. Merging has to come first, because conversion and evaluation rely on the merged count,
 * and conversion has to precede mapping, because the mixing happens in the plane's own model.
 */
#include "document/adjust/kernels/GradientMapSolidKernel.h"

#include "document/adjust/kernels/GradientMapCommon.h"
#include "document/adjust/kinds/GradientMapSolid.h"

#include "cmm/converters/ConversionEntry.h"
#include "datastorage/base/RectRegion.h"
#include "datastorage/plane/PixelPlane.h"

#include <QColor>

#include <cmath>
#include <cstdint>
#include <vector>

namespace Ilvex::Document {

using namespace Ilvex::DataStorage;

namespace {

// Used for every interval: a key 33 percent of the way from one stop to the next already gives the
// equal mix, so the upper stop dominates most of the interval.
constexpr float kMid = 0.33f;

// A merged stop table: ncomp values per stop.
struct StopTable {
    int ncomp = 3;
    int count = 0;
    // Only the first count stops are valid after a merge; the vectors keep the size of the
    // unmerged input. mids[i] belongs to the interval between stops i and i + 1.
    std::vector<float> values, positions, mids;

    void merge(int components, const std::vector<float>& v, const std::vector<float>& p)
    {
        ncomp = components;
        const int n = int(p.size());
        values.assign(v.size(), 0.0f);
        positions.assign(p.size(), 0.0f);
        // The max keeps an empty stop list from turning -1 into a huge unsigned size.
        mids.assign(std::size_t(std::max(n - 1, 0)), 0.0f);
        const std::vector<float> inMids(std::size_t(std::max(n - 1, 0)), kMid);
        MergeGradientStops(ncomp, v.data(), p.data(), inMids.data(), n, values.data(), positions.data(), mids.data(),
                           count);
    }
    void evaluate(float key, float h, float* out) const
    {
        EvaluateGradientStops(positions.data(), values.data(), mids.data(), ncomp, count, out, key, h);
    }
};

// Converts each stop's RGB components (8-bit working RGB) into the model.
bool convertStops(MapModel model, StopTable& table)
{
    std::uint32_t colors = 0;
    int n = 0;
    switch (model) {
    case MapModel::Gray: colors = 0x2; n = 1; break;
    case MapModel::CMYK: colors = 0x1e0; n = 4; break;
    case MapModel::Lab: colors = 0xe00; n = 3; break;
    // RGB stops are already in the right model and keep their float precision; the other models go
    // through 8-bit values below.
    default: return true;
    }
    const PixelFormat to(colors | channelBit(ChannelId_Alpha), ChannelType_Float);
    const CMM::cProcessing::ptr_t processing =
        CreateCMMProcessing(PixelFormat::bgra8, CMM::cProfile::ptr_t(), to, CMM::cProfile::ptr_t(), sXFormOptions());
    if (!processing)
        return false;
    for (int s = 0; s < table.count; ++s) {
        float* v = &table.values[std::size_t(s) * std::size_t(table.ncomp)];
        auto byte = [](float c) {
            const float scaled = Clamp01(c) * 255.0f;
            return std::uint8_t(RoundToInt(scaled));
        };
        // The input format is bgra8, so the components go in reversed, with an opaque alpha.
        const std::uint8_t in[4] = {byte(v[2]), byte(v[1]), byte(v[0]), 255};
        // Room for four inks plus the alpha that the target format also carries.
        float out[5] = {};
        processing->Convert(in, out, 1);
        if (model == MapModel::Gray)
            v[0] = v[1] = v[2] = out[0];
        else
            for (int c = 0; c < n; ++c)
                v[c] = out[c];
    }
    return true;
}

} // namespace

void MergeGradientStops(int ncomp, const float* values, const float* positions, const float* mids, int count,
                        float* outValues, float* outPositions, float* outMids, int& outCount)
{
    outCount = 0;
    if (count < 1)
        return;
    const std::size_t w = std::size_t(ncomp);
    std::copy_n(values, w, outValues);
    outPositions[0] = positions[0];
    outCount = 1;
    for (int j = 1; j < count; ++j) {
        const int k = outCount;
        // The distance is taken to the kept stop's current position, which a replacement moves.
        // Positions 0, 0.0008 and 0.0016 therefore collapse into one stop at 0.0016 with the last
        // values.
        if (std::fabs(positions[j] - outPositions[k - 1]) > 0.001f) {
            std::copy_n(values + std::size_t(j) * w, w, outValues + std::size_t(k) * w);
            outMids[k - 1] = mids[j - 1];
            outPositions[k] = positions[j];
            outCount = k + 1;
        } else {
            std::copy_n(values + std::size_t(j) * w, w, outValues + std::size_t(k - 1) * w);
            outPositions[k - 1] = positions[j];
            // The interval that ends at the replaced stop takes over the newer mid; the first stop
            // has no interval before it.
            if (k > 1)
                outMids[k - 2] = mids[j - 1];
        }
    }
}

void EvaluateGradientStops(const float* positions, const float* values, const float* mids, int ncomp, int count,
                           float* result, float key, float h)
{
    const std::size_t w = std::size_t(ncomp);
    if (count < 1)
        return;
    if (count == 1 || key <= positions[0]) {
        std::copy_n(values, w, result);
        return;
    }
    if (key >= positions[count - 1]) {
        std::copy_n(values + std::size_t(count - 1) * w, w, result);
        return;
    }
    // Interior stops are searched in ascending order; a key beyond all of them lies in the last
    // interval.
    int i = count - 1;
    for (int k = 1; k <= count - 2; ++k) {
        if (key <= positions[k]) {
            i = k;
            break;
        }
    }
    const int o = i - 1;
    const float span = positions[i] - positions[o];
    const float g = std::fabs(span) > 0.001f ? (key - positions[o]) / span : 1.0f;
    const float r = mids[o];
    // Bends the position so that g = r lands on 0.5, each side staying linear. With r = 0.33, g =
    // 0.165 gives 0.25 and g = 0.665 gives 0.75.
    float x = r >= g ? g / r * 0.5f : (g - r) / (1.0f - r) * 0.5f + 0.5f;
    x = Clamp01(x);
    const float s = x * x * 3.0f - x * (x * x) * 2.0f;
    // Odd intervals mirror the smooth step around the straight line: x = 0.25 eases to 0.15625 in
    // an even interval and to 0.34375 in an odd one.
    const float ease = (o % 2 == 0) ? s : 2.0f * x - s;
    const float l = (1.0f - h) * x + h * ease;
    for (std::size_t c = 0; c < w; ++c)
        result[c] = values[std::size_t(i) * w + c] * l + values[std::size_t(o) * w + c] * (1.0f - l);
}

void ProcessGradientMapSolid(const PixelPlane& source, PixelPlane& destination, const RectRegion& region,
                             const GradientMapSolidParams& params, ProgressData* progress)
{
    MapLayout layout;
    if (!GetMapLayout(source, layout))
        return;
    // The 34 units are spent as 3 for each table, 25 for the strips and 3 at the end.
    if (!StartProgress(progress, 34))
        return;
    const IRect bounds = region.bounds().intersected(source.rect());
    if (bounds.isEmpty())
        return;
    if (layout.model == MapModel::Indexed) {
        MapRegionStrips(source, destination, region, layout, StoreRounding::Truncate, false, progress, 34, nullptr);
        return;
    }
    // Gray also needs three components, since its stops start as RGB and are reduced only in
    // convertStops.
    const int ncomp = layout.model == MapModel::CMYK ? 4 : 3;

    StopTable colours;
    {
        std::vector<float> v, p;
        for (const GradientPoint& stop : params.Gradient.points) {
            if (!stop.colorEnabled)
                continue;
            const QColor q = stop.color.ToQColor(CMM::cProfile::ptr_t());
            v.push_back(float(q.redF()));
            v.push_back(float(q.greenF()));
            v.push_back(float(q.blueF()));
            // Placeholder for black, so that each stop fills ncomp values; convertStops overwrites
            // all four.
            if (ncomp == 4)
                v.push_back(0.0f);
            p.push_back(stop.position);
        }
        colours.merge(ncomp, v, p);
    }
    if (!StepProgress(progress, 3))
        return;
    StopTable opacities;
    {
        std::vector<float> v, p;
        for (const GradientPoint& stop : params.Gradient.points) {
            if (!stop.opacityEnabled)
                continue;
            v.push_back(float(stop.opacity) * 0.01f);
            p.push_back(stop.position);
        }
        opacities.merge(1, v, p);
    }
    if (!StepProgress(progress, 3))
        return;
    if (colours.count == 0) {
        // Nothing to map to: the pixels stay as they are.
        MapRegionStrips(source, destination, region, layout, StoreRounding::Truncate, false, progress, 25, nullptr);
        return;
    }
    // A failed conversion returns before anything is written to the destination.
    if (!convertStops(layout.model, colours))
        return;

    const MapModel model = layout.model;
    const int colors = layout.colors;
    // A Smoothness of 100 gives h = 0.5, an equal blend of the straight and the eased curve.
    const float h = params.Smoothness / 200.0f;
    const bool scaleAlpha = params.UseAlpha && layout.hasAlpha && opacities.count > 0;
    auto map = [&](float* px, std::size_t count) {
        // Each pixel holds its colour components followed by one alpha slot.
        const int stride = colors + 1;
        float colour[4] = {};
        for (std::size_t p = 0; p < count; ++p, px += stride) {
            // The key is taken before the components are overwritten, and the opacity lookup below
            // reuses it.
            float key = 0.0f;
            switch (model) {
            case MapModel::Gray: key = px[0]; break;
            case MapModel::CMYK:
                key = Clamp01(Luminance(1.0f - px[0], 1.0f - px[1], 1.0f - px[2]) * (1.0f - px[3]));
                break;
            case MapModel::Lab: key = px[0]; break;
            default: key = Luminance(px[0], px[1], px[2]); break;
            }
            colours.evaluate(key, h, colour);
            if (model == MapModel::Gray)
                px[0] = colour[0];
            else
                for (int c = 0; c < colors; ++c)
                    px[c] = colour[c];
            if (scaleAlpha) {
                float opacity = 1.0f;
                opacities.evaluate(key, h, &opacity);
                // The gradient scales the existing alpha instead of replacing it: alpha 0.8 at
                // opacity 0.5 becomes 0.4.
                px[colors] = px[colors] * opacity;
            }
        }
    };
    if (!MapRegionStrips(source, destination, region, layout, StoreRounding::Truncate, scaleAlpha, progress, 25, map))
        return;
    StepProgress(progress, 3);
}

} // namespace Ilvex::Document
