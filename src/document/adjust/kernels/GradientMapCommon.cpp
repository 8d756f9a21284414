/*
 * Carries pixels between a plane and a mapping function that works on interleaved unit floats.
 * GetMapLayout describes the plane, and MapRegionStrips uses that layout to choose the sample type
 * for walk, which reads, converts, maps, converts back and writes one strip at a time. The
 * layout's format is used for reading the source and for writing the destination, so both planes
 * have to suit it. The progress helpers double as the cancel test, and their false result travels
 * up to the caller.
 */
#include "document/adjust/kernels/GradientMapCommon.h"

#include "datastorage/base/RectRegion.h"
#include "datastorage/base/jobs/Progress.h"
#include "datastorage/plane/PixelPlane.h"
#include "datastorage/plane/PlaneAccess.h"

#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace Ilvex::Document {

using namespace Ilvex::DataStorage;

namespace {

// Samples held by one strip at most (rows of at least one): its float
// copy stays in the second-level cache.
constexpr std::size_t kStripSamples = std::size_t(1) << 18;

template <class T>
float toUnit(T s)
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return float(s) / 255.0f;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return float(s) / 65535.0f;
    else
        return s;
}

// Clamping comes first, so the scaled value fits T and NaN is stored as 0. For 8-bit, 0.5 scales
// to 127.5 and is stored as 128 with HalfAwayFromZero, as 127 with Truncate.
template <class T>
T fromUnit(float v, StoreRounding rounding)
{
    const float c = Clamp01(v);
    if constexpr (std::is_same_v<T, float>) {
        return c;
    } else {
        constexpr float full = std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
        const float scaled = c * full;
        return T(rounding == StoreRounding::HalfAwayFromZero ? RoundToInt(scaled) : int(scaled));
    }
}

template <class T>
bool walk(const PixelPlane& source, PixelPlane& destination, const RectRegion& region, const MapLayout& layout,
          StoreRounding rounding, bool mapsAlpha, ProgressData* progress, int progressUnits,
          const std::function<void(float*, std::size_t)>& map)
{
    // Nothing left inside the source counts as finished, not as cancelled.
    const IRect bounds = region.bounds().intersected(source.rect());
    if (bounds.isEmpty())
        return true;
    const std::size_t width = std::size_t(bounds.width());
    const std::size_t perRow = width * std::size_t(layout.samples);
    // With 4000 pixels of 4 samples a row has 16000 samples, so a strip gets 262144 / 16000 = 16
    // rows. A row longer than the limit gives 0, which the clamp raises to 1.
    const int stripRows = int(std::clamp<std::size_t>(kStripSamples / std::max<std::size_t>(perRow, 1), 1,
                                                      std::size_t(bounds.height())));
    // Rounds up: 100 rows in strips of 16 make 7 strips, the last holding 4 rows.
    const int strips = (bounds.height() + stripRows - 1) / stripRows;
    std::vector<T> samples;
    std::vector<float> values;
    int unitsGiven = 0;
    for (int s = 0; s < strips; ++s) {
        const int top = bounds.top + s * stripRows;
        const IRect strip(bounds.left, top, bounds.right, std::min(bounds.bottom, top + stripRows));
        const std::size_t pixels = width * std::size_t(strip.height());
        const std::size_t count = pixels * std::size_t(layout.samples);
        samples.resize(count);
        // The offsets computed below rely on the strip being packed, with perRow samples from one
        // row to the next.
        tGetData(source, strip, samples.data(), 0, layout.format);
        if (map) {
            const int in = layout.samples, out = layout.colors + 1;
            values.resize(pixels * std::size_t(out));
            // The map always sees colour plus alpha (1 without Alpha).
            if (layout.hasAlpha) {
                for (std::size_t i = 0; i < count; ++i)
                    values[i] = toUnit(samples[i]);
            } else {
                // Each pixel grows by one float here, so source and target positions use different
                // strides, in and out.
                for (std::size_t p = 0; p < pixels; ++p) {
                    for (int c = 0; c < in; ++c)
                        values[p * std::size_t(out) + std::size_t(c)] =
                            toUnit(samples[p * std::size_t(in) + std::size_t(c)]);
                    values[p * std::size_t(out) + std::size_t(in)] = 1.0f;
                }
            }
            map(values.data(), pixels);
            // When the map's alpha is not wanted, only the colour samples are overwritten. Alpha
            // in samples then keeps the exact value that was read, with no trip through float and
            // clamping.
            if (layout.hasAlpha && mapsAlpha) {
                for (std::size_t i = 0; i < count; ++i)
                    samples[i] = fromUnit<T>(values[i], rounding);
            } else {
                const int stored = layout.colors;
                for (std::size_t p = 0; p < pixels; ++p)
                    for (int c = 0; c < stored; ++c)
                        samples[p * std::size_t(in) + std::size_t(c)] =
                            fromUnit<T>(values[p * std::size_t(out) + std::size_t(c)], rounding);
            }
        } else if (&source == &destination) {
            // Without a map, writing a plane onto itself would change nothing.
            continue;
        }
        // The stride is a full strip row in bytes, even for a narrower part, because part rows lie
        // inside strip rows. With 100 pixels of 4 samples per row, a part 2 rows down and 10
        // pixels in starts at 2 * 400 + 40 = 840.
        const unsigned stride = unsigned(perRow * sizeof(T));
        for (const IRect& r : region) {
            const IRect part = r.intersected(strip);
            if (part.isEmpty())
                continue;
            const std::size_t offset = std::size_t(part.top - strip.top) * perRow
                                       + std::size_t(part.left - strip.left) * std::size_t(layout.samples);
            tSetData(destination, part, samples.data() + offset, stride, layout.format);
        }
        // Taking the difference of running totals makes the steps add up to progressUnits despite
        // integer division: 35 units over 3 strips give 11, 12 and 12. A strip may get 0 units,
        // but the cancel flag is still tested.
        const int units = progressUnits * (s + 1) / strips - unitsGiven;
        unitsGiven += units;
        if (!StepProgress(progress, units))
            return false;
    }
    return true;
}

} // namespace

// The layout is written only after the type and colour tests pass, so a false result leaves it as
// it was. The colour mask must match a model exactly.
bool GetMapLayout(const PixelPlane& plane, MapLayout& layout)
{
    const ChannelType type = plane.channelType(ChannelId_None);
    if (type != ChannelType_UInt8 && type != ChannelType_UInt16 && type != ChannelType_Float)
        return false;
    const std::uint32_t color = plane.channelMask(ColorChannelsMask);
    switch (color) {
    case 0x2: layout.model = MapModel::Gray; break;
    case 0x1c: layout.model = MapModel::RGB; break;
    case 0x1e0: layout.model = MapModel::CMYK; break;
    case 0xe00: layout.model = MapModel::Lab; break;
    case 0x1000: layout.model = MapModel::Indexed; break;
    default: return false;
    }
    layout.hasAlpha = plane.hasChannel(ChannelId_Alpha);
    const std::uint32_t mask = color | (layout.hasAlpha ? channelBit(ChannelId_Alpha) : 0u);
    layout.type = type;
    layout.format = PixelFormat(mask, type);
    // Each channel is one mask bit: 0x1c gives 3 colours, and with Alpha 4 samples.
    layout.colors = __builtin_popcount(color);
    layout.samples = __builtin_popcount(mask);
    return true;
}

// The type comes from the layout, not from the planes. An unhandled type writes nothing and
// returns true, since false means cancelled.
bool MapRegionStrips(const PixelPlane& source, PixelPlane& destination, const RectRegion& region,
                     const MapLayout& layout, StoreRounding rounding, bool mapsAlpha, ProgressData* progress,
                     int progressUnits, const std::function<void(float*, std::size_t)>& map)
{
    switch (layout.type) {
    case ChannelType_UInt8:
        return walk<std::uint8_t>(source, destination, region, layout, rounding, mapsAlpha, progress, progressUnits, map);
    case ChannelType_UInt16:
        return walk<std::uint16_t>(source, destination, region, layout, rounding, mapsAlpha, progress, progressUnits, map);
    case ChannelType_Float:
        return walk<float>(source, destination, region, layout, rounding, mapsAlpha, progress, progressUnits, map);
    default:
        return true;
    }
}

bool StartProgress(ProgressData* progress, int total)
{
    if (!progress)
        return true;
    if (progress->cancel.load())
        return false;
    // Total and done change under one lock, so a reader that takes the mutex cannot see a new
    // total with an old count.
    QMutexLocker lock(&progress->mutex);
    progress->total = total;
    progress->done = 0;
    return true;
}

bool StepProgress(ProgressData* progress, int n)
{
    if (!progress)
        return true;
    if (progress->cancel.load())
        return false;
    // With n = 0 the call is just a test of the cancel flag.
    if (n > 0)
        progress->step(n);
    return true;
}

} // namespace Ilvex::Document
