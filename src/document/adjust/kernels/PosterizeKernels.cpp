/*
 * Reduces samples to evenly spaced levels, one rectangle of one channel per call. PosterizeRect
 * picks the sample type from the destination channel and hands over to walk, which moves a read
 * and a write cursor over the tiles together. Integer samples come from the caller's table if it
 * isn't empty and are otherwise computed; float samples are computed regardless. Both ways rest on
 * level, so table and direct results agree. The table has to be built by PosterizeTable for the
 * same sample type and level count before the walk.
 */
#include "document/adjust/kernels/PosterizeKernels.h"

#include "document/adjust/kernels/TileWalk.h"

#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cmath>

namespace Ilvex::Document::AdjustKernels {

namespace {

using DataStorage::DataChannel;

// y, the output as a fraction of full scale, for a normalised sample s.
inline float level(float s, int levels)
{
    const float n = float(levels);
    const float in = 255.0f / n;
    const float out = 255.0f / (n - 1.0f);
    // The 0.001 puts a sample lying exactly on a boundary into the lower level. With 5 levels, in
    // is 51 and out is 63.75: 8-bit 51 gives 0.999, so k is 0, while 52 gives about 1.019, so k is
    // 1 and the result is 63.75, rounded to 64.
    const float v = (s * 255.0f) / in - 0.001f;
    // Truncated toward zero. Held below 2^23 first, so that the conversion
    // to int cannot overflow for a float sample far above 1: any k from
    // N - 1 on gives y >= 1, which every caller clamps to full scale alike.
    float m = v > 0.0f ? v : 0.0f;
    m = m < 8388608.0f ? m : 8388608.0f;
    const float k = float(std::int32_t(m));
    return k * out / 255.0f;
}

inline float posterizeFloat(float x, int levels)
{
    float y = level(x, levels);
    y = y < 0.0f ? 0.0f : y;
    return y > 1.0f ? 1.0f : y;
}

template <class T>
inline T toInteger(float y, float full)
{
    if (y < 0.0f)
        return T(0);
    if (y > 1.0f)
        return T(full);
    float v = y * full;
    v = std::trunc(v < 0.0f ? v - 0.5f : v + 0.5f);
    return T(std::min(std::max(v, 0.0f), full));
}

template <class T>
bool walk(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, const IRect& rect, ChannelId id,
          int levels, const std::vector<std::uint16_t>& table, DataStorage::ProgressData* progress)
{
    DataChannel* out = destination.channelForWrite(id);
    const DataChannel* in = &source == &destination ? out : source.channel(id);
    // A channel absent from either plane isn't an error: nothing is written and the result is true
    // unless the run was cancelled.
    if (!out || !in)
        return !DataStorage::isCancelled(progress);
    DataChannel::TileReadOnly r(*in);
    DataChannel::TileReadWrite w(*out);
    const bool lookUp = !table.empty();
    return WalkTiles(rect, destination.size(), progress, [&](const TileSpan& span) {
        r.switchTo(span.tile);
        w.switchTo(span.tile);
        const T* s = r.dataAs<T>();
        T* d = w.dataAs<T>();
        if constexpr (std::is_same_v<T, float>) {
            ForEachSample(span, [&](int i) { d[i] = posterizeFloat(s[i], levels); });
        } else if (lookUp) {
            // The sample itself is the index, so a 16-bit walk needs the 65536-entry table.
            const std::uint16_t* t = table.data();
            ForEachSample(span, [&](int i) { d[i] = T(t[s[i]]); });
        } else {
            ForEachSample(span, [&](int i) { d[i] = PosterizeSample(s[i], levels); });
        }
    });
}

} // namespace

std::uint8_t PosterizeSample(std::uint8_t x, int levels)
{
    return toInteger<std::uint8_t>(level(float(x) * 0.003921569f, levels), 255.0f);
}

std::uint16_t PosterizeSample(std::uint16_t x, int levels)
{
    return toInteger<std::uint16_t>(level(float(x) * 1.5259022e-05f, levels), 65535.0f);
}

float PosterizeSample(float x, int levels)
{
    return posterizeFloat(x, levels);
}

std::vector<std::uint16_t> PosterizeTable(DataStorage::ChannelType type, int levels)
{
    std::vector<std::uint16_t> table;
    if (type == DataStorage::ChannelType_UInt8) {
        table.resize(256);
        // The counter is an int because an 8-bit one would wrap to 0 before reaching 256.
        for (int x = 0; x < 256; ++x)
            table[size_t(x)] = PosterizeSample(std::uint8_t(x), levels);
    } else if (type == DataStorage::ChannelType_UInt16) {
        table.resize(65536);
        for (int x = 0; x < 65536; ++x)
            table[size_t(x)] = PosterizeSample(std::uint16_t(x), levels);
    }
    return table;
}

bool PosterizeRect(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination, const IRect& rect,
                   ChannelId id, int levels, const std::vector<std::uint16_t>& table,
                   DataStorage::ProgressData* progress)
{
    return ForSampleType(destination.channelType(id), true,
                         [&]<class T>() { return walk<T>(source, destination, rect, id, levels, table, progress); });
}

} // namespace Ilvex::Document::AdjustKernels
