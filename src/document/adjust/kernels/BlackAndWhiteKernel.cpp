#include "document/adjust/kernels/BlackAndWhiteKernel.h"

#include "datastorage/base/channel/ProcessingSamples.h"
#include "document/adjust/kernels/AdjustRegionWalk.h"

#include <cmath>
#include <type_traits>

namespace Ilvex::Document {

namespace {

// 255, 65535 or 1 as a float.
template <class T>
constexpr float fullScale()
{
    return float(DataStorage::sampleMax<T>());
}

// Rounds half away from zero (add 0.5, or -0.5 below zero, then truncate)
// and clamps to 0..full; NaN gives 0.
template <class T>
T storeInteger(float v)
{
    constexpr float full = fullScale<T>();
    const float rounded = v < 0.0f ? v - 0.5f : v + 0.5f;
    const float clamped = DataStorage::clampScaled(rounded, full + 0.5f);
    return T(std::min(DataStorage::truncToInt32(clamped), int(full)));
}

// Float results clamp to [0, 1]; NaN gives 0.
inline float clamp01(float v)
{
    return DataStorage::clampScaled(v, 1.0f);
}

} // namespace

template <class T>
tBlackAndWhiteKernel<T>::tBlackAndWhiteKernel(const DataStorage::PixelPlane& source,
                                              DataStorage::PixelPlane& destination,
                                              const BlackAndWhiteSettings& settings)
    : source_(source),
      destination_(destination),
      table_{settings.mixer[0], settings.mixer[5], settings.mixer[1], settings.mixer[3],
             settings.mixer[2], settings.mixer[4], settings.mixer[0]},
      tintHue_(settings.tintHue),
      tintSaturation_(settings.tintSaturation),
      tint_(std::fabs(settings.tintSaturation) > 0.000001f)
{
}

template <class T>
float tBlackAndWhiteKernel<T>::Tinted(float L, float h) const
{
    const float St = tintSaturation_;
    const float m2 = L < 0.5f ? L * (1.0f + St) : L + St - St * L;
    const float m1 = 2.0f * L - m2;
    if (h < 0.0f)
        h = h + 1.0f;
    if (h > 1.0f)
        h = h - 1.0f;
    float v;
    if (h < 1.0f / 6.0f)
        v = m1 + (m2 - m1) * 6.0f * h;
    else if (h < 0.5f)
        v = m2;
    else if (h < 2.0f / 3.0f)
        v = m1 + (m2 - m1) * (4.0f - 6.0f * h);
    else
        v = m1;
    return clamp01(v);
}

template <class T>
void tBlackAndWhiteKernel<T>::ProcessPixel(T& r, T& g, T& b) const
{
    constexpr bool isFloat = std::is_same_v<T, float>;
    float M, m, D;
    bool chromatic;
    if constexpr (isFloat) {
        M = std::max(std::max(r, g), b);
        m = std::min(std::min(r, g), b);
        D = M - m;
        chromatic = D > 0.0f;
    } else {
        const int iM = std::max(std::max(int(r), int(g)), int(b));
        const int im = std::min(std::min(int(r), int(g)), int(b));
        const int iD = iM - im;
        M = float(iM);
        m = float(im);
        D = float(iD);
        chromatic = iD >= 1;
    }
    const float R = float(r), G = float(g), B = float(b);

    float H = 0.0f;
    if (chromatic) {
        // rc, gc, bc = (M - R) / D + 3 and so on; each branch needs two.
        if (R == M) {
            const float gc = (M - G) / D + 3.0f;
            const float bc = (M - B) / D + 3.0f;
            H = bc - gc;
        } else if (G == M) {
            const float rc = (M - R) / D + 3.0f;
            const float bc = (M - B) / D + 3.0f;
            H = (rc + 2.0f) - bc;
        } else {
            const float rc = (M - R) / D + 3.0f;
            const float gc = (M - G) / D + 3.0f;
            H = (gc + 4.0f) - rc;
        }
        if (H < 0.0f)
            H = H + 6.0f;
        if (H >= 6.0f)
            H = H - 6.0f;
    }
    // A NaN sample gives a NaN hue: it takes the first entry of the table
    // rather than an index outside it.
    int i = 0;
    float f = 0.0f;
    if (H >= 0.0f && H < 6.0f) {
        i = int(H);
        f = H - float(i);
    }
    const float a0 = table_[i] * D + m;
    const float a1 = table_[i + 1] * D + m;
    const float gray = a0 + (a1 - a0) * f;

    if (!tint_) {
        if constexpr (isFloat)
            r = g = b = clamp01(gray);
        else
            r = g = b = storeInteger<T>(gray);
        return;
    }
    constexpr float full = fullScale<T>();
    const float L = isFloat ? gray : gray / full;
    const float cr = Tinted(L, tintHue_ + 1.0f / 3.0f);
    const float cg = Tinted(L, tintHue_);
    const float cb = Tinted(L, tintHue_ - 1.0f / 3.0f);
    if constexpr (isFloat) {
        r = cr, g = cg, b = cb;
    } else {
        r = storeInteger<T>(cr * full);
        g = storeInteger<T>(cg * full);
        b = storeInteger<T>(cb * full);
    }
}

template <class T>
void tBlackAndWhiteKernel<T>::ProcessRegion(const RectRegion& region, DataStorage::ProgressData* progress)
{
    static constexpr ChannelId rgb[3] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue};
    if (!AdjustKernels::HasChannels<T>(source_, rgb) || !AdjustKernels::HasChannels<T>(destination_, rgb)
        || source_.size() != destination_.size())
        return;
    AdjustKernels::ChannelCursors<T, 3> cur(source_, destination_, rgb);
    // A copy of the kernel on the stack and the tile pointers in locals: the
    // stores (bytes alias everything) then cannot make the loop reload them.
    const tBlackAndWhiteKernel k = *this;
    AdjustKernels::WalkRegion(region, destination_.size(), progress, [&](const AdjustKernels::TileSpan& span) {
        cur.switchTo(span.tile);
        const T* inR = cur.in[0];
        const T* inG = cur.in[1];
        const T* inB = cur.in[2];
        T* outR = cur.out[0];
        T* outG = cur.out[1];
        T* outB = cur.out[2];
        AdjustKernels::ForEachSample(span, [&](int i) {
            T r = inR[i], g = inG[i], b = inB[i];
            k.ProcessPixel(r, g, b);
            outR[i] = r;
            outG[i] = g;
            outB[i] = b;
        });
    });
}

template class tBlackAndWhiteKernel<std::uint8_t>;
template class tBlackAndWhiteKernel<std::uint16_t>;
template class tBlackAndWhiteKernel<float>;

} // namespace Ilvex::Document
