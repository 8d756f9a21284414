#pragma once

// The blend results X of the whole-pixel blend modes (Darker Color, Lighter
// Color, Hue, Saturation, Color, Luminosity), one pixel at a time, on samples
// already scaled to floats (8-bit times the float nearest 1/255, 16-bit times
// the float nearest 1/65535, float as stored, never clamped on the way in).
// Everything is single precision with the order of operations written out:
// the vector rows (HslRows.cpp) repeat these steps lane by lane and must give
// the same bits.
//
// Luma and chroma are the full-range YCbCr of JFIF (BT.601 luma weights,
// chroma without the 128 offset). The chroma clip shrinks the chroma vector
// toward the grey of the same luma until the colour fits the RGB cube, so a
// result keeps its luma whenever that luma lies in 0..1.
//
// CMYK samples are ink amounts: the modes work on their complements
// (R = 1 - cyan, ...) and hand back inks.

#include "datastorage/base/channel/ProcessingSamples.h"

#include <cmath>

namespace Ilvex::Document::HslMath {

inline constexpr float kLumaR = 0.299f;
inline constexpr float kLumaG = 0.587f;
inline constexpr float kLumaB = 0.114f;

// Forward transform, RGB -> chroma.
inline constexpr float kCbR = -0.16874f;
inline constexpr float kCbG = -0.33126f;
inline constexpr float kCbB = 0.5f;
inline constexpr float kCrR = 0.5f;
inline constexpr float kCrG = -0.41869f;
inline constexpr float kCrB = -0.08131f;

// Inverse transform, chroma -> RGB.
inline constexpr float kRCr = 1.402f;
inline constexpr float kGCb = 0.34414f;
inline constexpr float kGCr = 0.71414f;
inline constexpr float kBCb = 1.772f;

// Below these chroma lengths a colour counts as having no hue: YCbCr for RGB
// and CMYK, and the a/b plane of Lab (in its own units, -120..120) for Hue
// and for Saturation.
inline constexpr float kHueThreshold = 0.0001f;
inline constexpr float kLabHueThreshold = 0.9f;
inline constexpr float kLabSaturationThreshold = 0.8f;

struct Rgb {
    float r, g, b;
};

// Normalised Lab samples as stored: L, a and b each in 0..1.
struct Lab {
    float l, a, b;
};

// 0..1 with NaN and -0.0 giving +0.0: the clamp of every stored X, the same
// as min(max(v, 0), 1) on four lanes.
inline float clamp01(float v)
{
    return DataStorage::clampScaled(v, 1.0f);
}

inline float luma(float r, float g, float b)
{
    return (kLumaR * r + kLumaG * g) + kLumaB * b;
}

inline float luma(const Rgb& c)
{
    return luma(c.r, c.g, c.b);
}

inline void chroma(const Rgb& c, float& cb, float& cr)
{
    cb = (kCbR * c.r + kCbG * c.g) + kCbB * c.b;
    cr = (kCrR * c.r + kCrG * c.g) + kCrB * c.b;
}

// Green of luma y and chroma (cb, cr), before any clamp.
inline float greenOf(float y, float cb, float cr)
{
    return (y - kGCb * cb) - kGCr * cr;
}

// Shrinks (cb, cr) so that the colour of luma y fits the RGB cube. Six tests
// in a fixed order (green low, green high, blue low, blue high, red low, red
// high), each seeing the chroma as scaled by the tests before it; a test that
// fires scales both components by the factor that puts its component on the
// bound. The bounds are quotients, never products with a reciprocal.
inline void clipChroma(float y, float& cb, float& cr)
{
    float g = greenOf(y, cb, cr);
    if (g < 0.0f) {
        const float k = y / (kGCb * cb + kGCr * cr);
        cb = cb * k;
        cr = cr * k;
        g = greenOf(y, cb, cr);
    }
    if (g > 1.0f) {
        const float k = (y - 1.0f) / (kGCb * cb + kGCr * cr);
        cb = cb * k;
        cr = cr * k;
    }
    if (cb < -y / kBCb) {
        const float k = -y / (kBCb * cb);
        cb = cb * k;
        cr = cr * k;
    }
    if (cb > (1.0f - y) / kBCb) {
        const float k = (1.0f - y) / (kBCb * cb);
        cb = cb * k;
        cr = cr * k;
    }
    if (cr < -y / kRCr) {
        const float k = -y / (kRCr * cr);
        cb = cb * k;
        cr = cr * k;
    }
    if (cr > (1.0f - y) / kRCr) {
        const float k = (1.0f - y) / (kRCr * cr);
        cb = cb * k;
        cr = cr * k;
    }
}

// Back to RGB, each component clamped to 0..1.
inline Rgb rgbOf(float y, float cb, float cr)
{
    return {clamp01(y + kRCr * cr), clamp01(greenOf(y, cb, cr)), clamp01(y + kBCb * cb)};
}

// The luma of one colour with the chroma of another, clipped into the cube:
// Color is (backdrop, layer), Luminosity (layer, backdrop).
inline Rgb lumaWithChroma(const Rgb& lumaSource, const Rgb& chromaSource)
{
    const float y = luma(lumaSource);
    float cb, cr;
    chroma(chromaSource, cb, cr);
    clipChroma(y, cb, cr);
    return rgbOf(y, cb, cr);
}

// The chroma vector of length rho pointing at angle theta = atan2(cr, cb).
inline void rotatedChroma(float rho, float angleCb, float angleCr, float& cb, float& cr)
{
    const float theta = std::atan2(angleCr, angleCb);
    cb = rho * std::cos(theta);
    cr = rho * std::sin(theta);
}

inline float chromaLength(float cb, float cr)
{
    return std::sqrt(cb * cb + cr * cr);
}

// Hue: the backdrop's luma and chroma length with the layer's hue angle. A
// layer without hue hands on its own (nearly zero) chroma.
inline Rgb hue(const Rgb& backdrop, const Rgb& layer)
{
    const float y = luma(backdrop);
    float cbd, crd, cbl, crl;
    chroma(backdrop, cbd, crd);
    chroma(layer, cbl, crl);
    float cb = cbl, cr = crl;
    if (chromaLength(cbl, crl) > kHueThreshold)
        rotatedChroma(chromaLength(cbd, crd), cbl, crl, cb, cr);
    clipChroma(y, cb, cr);
    return rgbOf(y, cb, cr);
}

// Saturation: the backdrop's luma and hue angle with the layer's chroma
// length. A backdrop without hue keeps its own chroma.
inline Rgb saturation(const Rgb& backdrop, const Rgb& layer)
{
    const float y = luma(backdrop);
    float cbd, crd, cbl, crl;
    chroma(backdrop, cbd, crd);
    chroma(layer, cbl, crl);
    float cb = cbd, cr = crd;
    if (chromaLength(cbd, crd) > kHueThreshold)
        rotatedChroma(chromaLength(cbl, crl), cbd, crd, cb, cr);
    clipChroma(y, cb, cr);
    return rgbOf(y, cb, cr);
}

// Lab in its own units: L 0..100, a and b -120..120.
inline float labL(float v)
{
    return 100.0f * v;
}

inline float labAB(float v)
{
    return 240.0f * v - 120.0f;
}

inline Lab storedLab(float l, float a, float b)
{
    return {clamp01(l / 100.0f), clamp01((a + 120.0f) / 240.0f), clamp01((b + 120.0f) / 240.0f)};
}

// Lab keeps the backdrop's L and moves only in the a/b plane; the thresholds
// include their own value and differ between the two modes.
inline Lab hue(const Lab& backdrop, const Lab& layer)
{
    const float ad = labAB(backdrop.a), bd = labAB(backdrop.b);
    const float al = labAB(layer.a), bl = labAB(layer.b);
    float a = al, b = bl;
    if (chromaLength(al, bl) >= kLabHueThreshold)
        rotatedChroma(chromaLength(ad, bd), al, bl, a, b);
    return storedLab(labL(backdrop.l), a, b);
}

inline Lab saturation(const Lab& backdrop, const Lab& layer)
{
    const float ad = labAB(backdrop.a), bd = labAB(backdrop.b);
    const float al = labAB(layer.a), bl = labAB(layer.b);
    float a = ad, b = bd;
    if (chromaLength(ad, bd) >= kLabSaturationThreshold)
        rotatedChroma(chromaLength(al, bl), ad, bd, a, b);
    return storedLab(labL(backdrop.l), a, b);
}

// The additive colour of three inks, and the inks of an additive colour.
inline Rgb fromInks(float c, float m, float y)
{
    return {1.0f - c, 1.0f - m, 1.0f - y};
}

inline Rgb toInks(const Rgb& c)
{
    return {1.0f - c.r, 1.0f - c.g, 1.0f - c.b};
}

// Lightness of a CMYK pixel for Darker and Lighter Color: the luma of the
// complements, darkened by the black ink.
inline float lightnessCmyk(float c, float m, float y, float k)
{
    return ((kLumaR * (1.0f - c) + kLumaG * (1.0f - m)) + kLumaB * (1.0f - y)) * (1.0f - k);
}

// Darker Color takes the backdrop only when it is strictly darker, Lighter
// Color only when strictly lighter; ties (and NaN) take the layer.
inline bool takesBackdrop(bool darker, float backdropLightness, float layerLightness)
{
    return darker ? backdropLightness < layerLightness : backdropLightness > layerLightness;
}

// An ink handed through the additive sense and back: 1 - (1 - ink).
inline float inkRoundTrip(float ink)
{
    return 1.0f - (1.0f - ink);
}

} // namespace Ilvex::Document::HslMath
