/*
 * Computes the blend result X for rows of pixels, four at a time with SSE2 where asked and one at
 * a time otherwise. rowFunction turns a mode and a model into one routine, and blendChannels names
 * the channels whose samples fill the slots of the Row given to that routine. The picking modes
 * compare the lightness of the two pixels and copy one of them whole, while Color and Luminosity
 * join the luma of one pixel to the chroma of the other. Nothing is kept between calls, so a
 * result depends on the Row and the flag alone.
 */
#include "document/combine/HslRows.h"

#include "document/combine/HslMath.h"

#include "datastorage/base/channel/ChannelTypes.h"

#include <emmintrin.h>

namespace Ilvex::Document::HslMath {

namespace {

// The lane helpers are forced inline: a call would pass the registers
// through memory on every step.
#define ILVEX_HSL_INLINE [[gnu::always_inline]] inline

// ---------------------------------------------------------------------------
// Four lanes, each operation the one the scalar rule performs at that point.

struct V4 {
    __m128 v;
};

ILVEX_HSL_INLINE V4 splat(float f)
{
    return {_mm_set1_ps(f)};
}
ILVEX_HSL_INLINE V4 load(const float* p)
{
    // Unaligned load: Row holds plain float pointers and promises no 16-byte alignment.
    return {_mm_loadu_ps(p)};
}
ILVEX_HSL_INLINE void store(float* p, V4 a)
{
    _mm_storeu_ps(p, a.v);
}
ILVEX_HSL_INLINE V4 operator+(V4 a, V4 b)
{
    return {_mm_add_ps(a.v, b.v)};
}
ILVEX_HSL_INLINE V4 operator-(V4 a, V4 b)
{
    return {_mm_sub_ps(a.v, b.v)};
}
ILVEX_HSL_INLINE V4 operator*(V4 a, V4 b)
{
    return {_mm_mul_ps(a.v, b.v)};
}
ILVEX_HSL_INLINE V4 operator/(V4 a, V4 b)
{
    return {_mm_div_ps(a.v, b.v)};
}
ILVEX_HSL_INLINE V4 operator-(V4 a)
{
    // Flips the sign bit alone, so 0 becomes -0 just as the scalar minus makes it; subtracting
    // from zero would give +0.
    return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))};
}
// All-ones lanes where the comparison holds (false for NaN, as in C++).
ILVEX_HSL_INLINE V4 lessThan(V4 a, V4 b)
{
    return {_mm_cmplt_ps(a.v, b.v)};
}
ILVEX_HSL_INLINE V4 greaterThan(V4 a, V4 b)
{
    return {_mm_cmpgt_ps(a.v, b.v)};
}
ILVEX_HSL_INLINE V4 select(V4 mask, V4 whenSet, V4 otherwise)
{
    // Works bit by bit, so every mask lane must be all ones or all zeros, as the two comparisons
    // deliver it; any other mask would mix the bits of both values.
    return {_mm_or_ps(_mm_and_ps(mask.v, whenSet.v), _mm_andnot_ps(mask.v, otherwise.v))};
}
ILVEX_HSL_INLINE V4 clamp01(V4 a)
{
    return {DataStorage::clampScaled(a.v, _mm_set1_ps(1.0f))};
}

struct Rgb4 {
    V4 r, g, b;
};

ILVEX_HSL_INLINE V4 luma(const Rgb4& c)
{
    // The brackets fix the order of rounding. Float addition is not associative, so another
    // grouping could change the last bit and part this form from the one-pixel form.
    return (splat(kLumaR) * c.r + splat(kLumaG) * c.g) + splat(kLumaB) * c.b;
}

ILVEX_HSL_INLINE void chroma(const Rgb4& c, V4& cb, V4& cr)
{
    cb = (splat(kCbR) * c.r + splat(kCbG) * c.g) + splat(kCbB) * c.b;
    cr = (splat(kCrR) * c.r + splat(kCrG) * c.g) + splat(kCrB) * c.b;
}

ILVEX_HSL_INLINE V4 greenOf(V4 y, V4 cb, V4 cr)
{
    // Left unclamped on purpose of the callers: clipChroma has to see how far green lies outside
    // 0..1, and rgbOf clamps it afterwards.
    return (y - splat(kGCb) * cb) - splat(kGCr) * cr;
}

// A test that fires scales both components by its factor; the others keep
// theirs. Most tests fire in no lane of a step: the factor (a division) is
// then not formed at all.
template <class Factor>
ILVEX_HSL_INLINE void scaleWhere(V4 fires, Factor factor, V4& cb, V4& cr)
{
    // movemask gathers the sign bits of the lanes, so 0 means that no lane fired; lanes 1 and 3
    // firing would give 2 + 8 = 10.
    if (_mm_movemask_ps(fires.v) == 0)
        return;
    // Formed before cb and cr are assigned: the factor lambdas hold both by reference and would
    // otherwise compute with values already scaled.
    const V4 k = factor();
    cb = select(fires, cb * k, cb);
    cr = select(fires, cr * k, cr);
}

// clipChroma on four lanes. Where a test fires in some lanes only, the
// factors of the others are formed too (possibly inf or NaN) and thrown away
// by the selection.
ILVEX_HSL_INLINE void clipChroma(V4 y, V4& cb, V4& cr)
{
    // Keeps y and shrinks the chroma until green, blue and red fit in 0..1. Both components always
    // get the same factor, so their ratio stays. With y = 0.2 and a weighted chroma sum of 0.5,
    // green is -0.3; the factor 0.2 / 0.5 = 0.4 brings the sum to 0.2 and green to 0.
    const V4 zero = splat(0.0f), one = splat(1.0f);
    const V4 bCb = splat(kBCb), rCr = splat(kRCr);

    V4 g = greenOf(y, cb, cr);
    scaleWhere(lessThan(g, zero), [&] { return y / (splat(kGCb) * cb + splat(kGCr) * cr); }, cb, cr);
    // Green is formed again because the first scaling may have changed cb and cr. Above 1 the same
    // idea applies: y = 0.8 with a sum of -0.4 gives green 1.2, the factor is -0.2 / -0.4 = 0.5,
    // and green ends at 1.
    g = greenOf(y, cb, cr);
    scaleWhere(greaterThan(g, one), [&] { return (y - one) / (splat(kGCb) * cb + splat(kGCr) * cr); }, cb, cr);
    // Blue is y + kBCb * cb, so for a positive kBCb this test is blue < 0 solved for cb. With y =
    // 0.3 and kBCb * cb = -0.6 the factor is 0.5 and blue rises from -0.3 to 0.
    scaleWhere(lessThan(cb, -y / bCb), [&] { return -y / (bCb * cb); }, cb, cr);
    scaleWhere(greaterThan(cb, (one - y) / bCb), [&] { return (one - y) / (bCb * cb); }, cb, cr);
    // Red is tested on the chroma left by the steps above. One pass is enough for y in 0..1: a
    // factor that fires then lies between 0 and 1 and only draws the components already handled
    // nearer to y.
    scaleWhere(lessThan(cr, -y / rCr), [&] { return -y / (rCr * cr); }, cb, cr);
    scaleWhere(greaterThan(cr, (one - y) / rCr), [&] { return (one - y) / (rCr * cr); }, cb, cr);
}

ILVEX_HSL_INLINE Rgb4 rgbOf(V4 y, V4 cb, V4 cr)
{
    // The clamps take off what rounding leaves just outside the range after clipChroma.
    return {clamp01(y + splat(kRCr) * cr), clamp01(greenOf(y, cb, cr)), clamp01(y + splat(kBCb) * cb)};
}

ILVEX_HSL_INLINE Rgb4 lumaWithChroma(const Rgb4& lumaSource, const Rgb4& chromaSource)
{
    // The order of the arguments decides the mode: luma comes from the first pixel, chroma from
    // the second. The chroma is clipped against the new y, not against the luma it came with.
    const V4 y = luma(lumaSource);
    V4 cb, cr;
    chroma(chromaSource, cb, cr);
    clipChroma(y, cb, cr);
    return rgbOf(y, cb, cr);
}

ILVEX_HSL_INLINE Rgb4 fromInks(V4 c, V4 m, V4 y)
{
    // y is the third ink here, not a luma. Black takes no part in this conversion.
    const V4 one = splat(1.0f);
    return {one - c, one - m, one - y};
}

// ---------------------------------------------------------------------------
// Rows. Each pixel rule exists once per lane width: Step1 on scalars, Step4 on
// four lanes; runRow drives the vector step over the multiples of four and
// the scalar step over the rest.

template <class Rule>
void runRow(const Row& row, bool vector)
{
    // The index carries over from the vector loop to the scalar one. A count of 10 gives vector
    // steps at 0 and 4, then single pixels 8 and 9; the bound i + 4 <= count keeps a step from
    // touching samples past the end of the row.
    int i = 0;
    if (vector)
        for (; i + 4 <= row.count; i += 4)
            Rule::step4(row, i);
    for (; i < row.count; ++i)
        Rule::step1(row, i);
}

template <bool Darker>
struct PickRgb {
    static void step1(const Row& row, int i)
    {
        const Rgb b{row.backdrop[0][i], row.backdrop[1][i], row.backdrop[2][i]};
        const Rgb l{row.layer[0][i], row.layer[1][i], row.layer[2][i]};
        const Rgb& x = takesBackdrop(Darker, luma(b), luma(l)) ? b : l;
        row.x[0][i] = HslMath::clamp01(x.r);
        row.x[1][i] = HslMath::clamp01(x.g);
        row.x[2][i] = HslMath::clamp01(x.b);
    }
    static void step4(const Row& row, int i)
    {
        const Rgb4 b{load(row.backdrop[0] + i), load(row.backdrop[1] + i), load(row.backdrop[2] + i)};
        const Rgb4 l{load(row.layer[0] + i), load(row.layer[1] + i), load(row.layer[2] + i)};
        const V4 vb = luma(b), vl = luma(l);
        // Both comparisons are strict, so equal lumas, and a NaN on either side, take the layer.
        // For Darker, 0.3 in the backdrop against 0.5 in the layer takes the backdrop.
        const V4 take = Darker ? lessThan(vb, vl) : greaterThan(vb, vl);
        store(row.x[0] + i, clamp01(select(take, b.r, l.r)));
        store(row.x[1] + i, clamp01(select(take, b.g, l.g)));
        store(row.x[2] + i, clamp01(select(take, b.b, l.b)));
    }
};

template <bool Darker>
struct PickCmyk {
    static void step1(const Row& row, int i)
    {
        const float* b[4] = {row.backdrop[0] + i, row.backdrop[1] + i, row.backdrop[2] + i, row.backdrop[3] + i};
        const float* l[4] = {row.layer[0] + i, row.layer[1] + i, row.layer[2] + i, row.layer[3] + i};
        // Decided before the first write, since x may lie over an input. The loop below may then
        // write in place, because each channel is read before its own slot is overwritten.
        const bool take = takesBackdrop(Darker, lightnessCmyk(*b[0], *b[1], *b[2], *b[3]),
                                        lightnessCmyk(*l[0], *l[1], *l[2], *l[3]));
        for (int k = 0; k < 4; ++k)
            row.x[k][i] = HslMath::clamp01(inkRoundTrip(take ? *b[k] : *l[k]));
    }
    static V4 lightness(const V4 ink[4])
    {
        const V4 one = splat(1.0f);
        // Luma of the inverted inks, dimmed by black. Full black gives 0 whatever the other inks
        // are, so two such pixels tie and the layer is taken.
        return ((splat(kLumaR) * (one - ink[0]) + splat(kLumaG) * (one - ink[1])) + splat(kLumaB) * (one - ink[2]))
               * (one - ink[3]);
    }
    static void step4(const Row& row, int i)
    {
        V4 b[4], l[4];
        for (int k = 0; k < 4; ++k) {
            b[k] = load(row.backdrop[k] + i);
            l[k] = load(row.layer[k] + i);
        }
        const V4 vb = lightness(b), vl = lightness(l);
        const V4 take = Darker ? lessThan(vb, vl) : greaterThan(vb, vl);
        const V4 one = splat(1.0f);
        // The double subtraction is not a no-op: it rounds the ink as a trip through 1 - ink does.
        // An ink of 1e-9 comes out as 0, because 1 - 1e-9 rounds to 1 in float. Dropping it would
        // break the match with the scalar step.
        for (int k = 0; k < 4; ++k)
            store(row.x[k] + i, clamp01(one - (one - select(take, b[k], l[k]))));
    }
};

// Lab chooses by L alone; a and b follow the chosen pixel.
template <bool Darker>
struct PickLab {
    static void step1(const Row& row, int i)
    {
        const bool take = takesBackdrop(Darker, row.backdrop[0][i], row.layer[0][i]);
        for (int k = 0; k < 3; ++k)
            row.x[k][i] = HslMath::clamp01(take ? row.backdrop[k][i] : row.layer[k][i]);
    }
    static void step4(const Row& row, int i)
    {
        const V4 vb = load(row.backdrop[0] + i), vl = load(row.layer[0] + i);
        const V4 take = Darker ? lessThan(vb, vl) : greaterThan(vb, vl);
        // The mask was formed from channel 0 before this loop, so storing the new L over an input
        // does not disturb the choice for a and b.
        for (int k = 0; k < 3; ++k)
            store(row.x[k] + i, clamp01(select(take, load(row.backdrop[k] + i), load(row.layer[k] + i))));
    }
};

// Color takes the luma of the backdrop, Luminosity that of the layer.
template <bool LumaFromBackdrop>
struct ExchangeRgb {
    static void step1(const Row& row, int i)
    {
        // Both pixels are copied before anything is written. Each component of X depends on all
        // three channels, so with x over an input an early write would spoil the later ones.
        const Rgb b{row.backdrop[0][i], row.backdrop[1][i], row.backdrop[2][i]};
        const Rgb l{row.layer[0][i], row.layer[1][i], row.layer[2][i]};
        const Rgb x = LumaFromBackdrop ? lumaWithChroma(b, l) : lumaWithChroma(l, b);
        row.x[0][i] = HslMath::clamp01(x.r);
        row.x[1][i] = HslMath::clamp01(x.g);
        row.x[2][i] = HslMath::clamp01(x.b);
    }
    static void step4(const Row& row, int i)
    {
        const Rgb4 b{load(row.backdrop[0] + i), load(row.backdrop[1] + i), load(row.backdrop[2] + i)};
        const Rgb4 l{load(row.layer[0] + i), load(row.layer[1] + i), load(row.layer[2] + i)};
        const Rgb4 x = LumaFromBackdrop ? lumaWithChroma(b, l) : lumaWithChroma(l, b);
        store(row.x[0] + i, clamp01(x.r));
        store(row.x[1] + i, clamp01(x.g));
        store(row.x[2] + i, clamp01(x.b));
    }
};

template <bool LumaFromBackdrop>
struct ExchangeCmyk {
    static void step1(const Row& row, int i)
    {
        const Rgb b = HslMath::fromInks(row.backdrop[0][i], row.backdrop[1][i], row.backdrop[2][i]);
        const Rgb l = HslMath::fromInks(row.layer[0][i], row.layer[1][i], row.layer[2][i]);
        // After toInks the fields of x hold inks, not light: x.r is the first ink, and so on.
        const Rgb x = toInks(LumaFromBackdrop ? lumaWithChroma(b, l) : lumaWithChroma(l, b));
        row.x[0][i] = HslMath::clamp01(x.r);
        row.x[1][i] = HslMath::clamp01(x.g);
        row.x[2][i] = HslMath::clamp01(x.b);
    }
    static void step4(const Row& row, int i)
    {
        // Slot 3 is neither read nor written, in line with blendChannels, which lists only three
        // CMYK channels for this mode.
        const Rgb4 b = fromInks(load(row.backdrop[0] + i), load(row.backdrop[1] + i), load(row.backdrop[2] + i));
        const Rgb4 l = fromInks(load(row.layer[0] + i), load(row.layer[1] + i), load(row.layer[2] + i));
        const Rgb4 x = LumaFromBackdrop ? lumaWithChroma(b, l) : lumaWithChroma(l, b);
        const V4 one = splat(1.0f);
        store(row.x[0] + i, clamp01(one - x.r));
        store(row.x[1] + i, clamp01(one - x.g));
        store(row.x[2] + i, clamp01(one - x.b));
    }
};

// Hue and Saturation: one pixel at a time.
template <bool IsHue>
void rotateRgbRow(const Row& row, bool)
{
    // The unnamed flag is there so that the function has the RowFunction signature and rowFunction
    // can return it beside the runRow instances.
    for (int i = 0; i < row.count; ++i) {
        const Rgb b{row.backdrop[0][i], row.backdrop[1][i], row.backdrop[2][i]};
        const Rgb l{row.layer[0][i], row.layer[1][i], row.layer[2][i]};
        const Rgb x = IsHue ? hue(b, l) : saturation(b, l);
        row.x[0][i] = HslMath::clamp01(x.r);
        row.x[1][i] = HslMath::clamp01(x.g);
        row.x[2][i] = HslMath::clamp01(x.b);
    }
}

template <bool IsHue>
void rotateCmykRow(const Row& row, bool)
{
    for (int i = 0; i < row.count; ++i) {
        // The rotation works on light, so the inks are inverted on the way in and back on the way
        // out; black in slot 3 is left alone.
        const Rgb b = HslMath::fromInks(row.backdrop[0][i], row.backdrop[1][i], row.backdrop[2][i]);
        const Rgb l = HslMath::fromInks(row.layer[0][i], row.layer[1][i], row.layer[2][i]);
        const Rgb x = toInks(IsHue ? hue(b, l) : saturation(b, l));
        row.x[0][i] = HslMath::clamp01(x.r);
        row.x[1][i] = HslMath::clamp01(x.g);
        row.x[2][i] = HslMath::clamp01(x.b);
    }
}

template <bool IsHue>
void rotateLabRow(const Row& row, bool)
{
    for (int i = 0; i < row.count; ++i) {
        const Lab b{row.backdrop[0][i], row.backdrop[1][i], row.backdrop[2][i]};
        const Lab l{row.layer[0][i], row.layer[1][i], row.layer[2][i]};
        // The Lab arguments select the Lab overloads of hue and saturation, so no conversion to
        // RGB is written here.
        const Lab x = IsHue ? hue(b, l) : saturation(b, l);
        row.x[0][i] = x.l;
        row.x[1][i] = x.a;
        row.x[2][i] = x.b;
    }
}

#undef ILVEX_HSL_INLINE

} // namespace

int blendChannels(Mode mode, Model model, int ids[4])
{
    int n = 0;
    // Appends a run of consecutive ids, which relies on the channel ids of a model following one
    // another in the enum. Entries of ids beyond the returned number are left as they were.
    auto put = [&](int first, int count) {
        for (int k = 0; k < count; ++k)
            ids[n++] = first + k;
    };
    const bool picks = mode == Mode::DarkerColor || mode == Mode::LighterColor;
    switch (model) {
    case Model::Rgb:
        put(ChannelId_Red, 3);
        break;
    case Model::Cmyk:
        // The picking modes weigh black in the lightness and copy it with the chosen pixel, so
        // they need the fourth channel.
        put(ChannelId_Cyan, picks ? 4 : 3);
        break;
    case Model::Lab:
        if (mode != Mode::Color && mode != Mode::Luminosity)
            put(ChannelId_L, 3);
        break;
    }
    return n;
}

RowFunction rowFunction(Mode mode, Model model)
{
    // The last arm of each choice takes any model other than Rgb and Cmyk, so a model added to the
    // enum would be handled as Lab until it gets its own arm. The null results must stay in step
    // with the zero counts of blendChannels.
    switch (mode) {
    case Mode::DarkerColor:
        return model == Model::Rgb    ? &runRow<PickRgb<true>>
               : model == Model::Cmyk ? &runRow<PickCmyk<true>>
                                      : &runRow<PickLab<true>>;
    case Mode::LighterColor:
        return model == Model::Rgb    ? &runRow<PickRgb<false>>
               : model == Model::Cmyk ? &runRow<PickCmyk<false>>
                                      : &runRow<PickLab<false>>;
    case Mode::Hue:
        return model == Model::Rgb    ? &rotateRgbRow<true>
               : model == Model::Cmyk ? &rotateCmykRow<true>
                                      : &rotateLabRow<true>;
    case Mode::Saturation:
        return model == Model::Rgb    ? &rotateRgbRow<false>
               : model == Model::Cmyk ? &rotateCmykRow<false>
                                      : &rotateLabRow<false>;
    case Mode::Color:
        // true takes the luma from the backdrop, which makes Color; Luminosity below is the same
        // rule with the pixels exchanged.
        return model == Model::Rgb    ? &runRow<ExchangeRgb<true>>
               : model == Model::Cmyk ? &runRow<ExchangeCmyk<true>>
                                      : nullptr;
    case Mode::Luminosity:
        return model == Model::Rgb    ? &runRow<ExchangeRgb<false>>
               : model == Model::Cmyk ? &runRow<ExchangeCmyk<false>>
                                      : nullptr;
    }
    return nullptr;
}

} // namespace Ilvex::Document::HslMath
