#include "datastorage/base/channel/SampleConvert.h"

#include "datastorage/base/Logging.h"
#include "datastorage/base/channel/ProcessingSamples.h"
#include "datastorage/base/channel/SampleConvertRows.h"
#include "datastorage/base/SimdLevel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

namespace Ilvex::DataStorage {

namespace {

// Stored reciprocals of full scale (the float ones are kRecip255 and
// kRecip65535). Integer-to-floating conversions multiply by these and never
// divide, so every path gives the same bits.
constexpr double D255 = 1.0 / 255.0;
constexpr double D65535 = 1.0 / 65535.0;

// Samples may sit at any byte address (interleaved pixels, odd steps), so
// scalar code reads and writes them through memcpy, which compiles to a
// plain move.
template <typename T>
inline T loadSample(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
inline void storeSample(char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// The double form of truncToInt32 (the float form and the scalar float rule,
// floatToU8Scalar / floatToU16Scalar, are shared with the pixel kernels):
// NaN, infinities and values beyond the int32 range give INT32_MIN.
inline int32_t truncToInt32(double x)
{
    return _mm_cvttsd_si32(_mm_set_sd(x));
}

// The scalar float rule in double precision: scale, clamp to 0..full scale
// (NaN to 0), add 0.5, truncate. Saturates like the float forms.
template <int Scale>
inline int32_t doubleToInt(double x)
{
    const double s = x * double(Scale);
    const double c = s > 0.0 ? (s < double(Scale) ? s : double(Scale)) : 0.0;
    return truncToInt32(c + 0.5);
}

inline float narrowToFloat(double x)
{
    // cvtsd2ss: nearest float, infinity beyond the float range (a C++ cast
    // would leave that undefined).
    return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(x)));
}

// The per-sample formula of every ordered pair of different built-in types.
// Conversions from floating point to the unsigned types saturate.
template <typename Dst, typename Src>
inline Dst convertSample(Src v)
{
    if constexpr (std::is_same_v<Src, uint8_t>) {
        if constexpr (std::is_same_v<Dst, uint16_t>)
            return uint16_t(v * 257);
        else if constexpr (std::is_same_v<Dst, float>)
            return float(v) * kRecip255;
        else
            return double(v) * D255;
    } else if constexpr (std::is_same_v<Src, uint16_t>) {
        if constexpr (std::is_same_v<Dst, uint8_t>)
            return uint8_t((unsigned(v) + 127) / 257);
        else if constexpr (std::is_same_v<Dst, float>)
            return float(v) * kRecip65535;
        else
            return double(v) * D65535;
    } else if constexpr (std::is_same_v<Src, float>) {
        if constexpr (std::is_same_v<Dst, uint8_t>)
            return floatToU8Scalar(v);
        else if constexpr (std::is_same_v<Dst, uint16_t>)
            return floatToU16Scalar(v);
        else
            return double(v);
    } else {
        static_assert(std::is_same_v<Src, double>);
        if constexpr (std::is_same_v<Dst, uint8_t>)
            return uint8_t(doubleToInt<255>(v));
        else if constexpr (std::is_same_v<Dst, uint16_t>)
            return uint16_t(doubleToInt<65535>(v));
        else
            return narrowToFloat(v);
    }
}

// ---- vector bodies --------------------------------------------------------

template <bool Aligned>
inline __m128i loadI(const void* p)
{
    if constexpr (Aligned)
        return _mm_load_si128(static_cast<const __m128i*>(p));
    else
        return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

template <bool Aligned>
inline __m128 loadF(const float* p)
{
    if constexpr (Aligned)
        return _mm_load_ps(p);
    else
        return _mm_loadu_ps(p);
}

// Aligned destinations are written with streaming stores so that large
// conversions do not evict the caches.
template <bool Aligned>
inline void storeI(void* p, __m128i v)
{
    if constexpr (Aligned)
        _mm_stream_si128(static_cast<__m128i*>(p), v);
    else
        _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

template <bool Aligned>
inline void storeF(float* p, __m128 v)
{
    if constexpr (Aligned)
        _mm_stream_ps(p, v);
    else
        _mm_storeu_ps(p, v);
}

// Four int32 lanes -> their low 16 bits, sign-extended, so that a following
// signed pack keeps exactly those bits (SSE2 has no unsigned 32->16 pack).
inline __m128i low16Bits(__m128i v)
{
    return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
}

// Each kernel converts 16 samples per step.
struct U8ToU16 {
    using Dst = uint16_t;
    using Src = uint8_t;
    template <bool A>
    static void step(Dst* d, const Src* s)
    {
        const __m128i v = loadI<A>(s);
        // Byte interleaved with itself: v * 257.
        storeI<A>(d, _mm_unpacklo_epi8(v, v));
        storeI<A>(d + 8, _mm_unpackhi_epi8(v, v));
    }
};

struct U8ToFloat {
    using Dst = float;
    using Src = uint8_t;
    template <bool A>
    static void step(Dst* d, const Src* s)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128 scale = _mm_set1_ps(kRecip255);
        const __m128i v = loadI<A>(s);
        const __m128i lo = _mm_unpacklo_epi8(v, zero);
        const __m128i hi = _mm_unpackhi_epi8(v, zero);
        storeF<A>(d, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), scale));
        storeF<A>(d + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), scale));
        storeF<A>(d + 8, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), scale));
        storeF<A>(d + 12, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), scale));
    }
};

struct U16ToU8 {
    using Dst = uint8_t;
    using Src = uint16_t;
    static __m128i reduce(__m128i v) { return u16ToU8Lanes(v); }
    template <bool A>
    static void step(Dst* d, const Src* s)
    {
        const __m128i a = reduce(loadI<A>(s));
        const __m128i b = reduce(loadI<A>(s + 8));
        storeI<A>(d, _mm_packus_epi16(a, b)); // values <= 255: the pack never saturates
    }
};

struct U16ToFloat {
    using Dst = float;
    using Src = uint16_t;
    template <bool A>
    static void step(Dst* d, const Src* s)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128 scale = _mm_set1_ps(kRecip65535);
        const __m128i a = loadI<A>(s);
        const __m128i b = loadI<A>(s + 8);
        storeF<A>(d, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a, zero)), scale));
        storeF<A>(d + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(a, zero)), scale));
        storeF<A>(d + 8, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(b, zero)), scale));
        storeF<A>(d + 12, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(b, zero)), scale));
    }
};

// Float to integer, vector form: scale in single precision, clamp to
// 0..full scale (NaN to 0), round to nearest with ties to even (cvtps2dq
// under the default rounding mode). The clamped lanes fit the packs.
template <int Full>
inline __m128i scaledRounded(__m128 x)
{
    const __m128 full = _mm_set1_ps(float(Full));
    return _mm_cvtps_epi32(clampScaled(_mm_mul_ps(x, full), full));
}

struct FloatToU8 {
    using Dst = uint8_t;
    using Src = float;
    template <bool A>
    static void step(Dst* d, const Src* s)
    {
        const __m128i i0 = scaledRounded<255>(loadF<A>(s));
        const __m128i i1 = scaledRounded<255>(loadF<A>(s + 4));
        const __m128i i2 = scaledRounded<255>(loadF<A>(s + 8));
        const __m128i i3 = scaledRounded<255>(loadF<A>(s + 12));
        storeI<A>(d, _mm_packus_epi16(_mm_packs_epi32(i0, i1), _mm_packs_epi32(i2, i3)));
    }
};

struct FloatToU16 {
    using Dst = uint16_t;
    using Src = float;
    template <bool A>
    static void step(Dst* d, const Src* s)
    {
        const __m128i i0 = scaledRounded<65535>(loadF<A>(s));
        const __m128i i1 = scaledRounded<65535>(loadF<A>(s + 4));
        const __m128i i2 = scaledRounded<65535>(loadF<A>(s + 8));
        const __m128i i3 = scaledRounded<65535>(loadF<A>(s + 12));
        storeI<A>(d, _mm_packs_epi32(low16Bits(i0), low16Bits(i1)));
        storeI<A>(d + 8, _mm_packs_epi32(low16Bits(i2), low16Bits(i3)));
    }
};

template <typename Dst, typename Src>
struct VectorKernel {
    static constexpr bool exists = false;
};
template <typename K>
struct ExistingKernel : K {
    static constexpr bool exists = true;
};
template <>
struct VectorKernel<uint16_t, uint8_t> : ExistingKernel<U8ToU16> {};
template <>
struct VectorKernel<float, uint8_t> : ExistingKernel<U8ToFloat> {};
template <>
struct VectorKernel<uint8_t, uint16_t> : ExistingKernel<U16ToU8> {};
template <>
struct VectorKernel<float, uint16_t> : ExistingKernel<U16ToFloat> {};
template <>
struct VectorKernel<uint8_t, float> : ExistingKernel<FloatToU8> {};
template <>
struct VectorKernel<uint16_t, float> : ExistingKernel<FloatToU16> {};

// The vector share of one run, without the closing fence; `streamed` is set
// when streaming stores were issued, so the caller can fence once at the end.
template <typename K>
int vectorRun(int count, typename K::Dst* dst, const typename K::Src* src, bool& streamed)
{
    if (count < 16)
        return 0;
    const int n = count & ~15;
    if (allAligned16(dst, src)) {
        streamed = true;
        for (int i = 0; i < n; i += 16)
            K::template step<true>(dst + i, src + i);
    } else {
        for (int i = 0; i < n; i += 16)
            K::template step<false>(dst + i, src + i);
    }
    return n;
}

// Streaming stores are weakly ordered: without the fence another thread that
// picks the data up after a plain release store could still read stale
// memory.
inline void fenceIf(bool streamed)
{
    if (streamed)
        _mm_sfence();
}

template <typename K>
int fencedVectorRun(int count, typename K::Dst* dst, const typename K::Src* src)
{
    bool streamed = false;
    const int n = vectorRun<K>(count, dst, src, streamed);
    fenceIf(streamed);
    return n;
}

// A run longer than INT_MAX samples is fed to the vector body in chunks that
// are multiples of 16, which splits it exactly as one call would.
constexpr int64_t MaxVectorChunk = int64_t(1) << 30;

// One run of `count` contiguous samples: the vector body takes the leading
// multiple of 16 when allowed, the scalar formula the rest.
template <typename Dst, typename Src>
void convertRun(char* dst, const char* src, int64_t count, bool useVector, bool& streamed)
{
    int64_t done = 0;
    if constexpr (VectorKernel<Dst, Src>::exists) {
        if (useVector) {
            while (count - done >= 16) {
                const int chunk = int(std::min(count - done, MaxVectorChunk));
                done += vectorRun<VectorKernel<Dst, Src>>(chunk, reinterpret_cast<Dst*>(dst) + done,
                                                          reinterpret_cast<const Src*>(src) + done, streamed);
            }
        }
    } else {
        (void)useVector;
        (void)streamed;
    }
    for (int64_t i = done; i < count; ++i)
        storeSample<Dst>(dst + i * ptrdiff_t(sizeof(Dst)),
                         convertSample<Dst, Src>(loadSample<Src>(src + i * ptrdiff_t(sizeof(Src)))));
}

// ---- same-type copies -----------------------------------------------------

template <typename T>
void copyStrided(char* dst, const char* src, int width, int height, int dstStep, int srcStep, int dstStride,
                 int srcStride)
{
    for (int y = 0; y < height; ++y) {
        char* d = dst + ptrdiff_t(y) * dstStride;
        const char* s = src + ptrdiff_t(y) * srcStride;
        for (int x = 0; x < width; ++x)
            storeSample<T>(d + ptrdiff_t(x) * dstStep, loadSample<T>(s + ptrdiff_t(x) * srcStep));
    }
}

void copyBlock(char* dst, const char* src, int size, int width, int height, int dstStep, int srcStep,
               int dstStride, int srcStride)
{
    const int64_t rowBytes = int64_t(width) * size;
    if (dstStep == size && srcStep == size) {
        if (height == 1 || (dstStride == srcStride && dstStride == rowBytes)) {
            std::memcpy(dst, src, size_t(rowBytes) * size_t(height));
        } else {
            for (int y = 0; y < height; ++y)
                std::memcpy(dst + ptrdiff_t(y) * dstStride, src + ptrdiff_t(y) * srcStride, size_t(rowBytes));
        }
        return;
    }
    switch (size) {
    case 1:
        return copyStrided<uint8_t>(dst, src, width, height, dstStep, srcStep, dstStride, srcStride);
    case 2:
        return copyStrided<uint16_t>(dst, src, width, height, dstStep, srcStep, dstStride, srcStride);
    case 4:
        return copyStrided<uint32_t>(dst, src, width, height, dstStep, srcStep, dstStride, srcStride);
    case 8:
        return copyStrided<uint64_t>(dst, src, width, height, dstStep, srcStep, dstStride, srcStride);
    default:
        for (int y = 0; y < height; ++y) {
            char* d = dst + ptrdiff_t(y) * dstStride;
            const char* s = src + ptrdiff_t(y) * srcStride;
            for (int x = 0; x < width; ++x)
                std::memcpy(d + ptrdiff_t(x) * dstStep, s + ptrdiff_t(x) * srcStep, size_t(size));
        }
    }
}

// ---- dispatch -------------------------------------------------------------

template <typename T>
struct TypeTag {
    using type = T;
};

// Calls f(TypeTag<T>) for a built-in type code; false for any other code.
template <typename F>
bool withBuiltinType(int type, F&& f)
{
    switch (type) {
    case ChannelType_UInt8:
        f(TypeTag<uint8_t>{});
        return true;
    case ChannelType_UInt16:
        f(TypeTag<uint16_t>{});
        return true;
    case ChannelType_Float:
        f(TypeTag<float>{});
        return true;
    case ChannelType_Double:
        f(TypeTag<double>{});
        return true;
    default:
        return false;
    }
}

// Same type on both sides (built-in or the same user type) is a plain copy.
bool isCopyPair(int dstType, int srcType)
{
    return dstType == srcType && (isBuiltinType(srcType) || srcType > 0);
}

bool isConvertPair(int dstType, int srcType)
{
    return dstType != srcType && isBuiltinType(dstType) && isBuiltinType(srcType);
}

bool rejectPair(int dstType, int srcType)
{
    qCCritical(lcDataStorage(), "can't convert memory for src type: %d, dst type: %d\n", srcType, dstType);
    return false;
}

void convertBuiltinRows(void* dst, const void* src, int dstType, int srcType, int width, int height, int dstStep,
                        int srcStep, int dstStride, int srcStride)
{
    withBuiltinType(srcType, [&](auto srcTag) {
        using Src = typename decltype(srcTag)::type;
        withBuiltinType(dstType, [&](auto dstTag) {
            using Dst = typename decltype(dstTag)::type;
            if constexpr (!std::is_same_v<Dst, Src>)
                convertRows<Dst, Src>(static_cast<Dst*>(dst), static_cast<const Src*>(src), width, height, dstStep,
                                      srcStep, dstStride, srcStride);
        });
    });
}

} // namespace

template <typename Dst, typename Src>
void convertRows(Dst* dst, const Src* src, int width, int height, int dstStep, int srcStep, int dstStride,
                 int srcStride)
{
    if (width <= 0 || height <= 0)
        return;
    char* d = reinterpret_cast<char*>(dst);
    const char* s = reinterpret_cast<const char*>(src);

    if (dstStep == int(sizeof(Dst)) && srcStep == int(sizeof(Src))) {
        const bool useVector = getSimdLevel() >= 1;
        bool streamed = false;
        const bool packed = dstStride == int64_t(width) * int64_t(sizeof(Dst))
            && srcStride == int64_t(width) * int64_t(sizeof(Src));
        if (packed) {
            convertRun<Dst, Src>(d, s, int64_t(width) * height, useVector, streamed);
        } else {
            for (int y = 0; y < height; ++y)
                convertRun<Dst, Src>(d + ptrdiff_t(y) * dstStride, s + ptrdiff_t(y) * srcStride, width, useVector,
                                     streamed);
        }
        fenceIf(streamed);
        return;
    }

    for (int y = 0; y < height; ++y) {
        char* dRow = d + ptrdiff_t(y) * dstStride;
        const char* sRow = s + ptrdiff_t(y) * srcStride;
        for (int x = 0; x < width; ++x)
            storeSample<Dst>(dRow + ptrdiff_t(x) * dstStep,
                             convertSample<Dst, Src>(loadSample<Src>(sRow + ptrdiff_t(x) * srcStep)));
    }
}

#define ILVEX_CONVERT_ROWS(Dst, Src)                                                                                  \
    template void convertRows<Dst, Src>(Dst*, const Src*, int, int, int, int, int, int);
ILVEX_CONVERT_ROWS(uint16_t, uint8_t)
ILVEX_CONVERT_ROWS(float, uint8_t)
ILVEX_CONVERT_ROWS(double, uint8_t)
ILVEX_CONVERT_ROWS(uint8_t, uint16_t)
ILVEX_CONVERT_ROWS(float, uint16_t)
ILVEX_CONVERT_ROWS(double, uint16_t)
ILVEX_CONVERT_ROWS(uint8_t, float)
ILVEX_CONVERT_ROWS(uint16_t, float)
ILVEX_CONVERT_ROWS(double, float)
ILVEX_CONVERT_ROWS(uint8_t, double)
ILVEX_CONVERT_ROWS(uint16_t, double)
ILVEX_CONVERT_ROWS(float, double)
#undef ILVEX_CONVERT_ROWS

int simdU8ToU16(int count, uint16_t* dst, const uint8_t* src)
{
    return fencedVectorRun<U8ToU16>(count, dst, src);
}

int simdU8ToFloat(int count, float* dst, const uint8_t* src)
{
    return fencedVectorRun<U8ToFloat>(count, dst, src);
}

int simdU16ToU8(int count, uint8_t* dst, const uint16_t* src)
{
    return fencedVectorRun<U16ToU8>(count, dst, src);
}

int simdU16ToFloat(int count, float* dst, const uint16_t* src)
{
    return fencedVectorRun<U16ToFloat>(count, dst, src);
}

int simdFloatToU8(int count, uint8_t* dst, const float* src)
{
    return fencedVectorRun<FloatToU8>(count, dst, src);
}

int simdFloatToU16(int count, uint16_t* dst, const float* src)
{
    return fencedVectorRun<FloatToU16>(count, dst, src);
}

bool convertSamples(void* dst, const void* src, ChannelType dstType, ChannelType srcType, int count)
{
    if (isCopyPair(dstType, srcType)) {
        if (count > 0)
            std::memcpy(dst, src, size_t(count) * size_t(elementSizeOf(srcType)));
        return true;
    }
    if (!isConvertPair(dstType, srcType))
        return rejectPair(dstType, srcType);
    if (count <= 0)
        return true;
    // One row of `count` samples is one run.
    convertBuiltinRows(dst, src, dstType, srcType, count, 1, elementSizeOf(dstType), elementSizeOf(srcType), 0, 0);
    return true;
}

bool convertSamples2D(void* dst, const void* src, ChannelType dstType, ChannelType srcType, int width, int height,
                      int dstStep, int srcStep, int dstStride, int srcStride)
{
    if (isCopyPair(dstType, srcType)) {
        if (width > 0 && height > 0)
            copyBlock(static_cast<char*>(dst), static_cast<const char*>(src), elementSizeOf(srcType), width, height,
                      dstStep, srcStep, dstStride, srcStride);
        return true;
    }
    if (!isConvertPair(dstType, srcType))
        return rejectPair(dstType, srcType);
    convertBuiltinRows(dst, src, dstType, srcType, width, height, dstStep, srcStep, dstStride, srcStride);
    return true;
}

} // namespace Ilvex::DataStorage
