#include "document/adjust/kernels/ColorBalanceKernel.h"

#include "document/adjust/kernels/ColourKernelSupport.h"
#include "document/adjust/kernels/SampleFractions.h"

#include "datastorage/base/channel/DataChannel.h"
#include "datastorage/plane/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ilvex::Document {

using namespace DataStorage;

namespace {

// The five tonal-range constants of the Lab path, and the bounds made from
// them in single precision.
constexpr float MidLow = 0.25f, MidHigh = 0.75f, ShadowEdge = 0.4f, HighlightEdge = 0.6f, EdgeWidth = 0.15f;

inline float smoothstep(float u)
{
    return ((-2.0f * u) * u) * u + (3.0f * u) * u;
}

// Shifts as factors: S, M, H vectors of three.
struct Factors {
    float S[3], M[3], H[3];
};

Factors factorsOf(const ColorBalanceParams& p, bool lab)
{
    Factors f;
    f.S[0] = lab ? 0.0f : float(p.Shadows_Cyan_Red) / 100.0f;
    f.S[1] = float(p.Shadows_Magenta_Green) / 100.0f;
    f.S[2] = float(p.Shadows_Yellow_Blue) / 100.0f;
    f.M[0] = lab ? 0.0f : float(p.Midtones_Cyan_Red) / 100.0f;
    f.M[1] = float(p.Midtones_Magenta_Green) / 100.0f;
    f.M[2] = float(p.Midtones_Yellow_Blue) / 100.0f;
    f.H[0] = lab ? 0.0f : float(p.Highlights_Cyan_Red) / 100.0f;
    f.H[1] = float(p.Highlights_Magenta_Green) / 100.0f;
    f.H[2] = float(p.Highlights_Yellow_Blue) / 100.0f;
    return f;
}

inline float max3(const float* v)
{
    return std::max(v[0], std::max(v[1], v[2]));
}
inline float min3(const float* v)
{
    return std::min(v[0], std::min(v[1], v[2]));
}

// Black point, white point and amount of one channel.
struct Curve {
    float lo, hi, a;
    bool preserve;
};

Curve curveOf(const Factors& f, bool preserve, int c)
{
    Curve k;
    k.preserve = preserve;
    if (!preserve) {
        k.lo = f.S[c] < 0.0f ? -0.4f * f.S[c] : 0.0f;
        k.hi = f.H[c] < 0.0f ? 1.0f : f.H[c] * -0.4f + 1.0f;
        k.a = (f.M[c] + f.M[c] + f.S[c]) + f.H[c];
    } else {
        k.lo = (f.S[c] - max3(f.S)) * -0.4f;
        k.hi = (f.H[c] - min3(f.H)) * -0.4f + 1.0f;
        // The channel holding the largest midtone factor (Red before Green
        // before Blue) gets the whole spread, the others are centred.
        int top = 0;
        for (int i = 1; i < 3; ++i)
            if (f.M[i] > f.M[top])
                top = i;
        const float mx = max3(f.M), mn = min3(f.M);
        k.a = c == top ? mx - mn : (f.M[c] + f.M[c]) - (mn + mx);
    }
    if (k.hi < k.lo)
        k.lo = k.hi;
    return k;
}

inline float transfer(const Curve& k, float x)
{
    if (x <= k.lo)
        return 0.0f;
    if (x >= k.hi)
        return 1.0f;
    const float t = (x - k.lo) / (k.hi - k.lo);
    if (!k.preserve)
        return (CosineBump(k.a, t) * k.a + (t - x)) + x;
    return (ParabolicBump(k.a, t) * 0.125f) * k.a + t;
}

inline float labPush(float p, float w, float v)
{
    return p * (w * (ParabolicBump(p, v) * 0.25f));
}

// Sample conversions: integers round half up, float is clamped; NaN gives 0.
template <class T>
struct Sample;
template <>
struct Sample<unsigned char> {
    static constexpr int Max = 255;
    static float in(unsigned char v) { return float(v) / 255.0f; }
    static int level(float y) { return !(y >= 0.0f) ? 0 : (y > 1.0f ? Max : int(y * 255.0f + 0.5f)); }
    static unsigned char out(float y) { return (unsigned char)level(y); }
    static unsigned char outInverted(float y) { return (unsigned char)(Max - level(y)); }
};
template <>
struct Sample<unsigned short> {
    static constexpr int Max = 65535;
    static float in(unsigned short v) { return float(v) / 65535.0f; }
    static int level(float y) { return !(y >= 0.0f) ? 0 : (y > 1.0f ? Max : int(y * 65535.0f + 0.5f)); }
    static unsigned short out(float y) { return (unsigned short)level(y); }
    static unsigned short outInverted(float y) { return (unsigned short)(Max - level(y)); }
};
template <>
struct Sample<float> {
    static float in(float v) { return v; }
    static float out(float y) { return !(y > 0.0f) ? 0.0f : (y > 1.0f ? 1.0f : y); }
    static float outInverted(float y) { return 1.0f - out(y); }
};


#if defined(__SSE2__)
// transfer() and the sample conversions on four samples of one channel,
// lane by lane the same single-precision operations in the same order; the
// cosine of every lane is libm's, called lane by lane as the scalar body
// calls it. inverted: CMYK (the ink's complement in and out). Returns the
// first sample not done.
namespace rows {

inline __m128 sel(__m128 m, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}

template <class T>
inline void store4(T* p, __m128 y, bool inverted)
{
    const __m128 zero = _mm_setzero_ps();
    if constexpr (std::is_same_v<T, float>) {
        // !(y > 0) gives 0, above 1 gives 1.
        const __m128 v = _mm_min_ps(_mm_max_ps(y, zero), _mm_set1_ps(1.0f));
        _mm_storeu_ps(p, inverted ? _mm_sub_ps(_mm_set1_ps(1.0f), v) : v);
    } else {
        constexpr int Max = Sample<T>::Max;
        const __m128i r = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(y, _mm_set1_ps(float(Max))), _mm_set1_ps(0.5f)));
        const __m128i over = _mm_castps_si128(_mm_cmpgt_ps(y, _mm_set1_ps(1.0f)));
        __m128i level = _mm_or_si128(_mm_and_si128(over, _mm_set1_epi32(Max)), _mm_andnot_si128(over, r));
        level = _mm_and_si128(_mm_castps_si128(_mm_cmpge_ps(y, zero)), level);
        if (inverted)
            level = _mm_sub_epi32(_mm_set1_epi32(Max), level);
        alignas(16) std::int32_t l[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(l), level);
        for (int j = 0; j < 4; ++j)
            p[j] = T(l[j]);
    }
}

inline __m128 transfer4(const Curve& k, __m128 x)
{
    const __m128 lo = _mm_set1_ps(k.lo), hi = _mm_set1_ps(k.hi), a = _mm_set1_ps(k.a), one = _mm_set1_ps(1.0f);
    const __m128 t = _mm_div_ps(_mm_sub_ps(x, lo), _mm_sub_ps(hi, lo));
    __m128 y;
    if (!k.preserve) {
        const bool positive = k.a >= 0.0f; // NaN counts as negative
        const __m128 T = _mm_set1_ps(positive ? 0.1f : 0.6f), D = _mm_set1_ps(positive ? 0.9f : 0.39999998f);
        const __m128 d = sel(_mm_cmple_ps(t, T), _mm_sub_ps(one, _mm_div_ps(t, T)), _mm_div_ps(_mm_sub_ps(t, T), D));
        const __m128d halfPi = _mm_set1_pd(3.141592653589793 / 2.0);
        const __m128 arg = _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(d), halfPi)),
                                         _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(d, d)), halfPi)));
        alignas(16) float c[4];
        _mm_store_ps(c, arg);
        for (float& v : c)
            v = std::cos(v);
        const __m128 bump = _mm_mul_ps(_mm_set1_ps(0.125f), _mm_load_ps(c));
        y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(bump, a), _mm_sub_ps(t, x)), x);
    } else {
        __m128 c;
        if (k.a >= 0.0f)
            c = sel(_mm_cmple_ps(t, _mm_set1_ps(0.25f)), _mm_sub_ps(one, _mm_mul_ps(_mm_set1_ps(4.0f), t)),
                    _mm_div_ps(_mm_sub_ps(t, _mm_set1_ps(0.25f)), _mm_set1_ps(0.75f)));
        else
            c = _mm_mul_ps(_mm_set1_ps(2.0f), _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(t, _mm_set1_ps(0.5f))));
        const __m128 bump = _mm_sub_ps(one, _mm_mul_ps(c, c));
        y = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(bump, _mm_set1_ps(0.125f)), a), t);
    }
    // x <= lo gives 0, then x >= hi gives 1.
    y = sel(_mm_cmpge_ps(x, hi), one, y);
    return sel(_mm_cmple_ps(x, lo), _mm_setzero_ps(), y);
}

template <class T>
int channelRow(const Curve& k, const T* s, T* d, int first, int last, bool inverted)
{
    int i = first;
    for (; i + 4 <= last; i += 4) {
        __m128 x = AdjustKernels::LoadFractions4(s + i);
        if (inverted)
            x = _mm_sub_ps(_mm_set1_ps(1.0f), x);
        store4(d + i, transfer4(k, x), inverted);
    }
    return i;
}

} // namespace rows
#endif

enum class Model { RGB, CMYK, Lab };

// An integer channel of RGB or CMYK maps each level on its own: a table of
// the scalar body's result for every level gives the same samples as the
// formula. 8-bit regions of at least 256 pixels and 16-bit regions of at
// least 65536 take one per channel and call (making it costs about one
// formula per entry); smaller ones and float compute every sample.
template <class T>
constexpr std::int64_t TableMinArea = std::int64_t(Sample<T>::Max) + 1;

template <class T>
std::vector<T> levelTable(const Curve& k, bool inverted)
{
    std::vector<T> table(size_t(Sample<T>::Max) + 1);
    for (int v = 0; v <= Sample<T>::Max; ++v)
        table[size_t(v)] = inverted ? Sample<T>::outInverted(transfer(k, 1.0f - Sample<T>::in(T(v))))
                                    : Sample<T>::out(transfer(k, Sample<T>::in(T(v))));
    return table;
}

template <class T>
void lookUp(const T* table, const T* s, T* d, int first, int last)
{
    int i = first;
    for (; i + 4 <= last; i += 4) {
        const T a = table[s[i]], b = table[s[i + 1]], c = table[s[i + 2]], e = table[s[i + 3]];
        d[i] = a, d[i + 1] = b, d[i + 2] = c, d[i + 3] = e;
    }
    for (; i < last; ++i)
        d[i] = table[s[i]];
}

// The kernel of one model and sample type over the region: reads the
// working plane, writes the output plane. False when cancelled; done holds
// the parts written.
template <class T>
bool runKernel(Model model, const PixelPlane& work, PixelPlane& out, const RectRegion& region,
               ProgressData* progress, const ColorBalanceParams& params, std::vector<IRect>& done)
{
    ChannelId ids[4];
    int n = 3;
    switch (model) {
    case Model::RGB: ids[0] = ChannelId_Red, ids[1] = ChannelId_Green, ids[2] = ChannelId_Blue; break;
    case Model::CMYK:
        ids[0] = ChannelId_Cyan, ids[1] = ChannelId_Magenta, ids[2] = ChannelId_Yellow, ids[3] = ChannelId_Black;
        n = 4;
        break;
    case Model::Lab: ids[0] = ChannelId_L, ids[1] = ChannelId_A, ids[2] = ChannelId_B; break;
    }
    AdjustKernels::TileCursors<T> cursors(work, out, ids, n, n);
    const Factors f = factorsOf(params, model == Model::Lab);
    Curve curves[3];
    for (int c = 0; c < 3; ++c)
        curves[c] = curveOf(f, params.Preserve_Luminocity, c);
    std::vector<T> tables[3];
    bool useTables = false;
    if constexpr (!std::is_same_v<T, float>) {
        useTables = model != Model::Lab && AdjustKernels::RegionArea(region) >= TableMinArea<T>;
        if (useTables)
            for (int c = 0; c < 3; ++c)
                tables[c] = levelTable<T>(curves[c], model == Model::CMYK);
    }

    return AdjustKernels::WalkRegion(region, work.size(), progress, done, [&](const AdjustKernels::TileSpan& span) {
        // Every written channel gets every sample of the part.
        cursors.switchTo(span.tile, &span.part);
        const T* const* s = cursors.in;
        T* const* d = cursors.out;
        switch (model) {
        case Model::RGB:
        case Model::CMYK: {
            // Each colour channel a run at a time, four samples at once,
            // the rest by the scalar body; CMYK copies Black.
            const bool inverted = model == Model::CMYK;
            const auto run = [&](int first, int last) {
                for (int c = 0; c < 3; ++c) {
                    if constexpr (!std::is_same_v<T, float>)
                        if (useTables) {
                            lookUp(tables[c].data(), s[c], d[c], first, last);
                            continue;
                        }
                    int i = first;
#if defined(__SSE2__)
                    i = rows::channelRow(curves[c], s[c], d[c], first, last, inverted);
#endif
                    for (; i < last; ++i)
                        d[c][i] = inverted ? Sample<T>::outInverted(transfer(curves[c], 1.0f - Sample<T>::in(s[c][i])))
                                           : Sample<T>::out(transfer(curves[c], Sample<T>::in(s[c][i])));
                }
                if (inverted)
                    for (int i = first; i < last; ++i)
                        d[3][i] = s[3][i];
            };
            if (span.wholeRows()) {
                run(span.part.top * TileSize, span.part.bottom * TileSize);
                break;
            }
            for (int y = span.part.top; y < span.part.bottom; ++y)
                run(y * TileSize + span.part.left, y * TileSize + span.part.right);
            break;
        }
        case Model::Lab:
            AdjustKernels::ForEachSample(span, [&](int i) {
                const float L = Sample<T>::in(s[0][i]);
                float a, b;
                ColorBalanceLabPixel(params, L, Sample<T>::in(s[1][i]), Sample<T>::in(s[2][i]), a, b);
                if constexpr (std::is_same_v<T, float>)
                    d[0][i] = Sample<T>::out(s[0][i]);
                else
                    d[0][i] = Sample<T>::out(L);
                d[1][i] = Sample<T>::out(a);
                d[2][i] = Sample<T>::out(b);
            });
            break;
        }
    });
}

void processPath(Model model, const PixelPlane& source, PixelPlane& destination, const RectRegion& region,
                 ProgressData* progress, const ColorBalanceParams& params)
{
    // A run cancelled before it starts writes nothing, and colour samples
    // without a kernel (double, mixed types) leave the destination as it is.
    const ChannelType type = source.colorChannelType();
    if (isCancelled(progress) || (type != ChannelType_UInt8 && type != ChannelType_UInt16 && type != ChannelType_Float))
        return;
    // Channels other than colour: copied over the region into a separate
    // destination, never changed.
    if (source.channelCount() >= 2 && &source != &destination &&
        !AdjustKernels::CopyExtraChannels(source, destination, region, progress, true))
        return;
    const std::uint32_t colorMask = source.channelMask(0x1ffeu);
    if (colorMask == 0)
        return;
    // The working plane takes the colour channels' shared type (the plane
    // may carry extra channels of another type).
    PixelPlane work(colorMask, type, source.size());
    work.copyFrom(source, colorMask, source.rect(), IPoint(0, 0));
    PixelPlane out(work);
    std::vector<IRect> done;
    const bool finished = AdjustKernels::ForSampleType(type, true, [&]<class T>() {
        return runKernel<T>(model, work, out, region, progress, params, done);
    });
    // After a cancel only what was transformed is copied: the rest of the
    // destination keeps its pixels (in place, the same thing).
    destination.copyRegion(out, colorMask, finished ? region : AdjustKernels::RegionOfParts(done), IPoint(0, 0));
}

} // namespace

float ParabolicBump(float p, float x)
{
    float c;
    if (p >= 0.0f)
        c = x <= 0.25f ? 1.0f - 4.0f * x : (x - 0.25f) / 0.75f;
    else
        c = 2.0f * std::fabs(x - 0.5f);
    return 1.0f - c * c;
}

float CosineBump(float a, float t)
{
    const bool positive = a >= 0.0f; // NaN counts as negative
    const float T = positive ? 0.1f : 0.6f;
    const float D = positive ? 0.9f : 0.39999998f;
    const float d = t <= T ? 1.0f - t / T : (t - T) / D;
    return 0.125f * std::cos(float(double(d) * (3.141592653589793 / 2.0)));
}

float ShadowsWeight(float L)
{
    if (L >= ShadowEdge)
        return 0.0f;
    if (L <= ShadowEdge - EdgeWidth)
        return 1.0f;
    return smoothstep((ShadowEdge - L) / EdgeWidth);
}

float MidtonesWeight(float L)
{
    if (L <= MidLow || L >= MidHigh)
        return 0.0f;
    if (L > MidHigh - EdgeWidth)
        return smoothstep((MidHigh - L) / EdgeWidth);
    if (L >= MidLow + EdgeWidth)
        return 1.0f;
    return smoothstep((L - MidLow) / EdgeWidth);
}

float HighlightsWeight(float L)
{
    if (L <= HighlightEdge)
        return 0.0f;
    if (L >= HighlightEdge + EdgeWidth)
        return 1.0f;
    return smoothstep((L - HighlightEdge) / EdgeWidth);
}

float ColorBalanceTransfer(const ColorBalanceParams& params, int channel, float x)
{
    const Factors f = factorsOf(params, false);
    return transfer(curveOf(f, params.Preserve_Luminocity, channel), x);
}

void ColorBalanceLabPixel(const ColorBalanceParams& params, float L, float a, float b, float& aOut, float& bOut)
{
    const Factors f = factorsOf(params, true);
    const float wS = ShadowsWeight(L), wM = MidtonesWeight(L), wH = HighlightsWeight(L);
    aOut = (((0.0f + labPush(f.M[1], wM, a)) + labPush(f.S[1], wS, a)) + labPush(f.H[1], wH, a)) + a;
    bOut = (((0.0f + labPush(f.M[2], wM, b)) + labPush(f.S[2], wS, b)) + labPush(f.H[2], wH, b)) + b;
}

void ProcessColorBalanceRGB(const PixelPlane& source, PixelPlane& destination, const RectRegion& region,
                            ProgressData* progress, ColorBalanceParams params)
{
    processPath(Model::RGB, source, destination, region, progress, params);
}

void ProcessColorBalanceCMYK(const PixelPlane& source, PixelPlane& destination, const RectRegion& region,
                             ProgressData* progress, ColorBalanceParams params)
{
    processPath(Model::CMYK, source, destination, region, progress, params);
}

void ProcessColorBalanceLab(const PixelPlane& source, PixelPlane& destination, const RectRegion& region,
                            ProgressData* progress, ColorBalanceParams params)
{
    processPath(Model::Lab, source, destination, region, progress, params);
}

void ProcessColorBalance(const PixelPlane& source, PixelPlane& destination, const RectRegion& region,
                         ProgressData* progress, ColorBalanceParams params)
{
    switch (source.channelMask(0x7ffffffeu) & 0x1ffeu) {
    case 0xe00u: ProcessColorBalanceLab(source, destination, region, progress, params); break;
    case 0x1e0u: ProcessColorBalanceCMYK(source, destination, region, progress, params); break;
    case 0x1cu: ProcessColorBalanceRGB(source, destination, region, progress, params); break;
    default: break;
    }
}

} // namespace Ilvex::Document
