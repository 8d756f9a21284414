/*
 * Draws an old kind of texture layer: an optional two-colour fill with noise, lit by a tiled bump
 * texture, under a source image lit by its height channel. RenderLegacyTexture checks the
 * parameters, copies the inputs into flat arrays, writes the fill into four scratch arrays and
 * lets ShadePixel light and blend them in place. The result then goes through an 8-bit plane into
 * the output's own format. The random generator starts from a fixed seed, so the same parameters
 * give the same noise on each call.
 */
#include "document/fileformat/native/LegacyTexture.h"

#include "document/fileformat/framework/FileFormatLog.h"

#include "datastorage/base/channel/ChannelOps.h"
#include "datastorage/plane/BufferMgr.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ilvex::Document::FileFormat::Native {

using DataStorage::ChannelType_Float;
using DataStorage::ChannelType_UInt8;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

// Part of the result, not just a matter of speed: the noise of the fill is drawn tile by tile, so
// another size would give another pattern.
constexpr int kTile = 64;
constexpr std::uint32_t kRgba = (1u << ChannelId_Red) | (1u << ChannelId_Green) | (1u << ChannelId_Blue) |
                                (1u << ChannelId_Alpha);

// Rounded half away from zero, limited to +-2^29 (a fill mix far beyond 1
// puts the blend's ends far outside the plane; their difference must still
// fit an int).
int RoundAway(double v)
{
    constexpr double kLimit = double(1 << 29);
    const double r = std::round(v);
    // 2.5 gives 3 and -2.5 gives -3; a value that is not finite gives 0.
    return std::isfinite(r) ? int(std::clamp(r, -kLimit, kLimit)) : 0;
}

void Normalise(double n[3])
{
    // A vector shorter than about 0.003 has no reliable direction and becomes (0, 0, 1), facing
    // the viewer, which also avoids a division by zero.
    const double len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (len2 < 1e-5) {
        n[0] = 0.0;
        n[1] = 0.0;
        n[2] = 1.0;
        return;
    }
    const double len = std::sqrt(len2);
    n[0] /= len;
    n[1] /= len;
    n[2] /= len;
}

bool Is8Bit(const DataChannel* c, const ISize& size)
{
    // A missing channel counts as a mismatch, so validation can pass the pointer in unchecked.
    return c && c->type() == ChannelType_UInt8 && c->size() == size;
}

std::vector<std::uint8_t> Bytes(const DataChannel& c, const ISize& size)
{
    // Rows are packed without padding, so pixel (x, y) is at y * width + x, the index ShadePixel
    // uses.
    std::vector<std::uint8_t> out(std::size_t(size.width) * std::size_t(size.height));
    if (!out.empty())
        DataStorage::getData(c, IRect(0, 0, size.width, size.height), out.data(), unsigned(size.width));
    return out;
}

// The 8-bit RGB of a colour in the scratch's profile.
void ColourBytes(const DataStorage::ColorExchange& colour, const DataStorage::ProfilePtr& profile, int out[3])
{
    const QColor c = colour.ToQColor(profile);
    out[0] = c.red();
    out[1] = c.green();
    out[2] = c.blue();
}

// Everything the shading of one pixel reads, as flat arrays of the output.
struct Inputs {
    int w = 0, h = 0;
    bool withSource = false;
    // These pointers own nothing; the arrays belong to RenderLegacyTexture or its buffer manager
    // and must last through the shading.
    const std::uint8_t* src[4] = {};
    const float* height = nullptr;
    bool withTexture = false;
    const std::uint8_t* texture = nullptr;
    int tw = 0, th = 0;
    double scale = 1.0, depth = 0.0;
};

// round(v / scale) modulo size, made positive; computed in double so that a
// tiny scale cannot overflow an integer.
int TextureIndex(int v, double scale, int size)
{
    const double q = std::round(double(v) / scale);
    // The texture repeats in both directions: with scale 1 and size 64, -1 leaves a remainder of
    // -1 and becomes 63. With scale 2, 5 gives 2.5 and rounds to 3. A quotient that overflows uses
    // index 0.
    double m = std::isfinite(q) ? std::fmod(q, double(size)) : 0.0;
    if (m < 0.0)
        m += double(size);
    return std::clamp(int(m), 0, size - 1);
}

// The texture normal at (x, y); false when the texture gives none.
bool TextureNormal(const Inputs& in, int x, int y, double n[3])
{
    // Written as a negated comparison so that a depth of 0, a negative one and NaN are all turned
    // away before the division below.
    if (!in.withTexture || !(in.depth > 0.0))
        return false;
    auto T = [&](int px, int py) {
        return int(in.texture[std::size_t(TextureIndex(py, in.scale, in.th)) * std::size_t(in.tw) +
                              std::size_t(TextureIndex(px, in.scale, in.tw))]);
    };
    n[0] = double(T(x - 1, y) - T(x + 1, y));
    n[1] = double(T(x, y - 1) - T(x, y + 1));
    // A greater depth makes z smaller and the slopes steeper. Left 200 and right 100 at depth 1
    // give (100, 0, 255), about (0.365, 0, 0.931) after normalising.
    n[2] = 255.0 / in.depth;
    Normalise(n);
    return true;
}

// The source normal; interior says that all four neighbours lie inside.
template <bool interior>
void SourceNormal(const Inputs& in, int x, int y, double n[3])
{
    const std::size_t at = std::size_t(y) * std::size_t(in.w) + std::size_t(x);
    const float h = in.height[at];
    // At the border a missing neighbour is replaced by the pixel's own height. With interior set
    // the tests vanish, so the caller must guarantee that the neighbours exist, or the reads leave
    // the array.
    const float left = interior || x > 0 ? in.height[at - 1] : h;
    const float right = interior || x + 1 < in.w ? in.height[at + 1] : h;
    const float up = interior || y > 0 ? in.height[at - std::size_t(in.w)] : h;
    const float down = interior || y + 1 < in.h ? in.height[at + std::size_t(in.w)] : h;
    n[0] = double(left) - double(right);
    n[1] = double(up) - double(down);
    // With z fixed at 1, a height difference of 1 between left and right tilts the normal by 45
    // degrees.
    n[2] = 1.0;
    Normalise(n);
}

// Red, green, blue and alpha of the picture being built; ShadePixel finds the fill here and
// overwrites it with the result.
struct Scratch {
    std::uint8_t* c[4];
};

// Lights one pixel and puts the source over the fill. From the scratch it reads just its own
// pixel, and neighbours come from the height and texture arrays, so the order in which pixels are
// shaded does not matter.
template <bool interior>
void ShadePixel(const Inputs& in, Scratch& s, int x, int y)
{
    const std::size_t at = std::size_t(y) * std::size_t(in.w) + std::size_t(x);
    const int a = in.withSource ? in.src[3][at] : 0;
    const int f = s.c[3][at];
    double tn[3] = {0.0, 0.0, 1.0};
    // The normal is worked out only where source or fill has some alpha; elsewhere there is
    // nothing to light.
    const bool textured = (a != 0 || f != 0) && TextureNormal(in, x, y, tn);
    int F[3] = {s.c[0][at], s.c[1][at], s.c[2][at]};
    // The fill is lit only where it stays visible: without source, or under a source that is
    // partly transparent.
    if (textured && (a == 0 || (f != 0 && a != 255))) {
        const int raw[3] = {F[0], F[1], F[2]};
        LegacyLight(raw, tn, F);
    }
    if (a != 0) {
        double n[3];
        SourceNormal<interior>(in, x, y, n);
        if (textured) {
            n[0] += tn[0];
            n[1] += tn[1];
            // Subtracting 1 makes a flat texture normal (0, 0, 1) add nothing, so the source keeps
            // its own normal there.
            n[2] += tn[2] - 1.0;
            Normalise(n);
        }
        const int colour[3] = {in.src[0][at], in.src[1][at], in.src[2][at]};
        int S[3];
        LegacyLight(colour, n, S);
        // With no fill below, or an opaque source above, there is nothing to mix and the lit
        // source is stored as it is.
        if (f == 0 || a == 255) {
            for (int k = 0; k < 3; ++k)
                s.c[k][at] = std::uint8_t(S[k]);
            s.c[3][at] = std::uint8_t(a);
            return;
        }
        // Source-over on colours not multiplied by alpha. For a = 128, f = 255, S = 200 and F =
        // 100, A is 383 - 128 = 255 and the channel is (25600 + 12700) / 255 = 150. Both alphas
        // are at least 1 here, so A can't be 0.
        const int A = a + f - a * f / 255;
        for (int k = 0; k < 3; ++k)
            s.c[k][at] = std::uint8_t(std::min(255, (a * S[k] + F[k] * (255 - a) * f / 255) / A));
        s.c[3][at] = std::uint8_t(A);
        return;
    }
    if (f != 0) {
        for (int k = 0; k < 3; ++k)
            s.c[k][at] = std::uint8_t(F[k]);
        return;
    }
    if (in.withTexture) {
        for (auto* c : s.c)
            c[at] = 0;
    }
}

// Clears the channels with ids 1 to 30 that the output has. Zero bytes mean the value 0 for
// integer and float samples alike, so one buffer sized by elementSize serves each type.
void ZeroOutput(PixelPlane& output)
{
    const ISize size = output.size();
    for (int id = 1; id <= 30; ++id) {
        if (!(output.channelMask() & (1u << id)))
            continue;
        DataChannel* c = output.channelForOverwrite(ChannelId(id));
        if (!c)
            continue;
        std::vector<std::uint8_t> zeros(std::size_t(size.width) * std::size_t(size.height) *
                                        std::size_t(c->elementSize()));
        if (!zeros.empty())
            DataStorage::setData(*c, IRect(0, 0, size.width, size.height), zeros.data(),
                                 unsigned(size.width * c->elementSize()));
    }
}

} // namespace

LegacyRandom::LegacyRandom(unsigned seed)
{
    Seed(seed);
}

void LegacyRandom::Seed(unsigned seed)
{
    std::int32_t r[34];
    // A seed of 0 is replaced by 1, because the recurrence below would stay at 0 for good.
    r[0] = std::int32_t(seed == 0 ? 1 : seed);
    for (int i = 1; i < 31; ++i) {
        // 16807 * r mod (2^31 - 1), computed as the C library does it
        // (Schrage's method on signed 32-bit values).
        const std::int32_t hi = r[i - 1] / 127773, lo = r[i - 1] % 127773;
        // Splitting the product keeps it within 32 bits. From 1 the next values are 16807 and
        // 282475249; a negative difference is brought back by adding 2^31 - 1.
        std::int32_t word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        r[i] = word;
    }
    // Slots 31 to 33 repeat slots 0 to 2, which completes the history that the additive step in
    // Next looks back on.
    for (int i = 31; i < 34; ++i)
        r[i] = r[i - 31];
    std::copy(std::begin(r), std::end(r), r_);
    front_ = 34;
    // The first 310 results are dropped.
    for (int i = 0; i < 310; ++i)
        Next();
}

int LegacyRandom::Next()
{
    // Adds the values 31 and 3 steps back in a ring of 34. The first call after seeding has i =
    // 34, reads slots 3 and 31 and writes slot 0. The sum is unsigned so that it wraps instead of
    // overflowing.
    const int i = front_;
    const std::uint32_t v = std::uint32_t(r_[(i - 31) % 34]) + std::uint32_t(r_[(i - 3) % 34]);
    r_[i % 34] = std::int32_t(v);
    // The counter is reset before it grows without limit, keeping its remainder modulo 34: 34816
    // becomes 34. It stays at 34 or above, so i - 31 is never negative.
    front_ = i + 1 >= 34 * 1024 ? (i + 1) % 34 + 34 : i + 1;
    // Dropping the lowest bit leaves 31 bits, so the result is not negative.
    return int(v >> 1);
}

// Lights a colour by changing its brightness and keeping its chroma. Expects a normal of unit
// length, as Normalise delivers.
void LegacyLight(const int rgb[3], const double n[3], int out[3])
{
    const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
    const double D = std::max(0.0, n[0] * kLegacyLight[0] + n[1] * kLegacyLight[1] + n[2] * kLegacyLight[2]);
    // The z component of the light direction mirrored at the normal, which measures how directly
    // the reflection meets the viewer.
    const double E = std::max(0.0, 2.0 * D * n[2] - kLegacyLight[2]);
    const double Y = 0.299 * r + 0.587 * g + 0.114 * b;
    const double Cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
    const double Cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
    // D = 0.602 leaves the brightness alone; D = 0.802 with Y = 0.5 raises it to 0.6.
    double I = (D - 0.602) * 0.5 + Y;
    if (E > 0.0)
        I += std::pow(E, 32.0) * std::min(1.0 - I, 0.8 * I);
    const double lit[3] = {I + 1.402 * Cr, I - 0.34414 * Cb - 0.71414 * Cr, I + 1.772 * Cb};
    for (int k = 0; k < 3; ++k)
        out[k] = RoundAway(std::clamp(lit[k], 0.0, 1.0) * 255.0);
}

// The precondition of the renderer, which reads channels without further checks once this passes.
// An empty source is allowed, and the bump texture is checked only when bit 0 asks for it and it
// is not empty. The reason may be null and is written only on failure.
bool LegacyTextureInputsValid(const LegacyTextureParams& p, const ISize& outputSize, const char** why)
{
    auto fail = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (outputSize.width <= 0 || outputSize.height <= 0)
        return fail("empty output");
    const ISize s = p.source.size();
    if (s.width > 0 && s.height > 0) {
        if (s != outputSize)
            return fail("source of another size than the output");
        for (ChannelId id : {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha})
            if (!Is8Bit(p.source.channel(id), s))
                return fail("source not 8-bit RGBA");
        if (p.height.type() != ChannelType_Float || p.height.size() != s)
            return fail("height channel not float of the source's size");
    }
    if ((p.flags & 1u) && p.bump.width() > 0 && p.bump.height() > 0) {
        if (p.bump.type() != ChannelType_UInt8)
            return fail("bump texture not 8-bit");
        if (!std::isfinite(p.bumpScale) || !(p.bumpScale > 0.0f))
            return fail("bump scale not above 0");
    }
    if (!std::isfinite(p.bumpDepth) || !std::isfinite(p.fillOpacity) || !std::isfinite(p.fillMix))
        return fail("value not finite");
    return true;
}

// Returns false and leaves the output alone when the inputs are invalid. A layer that draws
// nothing is a success and gives a zeroed output.
bool RenderLegacyTexture(const LegacyTextureParams& p, PixelPlane& output,
                         DataStorage::tBufferMgr<PixelPlane>& buffers)
{
    const ISize size = output.size();
    const char* why = "";
    if (!LegacyTextureInputsValid(p, size, &why)) {
        qCWarning(FileFormatLog, "legacy texture layer not drawn: %s", why);
        return false;
    }
    const int w = size.width, h = size.height;
    const std::size_t count = std::size_t(w) * std::size_t(h);

    Inputs in;
    in.w = w;
    in.h = h;
    in.withSource = p.source.width() > 0 && p.source.height() > 0;
    std::vector<std::uint8_t> src[4];
    std::vector<float> heights;
    bool visible = false;
    if (in.withSource) {
        const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
        for (int k = 0; k < 4; ++k) {
            src[k] = Bytes(*p.source.channel(ids[k]), size);
            in.src[k] = src[k].data();
        }
        // A fully transparent source counts as absent in the shortcut below.
        visible = std::any_of(src[3].begin(), src[3].end(), [](std::uint8_t v) { return v != 0; });
        heights.resize(count);
        DataStorage::getData(p.height, IRect(0, 0, w, h), heights.data(), unsigned(w) * 4u);
        in.height = heights.data();
    }
    const bool textureBit = (p.flags & 1u) != 0, fillBit = (p.flags & 2u) != 0;
    const bool bumpPresent = p.bump.width() > 0 && p.bump.height() > 0;
    // With the fill bit set but no opacity, a bump texture has nothing to light either, so this
    // case counts as off even with the texture bit set.
    const bool textureOff = p.flags == 0 || (fillBit && std::fabs(p.fillOpacity) <= 1e-6f) ||
                            (textureBit && !bumpPresent);
    if (!visible && textureOff) {
        ZeroOutput(output);
        return true;
    }

    PixelPlane* scratchPlane = buffers.GetPlane(QStringLiteral("cachePP"), ChannelType_UInt8, size, kRgba, true);
    // The fill colours are computed in the output's profile, so the scratch plane carries the same
    // one into the final conversion.
    scratchPlane->setProfile(output.profile());
    std::vector<std::uint8_t> scratch[4];
    // Starting at alpha 0 is what tells ShadePixel that a pixel has no fill.
    for (auto& c : scratch)
        c.assign(count, 0);
    Scratch s{{scratch[0].data(), scratch[1].data(), scratch[2].data(), scratch[3].data()}};

    // Colour fill.
    if (fillBit && p.fillOpacity > 0.0f) {
        int c1[3], c2[3];
        ColourBytes(p.first, output.profile(), c1);
        ColourBytes(p.second, output.profile(), c2);
        const float m = p.fillMix;
        // At the ends of the mix the fill is one flat colour: the first for 1, the second for -1.
        // No random numbers are drawn then.
        if (m == 1.0f || m == -1.0f) {
            const int* c = m == 1.0f ? c1 : c2;
            for (int k = 0; k < 3; ++k)
                std::fill(scratch[k].begin(), scratch[k].end(), std::uint8_t(c[k]));
        } else {
            // A positive mix moves the start of the blend inwards and a negative one moves its
            // end. For w = 100, 0.5 gives x0 = 49 and x1 = 99, while -0.5 gives x0 = 0 and x1 =
            // 50.
            const double sm = m > 0.0f ? m : 0.0, em = m < 0.0f ? 1.0 + m : 1.0;
            int x0 = RoundAway(sm * (w - 2)), x1 = RoundAway(em * (w - 1));
            int y0 = RoundAway(sm * (h - 2)), y1 = RoundAway(em * (h - 1));
            // Keeps the divisor at 1 or more. A plane one pixel wide with mix 0 has x0 = x1 = 0,
            // and x0 becomes -1.
            if (x0 >= x1)
                x0 = x1 - 1;
            if (y0 >= y1)
                y0 = y1 - 1;
            LegacyRandom random(0);
            // Tile rows from the top, tiles left to right, each tile row by
            // row: the noise follows that order over whole tiles.
            for (int ty = 0; ty < h; ty += kTile)
                for (int tx = 0; tx < w; tx += kTile)
                    for (int y = ty; y < ty + kTile; ++y)
                        for (int x = tx; x < tx + kTile; ++x) {
                            // The mean of the progress across and down, so the first colour lies
                            // towards the top left and the second towards the bottom right.
                            const double t = std::clamp(
                                (double(x - x0) / double(x1 - x0) + double(y - y0) / double(y1 - y0)) / 2.0, 0.0, 1.0);
                            // The remainder runs from -5 to 5, so the noise lies between -0.4 and
                            // 0.4 and shifts the rounding by one level at most: 100.3 can become
                            // 101.
                            const double n = double(random.Next() % 11 - 5) / 5.0 * 0.4;
                            // Placed after the draw on purpose: in a plane 70 pixels wide the
                            // second tile still uses 64 numbers per row, and skipping earlier
                            // would change the noise of the pixels that follow.
                            if (x >= w || y >= h)
                                continue;
                            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
                            for (int k = 0; k < 3; ++k)
                                scratch[k][at] = std::uint8_t(
                                    std::clamp(RoundAway(c1[k] * (1.0 - t) + c2[k] * t + n), 0, 255));
                        }
        }
        // The fill has one alpha throughout: an opacity of 0.5 gives 127.5 and so 128, and values
        // above 1 give 255.
        std::fill(scratch[3].begin(), scratch[3].end(),
                  std::uint8_t(RoundAway(double(std::clamp(p.fillOpacity, 0.0f, 1.0f)) * 255.0)));
    }

    // Shading, tile by tile; the pixels away from the plane's border take
    // the path without neighbour checks.
    if (textureBit && bumpPresent) {
        in.withTexture = true;
        in.tw = p.bump.width();
        in.th = p.bump.height();
        // The buffer belongs to the manager and is reached through in.texture until the last pixel
        // is shaded, so it must not be requested again in between.
        std::uint8_t* buffer = buffers.GetBuffer(QStringLiteral("textureBumpBuff"),
                                                 std::size_t(in.tw) * std::size_t(in.th), true);
        DataStorage::getData(p.bump, IRect(0, 0, in.tw, in.th), buffer, unsigned(in.tw));
        in.texture = buffer;
        in.scale = p.bumpScale;
        in.depth = p.bumpDepth;
    }
    // With neither texture nor source the fill is already the finished picture.
    if (in.withTexture || in.withSource) {
        for (int ty = 0; ty < h; ty += kTile)
            for (int tx = 0; tx < w; tx += kTile) {
                const int bx = std::min(w, tx + kTile), by = std::min(h, ty + kTile);
                for (int y = ty; y < by; ++y) {
                    const bool rowInside = y > 0 && y + 1 < h;
                    for (int x = tx; x < bx; ++x) {
                        if (rowInside && x > 0 && x + 1 < w)
                            ShadePixel<true>(in, s, x, y);
                        else
                            ShadePixel<false>(in, s, x, y);
                    }
                }
            }
    }

    const ChannelId ids[4] = {ChannelId_Red, ChannelId_Green, ChannelId_Blue, ChannelId_Alpha};
    for (int k = 0; k < 4; ++k)
        DataStorage::setData(*scratchPlane->channelForOverwrite(ids[k]), IRect(0, 0, w, h), scratch[k].data(),
                             unsigned(w));
    // Converts from 8-bit RGBA to the output's channels and sample type, which is why the shading
    // code needs no variants for them.
    output.convertFrom(*scratchPlane, IRect(0, 0, w, h), IPoint(0, 0));
    return true;
}

} // namespace Ilvex::Document::FileFormat::Native
