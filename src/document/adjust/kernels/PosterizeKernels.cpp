#include "document/adjust/kernels/PosterizeKernels.h"

#include "document/adjust/kernels/TileWalk.h"

#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex::Document::AdjustKernels {

namespace {

using DataStorage::DataChannel;

// y, the output as a fraction of full scale, for a normalised sample s.
inline float level(float s, int levels)
{
    const float n = float(levels);
    const float in = 255.0f / n;
    const float out = 255.0f / (n - 1.0f);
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

// Samples first .. last - 1 of s into d (d may be s). Four at a time with
// SSE2 where the compiler offers it: the same operations in the same order
// as posterizeFloat, so the same results (maxps and minps pick as the
// comparisons there do, a NaN v included).
void posterizeFloatRun(const float* s, float* d, int first, int last, int levels)
{
    int i = first;
#if defined(__SSE2__)
    const float n = float(levels);
    const __m128 in = _mm_set1_ps(255.0f / n), out = _mm_set1_ps(255.0f / (n - 1.0f));
    const __m128 full = _mm_set1_ps(255.0f), bias = _mm_set1_ps(0.001f), zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f), cap = _mm_set1_ps(8388608.0f);
    for (; i + 4 <= last; i += 4) {
        const __m128 v = _mm_sub_ps(_mm_div_ps(_mm_mul_ps(_mm_loadu_ps(s + i), full), in), bias);
        const __m128 m = _mm_min_ps(_mm_max_ps(v, zero), cap);
        const __m128 k = _mm_cvtepi32_ps(_mm_cvttps_epi32(m));
        // k * out / 255 is never negative nor NaN: max and min act as the
        // scalar clamps.
        const __m128 y = _mm_div_ps(_mm_mul_ps(k, out), full);
        _mm_storeu_ps(d + i, _mm_min_ps(_mm_max_ps(y, zero), one));
    }
#endif
    for (; i < last; ++i)
        d[i] = posterizeFloat(s[i], levels);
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
            if (span.wholeRows()) {
                posterizeFloatRun(s, d, span.part.top * DataStorage::TileSize, span.part.bottom * DataStorage::TileSize,
                                  levels);
            } else {
                for (int y = span.part.top; y < span.part.bottom; ++y)
                    posterizeFloatRun(s, d, y * DataStorage::TileSize + span.part.left,
                                      y * DataStorage::TileSize + span.part.right, levels);
            }
        } else if (lookUp) {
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
