/*
 * Applies exposure to one gray channel or to three RGB channels of a plane, tile by tile.
 * ProcessRegion picks the channel list, dispatchType the sample type and its full scale, and
 * runKernel checks both planes and walks the region. The curve's constants are worked out once per
 * call and handed down unchanged, so a result depends on its own input sample alone. That is what
 * lets runKernel replace the per-sample function by a table for integer planes.
 */
#include "document/adjust/kernels/ExposureKernel.h"

#include "datastorage/base/channel/ProcessingSamples.h"
#include "document/adjust/kernels/AdjustRegionWalk.h"

#include <cmath>
#include <type_traits>

namespace Ilvex::Document {

namespace {

// [0, 1]; NaN gives 0, like the integer conversions of the library.
inline float clamp01(float v)
{
    return DataStorage::clampScaled(v, 1.0f);
}

// N is deduced from the id array, so one body serves Gray (1) and RGB (3). If either plane lacks
// the channels in type T, or their sizes differ, nothing is written.
template <class T, int N>
void runKernel(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
               const ChannelId (&ids)[N], const tExposureKernel::Constants& c, const RectRegion& region,
               DataStorage::ProgressData* progress, tExposureKernel::Table table)
{
    if (!AdjustKernels::HasChannels<T>(source, ids) || !AdjustKernels::HasChannels<T>(destination, ids)
        || source.size() != destination.size())
        return;

    // Integer samples may take their results from a table of every input
    // value, filled by the per-sample function itself.
    constexpr bool integer = std::is_integral_v<T>;
    // 256 for 8-bit and 65536 for 16-bit samples; 0 for float and double, which cannot index a
    // table.
    constexpr int entries = integer ? (1 << (8 * sizeof(T))) : 0;
    std::vector<T> lut;
    if constexpr (integer) {
        bool use = table == tExposureKernel::Table::Always;
        if (table == tExposureKernel::Table::Auto) {
            double area = 0.0;
            for (const IRect& r : region)
                area += double(r.width()) * double(r.height());
            // The table must be read at least four times per entry to be chosen. For 8-bit RGB the
            // limit is 3 * area >= 1024, so 342 pixels; for 16-bit RGB 3 * area >= 262144, so
            // 87382 pixels. The area is summed in double, which keeps large regions from
            // overflowing an int, and counts the rectangles before any clipping to the plane.
            use = area * N >= 4.0 * entries;
        }
        if (use) {
            // There is an entry for every value of T, so the lookup below needs no range check.
            lut.resize(size_t(entries));
            for (int v = 0; v < entries; ++v)
                lut[size_t(v)] = tExposureKernel::Sample(c, T(v));
        }
    }

    AdjustKernels::ChannelCursors<T, N> cur(source, destination, ids);
    AdjustKernels::WalkRegion(region, destination.size(), progress, [&](const AdjustKernels::TileSpan& span) {
        cur.switchTo(span.tile);
        if constexpr (integer) {
            if (!lut.empty()) {
                const T* t = lut.data();
                AdjustKernels::ForEachSample(span, [&](int i) {
                    for (int k = 0; k < N; ++k)
                        cur.out[k][i] = t[cur.in[k][i]];
                });
                // Leaves the lambda for this span only; the walk goes on with the next one.
                return;
            }
        }
        {
            AdjustKernels::ForEachSample(span, [&](int i) {
                for (int k = 0; k < N; ++k)
                    cur.out[k][i] = tExposureKernel::Sample(c, cur.in[k][i]);
            });
        }
    });
}

template <int N>
void dispatchType(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                  const ChannelId (&ids)[N], const ExposureValues& values, const RectRegion& region,
                  DataStorage::ProgressData* progress, tExposureKernel::Table table)
{
    // The first channel's type decides for all; HasChannels in runKernel then tests the whole list
    // against it. Float and double use a full scale of 1, and other types leave the destination
    // unchanged.
    switch (source.channelType(ids[0])) {
    case DataStorage::ChannelType_UInt8:
        runKernel<std::uint8_t>(source, destination, ids, tExposureKernel::MakeConstants(values, 255.0f), region,
                                progress, table);
        break;
    case DataStorage::ChannelType_UInt16:
        runKernel<std::uint16_t>(source, destination, ids, tExposureKernel::MakeConstants(values, 65535.0f),
                                 region, progress, table);
        break;
    case DataStorage::ChannelType_Float:
        runKernel<float>(source, destination, ids, tExposureKernel::MakeConstants(values, 1.0f), region, progress,
                         table);
        break;
    case DataStorage::ChannelType_Double:
        runKernel<double>(source, destination, ids, tExposureKernel::MakeConstants(values, 1.0f), region,
                          progress, table);
        break;
    default:
        break;
    }
}

} // namespace

tExposureKernel::Constants tExposureKernel::MakeConstants(const ExposureValues& values, float M)
{
    Constants c;
    c.M = M;
    c.exposition = values.exposition;
    c.offset = values.offset;
    c.gamma = values.gamma;
    // The curve is built from the offset's magnitude; its sign only selects the direction in
    // Curve.
    const float o = std::fabs(values.offset);
    c.m = std::exp(0.31f * values.exposition);
    const float twoO = 2.0f * o;
    c.A = (twoO * 1.033f + (1.0f - twoO) * 1.16f) * std::sqrt(o);
    c.B = o * 0.5f * 1.136f;
    c.K = (1.0f - c.B) * std::pow(twoO, 0.33333334f) * 1.2f;
    // D and E shape the parabola A + D x + E x^2 so that it meets the line x + B at x = K in value
    // (K + B) and in slope (D + 2 E K = 1). With offset 0, K is 0 and both divisions give NaN, but
    // Curve then never reaches the branches that use D or E.
    c.D = ((c.B + c.K) - c.A) * 2.0f / c.K + -1.0f;
    c.E = (1.0f - c.D) / (c.K + c.K);
    c.invGamma = 1.0f / values.gamma;
    return c;
}

float tExposureKernel::Curve(const Constants& c, float x)
{
    float y;
    // Offset 0 takes the inverse side with A = B = K = 0: x <= 0 gives 0 and a larger x passes
    // through unchanged.
    if (c.offset > 0.0f) {
        y = x < c.K ? (c.D * x + (c.E * x) * x) + c.A : x + c.B;
    } else if (x <= c.A) {
        y = 0.0f;
    } else if (x < c.K + c.B) {
        // Solves A + D y + E y^2 = x for y, undoing the parabola; the range ends at K + B because
        // that is the parabola's value at K.
        const float q = c.D * c.D + (c.E * -4.0f) * (c.A - x);
        y = q < 0.0f ? 0.0f : (std::sqrt(q) - c.D) / (c.E + c.E);
    } else {
        y = x - c.B;
    }
    // Clamping first keeps negative values and NaN out of pow, where a negative base with a
    // fractional exponent would give NaN.
    const float z = std::pow(clamp01(y), c.invGamma);
    return DataStorage::clampScaled(clamp01(z) * c.M, c.M);
}

std::uint8_t tExposureKernel::Sample(const Constants& c, std::uint8_t s)
{
    return std::uint8_t(DataStorage::truncToInt32(Curve(c, (float(s) / c.M) * c.m)));
}

std::uint16_t tExposureKernel::Sample(const Constants& c, std::uint16_t s)
{
    return std::uint16_t(DataStorage::truncToInt32(Curve(c, (float(s) / c.M) * c.m)));
}

float tExposureKernel::Sample(const Constants& c, float s)
{
    return Curve(c, (s / c.M) * c.m);
}

double tExposureKernel::Sample(const Constants& c, double s)
{
    // Scaling is done in double, but the curve runs in float, so results carry single precision
    // only.
    return double(Curve(c, float((s / double(c.M)) * double(c.m))));
}

void tExposureKernel::ProcessRegion(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                                    std::uint32_t channels, const ExposureValues& values,
                                    const RectRegion& region, DataStorage::ProgressData* progress, Table table)
{
    // The mask must match exactly: one more bit, such as Alpha's, and neither branch runs.
    if (channels == channelBit(ChannelId_Gray)) {
        static constexpr ChannelId gray[1] = {ChannelId_Gray};
        dispatchType(source, destination, gray, values, region, progress, table);
    } else if (channels == (channelBit(ChannelId_Red) | channelBit(ChannelId_Green) | channelBit(ChannelId_Blue))) {
        static constexpr ChannelId rgb[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
        dispatchType(source, destination, rgb, values, region, progress, table);
    }
}

} // namespace Ilvex::Document
